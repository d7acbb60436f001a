// own
#include "core/filegroup.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/stagedfile.h"

// std
#include <cerrno>
#include <dirent.h>
#include <string_view>
#include <unistd.h>

namespace mirume {

namespace {

// Hidden, and never a name IsStagingName gives: the start-up's clean-up of staging files
// must not take a group's files away before they are in place.
constexpr std::string_view MarkerName = ".mirume-group";
constexpr std::string_view StagedSuffix = ".group-new";

std::string StagedPath(const std::string &folder, const std::string &name)
{
    return JoinPath(folder, "." + name + std::string(StagedSuffix));
}

bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\r\n") == std::string_view::npos;
}

// Writes and syncs one staged file; errors name the target, not the staged file.
void Stage(const std::string &staged, const std::string &target, const std::string &bytes)
{
    try {
        TStagedFile file(staged);
        file.Append(bytes);
        file.Commit();
    } catch (const EInOutError &e) {
        std::string message = e.Message();
        for (std::size_t at = message.find(staged); at != std::string::npos; at = message.find(staged, at + target.size()))
            message.replace(at, staged.size(), target);
        throw EInOutError(message, target, e.ClassName());
    }
}

std::vector<std::string> MarkedNames(const std::string &marker)
{
    const std::string bytes = ReadFileBytes(marker);
    std::vector<std::string> names;
    for (std::string_view line : SplitLines(bytes))
        if (IsPlainName(line)) names.emplace_back(line);
    return names;
}

} // namespace

void WriteFileGroup(const std::string &folder, const std::vector<TGroupFile> &files)
{
    CompleteFileGroup(folder);
    std::string marker;
    for (const auto &[name, bytes] : files) {
        if (!IsPlainName(name)) throw EInOutError::CannotCreate(JoinPath(folder, name), EINVAL);
        const std::string target = JoinPath(folder, name);
        if (DirectoryExists(target))
            throw EInOutError("「" + target + "」はフォルダのため、書き込めません。", target, "EFCreateError");
        TStagedFile::CheckReplaceable(target);
        marker += name + "\n";
    }
    try {
        for (const auto &[name, bytes] : files)
            Stage(StagedPath(folder, name), JoinPath(folder, name), bytes);
        WriteFileAtomic(JoinPath(folder, MarkerName), marker);
    } catch (...) {
        for (const auto &[name, bytes] : files)
            ::unlink(StagedPath(folder, name).c_str());
        throw;
    }
    const std::vector<std::string> replaced = CompleteFileGroup(folder);
    if (replaced.size() != files.size())
        throw EInOutError("「" + folder + "」のマスタの書き込みを完了できませんでした。次回の起動時に完了します。", folder,
                          "EWriteError");
}

std::vector<std::string> CompleteFileGroup(const std::string &folder)
{
    std::vector<std::string> replaced;
    const std::string marker = JoinPath(folder, MarkerName);
    if (FileExists(marker)) {
        bool complete = true;
        for (const std::string &name : MarkedNames(marker)) {
            const std::string staged = StagedPath(folder, name);
            if (!FileExists(staged)) continue;   // already in place before the cut
            if (TStagedFile::MoveInto(staged, JoinPath(folder, name)) == 0)
                replaced.push_back(name);
            else
                complete = false;
        }
        // Without every file in place the marker stays, so the next call tries again.
        if (complete)
            ::unlink(marker.c_str());
        return replaced;
    }
    // No marker: a group that was still being staged, whose targets are all old.
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return replaced;
    std::vector<std::string> abandoned;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() > 1 + StagedSuffix.size() && name.front() == '.' && name.ends_with(StagedSuffix))
            abandoned.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string &name : abandoned)
        ::unlink(JoinPath(folder, name).c_str());
    return replaced;
}

} // namespace mirume
