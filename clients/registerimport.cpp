// own
#include "clients/registerimport.h"

// lower layers
#include "core/fileutils.h"

// std
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace mirume {

namespace {

struct TCancelled
{
};

bool IsSaveFileName(const std::filesystem::path &path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".mls";
}

double ModificationDay(const std::string &path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return Today();
    const std::time_t t = st.st_mtime;
    std::tm local{};
    if (!::localtime_r(&t, &local))
        return Today();
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace

std::vector<std::string> ImportFiles(const std::vector<std::string> &paths)
{
    std::vector<std::string> files;
    for (const std::string &path : paths) {
        if (DirectoryExists(path)) {
            std::vector<std::string> found;
            std::error_code error;
            for (const auto &entry : std::filesystem::directory_iterator(path, error))
                if (entry.is_regular_file() && IsSaveFileName(entry.path()))
                    found.push_back(entry.path().string());
            if (error)
                throw EInOutError::CannotRead(path, error.value());
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else if (FileExists(path)) {
            files.push_back(path);
        } else {
            throw Exception("「" + path + "」がありません。");
        }
    }
    return files;
}

std::optional<TImportPlan> PlanImport(const std::vector<std::string> &files, const TVisitContext &context,
                                      const std::vector<TClient> &clients, const TImportProgress &progress)
{
    TImportPlan plan;
    const int total = static_cast<int>(files.size());
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total))
            return std::nullopt;
        const std::string &path = files[static_cast<std::size_t>(i)];
        try {
            TImportItem item;
            item.Path = path;
            item.Record = ReadFileBytes(path);
            item.Reading = ReadVisit(item.Record, context, path);
            item.Date = ModificationDay(path);
            for (const TClient &c : clients)
                if (SameClient(c, item.Reading.Person)) {
                    item.Client = c.Id;
                    break;
                }
            plan.Items.push_back(std::move(item));
        } catch (const Exception &e) {
            plan.Failures.push_back({path, e.Message()});
        }
    }
    if (progress && !progress(total, total))
        return std::nullopt;
    return plan;
}

std::optional<TImportResult> CommitImport(TClientRegister &reg, const TImportPlan &plan, const TImportProgress &progress)
{
    TImportResult result;
    const int total = static_cast<int>(plan.Items.size());
    try {
        reg.Transaction([&] {
            std::vector<TClient> created;
            // The visits (day and save file) of each client met, read once; a new client has none.
            std::map<TRowId, std::vector<std::pair<double, std::string>>> stored;
            const auto visitsOf = [&](TRowId client) -> std::vector<std::pair<double, std::string>> & {
                auto found = stored.find(client);
                if (found == stored.end()) {
                    std::vector<std::pair<double, std::string>> visits;
                    for (TVisit &v : reg.Visits(client, true))
                        visits.emplace_back(v.Date, std::move(v.Record));
                    found = stored.emplace(client, std::move(visits)).first;
                }
                return found->second;
            };
            for (int i = 0; i < total; ++i) {
                if (progress && !progress(i, total))
                    throw TCancelled{};
                const TImportItem &item = plan.Items[static_cast<std::size_t>(i)];
                TVisit visit;
                visit.Date = item.Date;
                visit.Record = item.Record;
                visit.Figures = item.Reading.Figures;
                if (item.Client) {
                    visit.ClientId = *item.Client;
                } else {
                    const auto same = std::find_if(created.begin(), created.end(), [&](const TClient &c) {
                        return SameClient(c, item.Reading.Person);
                    });
                    if (same != created.end()) {
                        visit.ClientId = same->Id;
                    } else {
                        TClient client;
                        client.Name = item.Reading.Person.Name;
                        client.Birthday = item.Reading.Person.Birthday;
                        client.Sex = item.Reading.Person.Sex;
                        if (client.Name.empty())
                            client.Name = std::filesystem::path(item.Path).stem().string();
                        reg.AddClient(client);
                        created.push_back(client);
                        stored.emplace(client.Id, std::vector<std::pair<double, std::string>>{});
                        visit.ClientId = client.Id;
                        ++result.NewClients;
                    }
                }
                auto &visits = visitsOf(visit.ClientId);
                if (std::find(visits.begin(), visits.end(), std::make_pair(visit.Date, visit.Record)) != visits.end()) {
                    result.AlreadyStored.push_back(
                        {item.Path, "「" + std::filesystem::path(item.Path).filename().string() + "」は " +
                                        FormatShortDate(visit.Date) + " の来談として取り込み済みです。"});
                    continue;
                }
                reg.AddVisit(visit);
                visits.emplace_back(visit.Date, visit.Record);
                ++result.Visits;
            }
            if (progress && !progress(total, total))
                throw TCancelled{};
        });
    } catch (const TCancelled &) {
        return std::nullopt;
    }
    return result;
}

} // namespace mirume
