// own
#include "model/datafolder.h"
#include "model/masterbackup.h"
#include "model/masterfiles.h"

// lower layers
#include "core/exceptions.h"
#include "core/filegroup.h"
#include "core/fileutils.h"
#include "core/stagedfile.h"

// std
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace mirume {

namespace fs = std::filesystem;

namespace {
std::string EnvOrEmpty(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder()
{
    std::string home = EnvOrEmpty("HOME");
    if (home.empty())
        if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    if (home.empty())
        throw Exception("ホームフォルダが見つからないため、データフォルダを決められません。"
                        "--data-dir でデータフォルダを指定してください。");
    return home;
}

bool IsEmptyFolder(const fs::path &folder)
{
    std::error_code ec;
    return fs::directory_iterator(folder, ec) == fs::directory_iterator() && !ec;
}
} // namespace

std::string ResolveDataFolder(const std::string &commandLineDir)
{
    if (!commandLineDir.empty())
        return commandLineDir;
    if (std::string env = EnvOrEmpty("HOSHILOOM_DATA_DIR"); !env.empty())
        return env;
    std::string dataHome = EnvOrEmpty("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/')
        dataHome = JoinPath(HomeFolder(), ".local/share");
    return JoinPath(dataHome, DataFolderName);
}

namespace {

std::vector<std::string> DefaultNames(const std::string &defaultsFolder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry &entry : fs::directory_iterator(defaultsFolder, ec))
        if (entry.is_regular_file(ec))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "." + name + ".new-XXXXXX" beside the data folder: where a first start builds it.
std::string StagingPrefix(const fs::path &folder)
{
    return std::string(".").append(folder.filename().string()).append(".new-");
}

bool IsStagingFolder(const std::string &entry, const std::string &prefix)
{
    return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

// A folder whose filling was interrupted must never count as set up: the defaults are
// copied into a hidden folder beside it, which is renamed into place only when complete.
void FillNewFolder(const fs::path &dir, const std::string &defaultsFolder, const std::vector<std::string> &names)
{
    const std::string folder = dir.string();
    std::error_code ec;
    const fs::path parent = dir.has_parent_path() ? dir.parent_path() : fs::path(".");
    fs::create_directories(parent, ec);
    std::string staging = (parent / StagingPrefix(dir)).string() + "XXXXXX";
    if (!::mkdtemp(staging.data()))
        throw Exception("データフォルダ「" + folder + "」を作成できません。" + SystemErrorText(errno));
    try {
        for (const std::string &name : names)
            WriteFileAtomic(JoinPath(staging, name), ReadFileBytes(JoinPath(defaultsFolder, name)));
        // rename(2) replaces an empty folder, which counts as new.
        if (::rename(staging.c_str(), folder.c_str()) != 0)
            throw Exception("データフォルダ「" + folder + "」を作成できません。" + SystemErrorText(errno));
    } catch (...) {
        fs::remove_all(staging, ec);
        throw;
    }
}

} // namespace

TDataFolderSetup PrepareDataFolder(const std::string &folder, const std::string &defaultsFolder)
{
    TDataFolderSetup result;
    std::error_code ec;
    const fs::path dir = fs::path(folder).lexically_normal();
    const bool exists = fs::exists(dir, ec);
    if (exists && !fs::is_directory(dir, ec))
        throw Exception("データフォルダ「" + folder + "」はフォルダではありません。");

    // What interrupted starts and saves left behind: staging folders beside the data folder
    // and staging files of the program's own pattern in it.
    const fs::path parent = dir.has_parent_path() ? dir.parent_path() : fs::path(".");
    for (const fs::directory_entry &entry : fs::directory_iterator(parent, ec))
        if (IsStagingFolder(entry.path().filename().string(), StagingPrefix(dir)) && entry.is_directory(ec))
            fs::remove_all(entry.path(), ec);

    const std::vector<std::string> names = DefaultNames(defaultsFolder);
    if (!exists || IsEmptyFolder(dir)) {
        // The defaults are listed before the folder is made, so a missing resource folder
        // leaves no empty data folder behind.
        if (names.empty())
            throw Exception("既定のマスタのフォルダ「" + defaultsFolder + "」が見つからないか空のため、"
                            "データフォルダ「" + folder + "」を用意できません。");
        FillNewFolder(dir, defaultsFolder, names);
        result.FFilled = true;
        result.FCopied = names;
        return result;
    }

    // A master group cut short is finished (or undone) before its staged files could be taken
    // for stale ones.
    CompleteFileGroup(folder);
    result.FRemoved = RemoveStaleStagingFiles(folder);
    // A master that is missing (a first start cut short by an older version, a full disk, a
    // file removed by hand) is brought back; one that exists is never touched.
    for (const std::string &name : names) {
        const std::string target = JoinPath(folder, name);
        if (fs::exists(target, ec))
            continue;
        WriteFileAtomic(target, ReadFileBytes(JoinPath(defaultsFolder, name)));
        result.FCopied.push_back(name);
    }
    return result;
}

std::vector<std::string> RemoveStaleStagingFiles(const std::string &folder)
{
    std::vector<std::string> files, removed;
    std::error_code ec;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec))
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    for (const std::string &file : files) {
        if (file.empty() || file.front() != '.')
            continue;
        // The target's name is what lies between the leading dot and the last one.
        const std::size_t dot = file.rfind('.');
        const std::string target = dot > 1 ? file.substr(1, dot - 1) : std::string();
        if (target.empty() || !TStagedFile::IsStagingName(file, target))
            continue;
        // Only files the program writes here: a user's own hidden file is left alone.
        const auto &masters = BackupFileNames();
        const bool ours = target == SettingsFileName || std::find(masters.begin(), masters.end(), target) != masters.end() ||
                          std::binary_search(files.begin(), files.end(), target);
        if (!ours)
            continue;
        if (fs::remove(fs::path(folder) / file, ec))
            removed.push_back(file);
    }
    // What a restore kept aside is stale once it is back at the start.
    for (const std::string &file : files) {
        static constexpr std::string_view Aside = ".restore-old";
        if (file.size() > Aside.size() && file.compare(file.size() - Aside.size(), Aside.size(), Aside) == 0 &&
            fs::exists(fs::path(folder) / file.substr(0, file.size() - Aside.size()), ec) &&
            fs::remove(fs::path(folder) / file, ec))
            removed.push_back(file);
    }
    return removed;
}

std::vector<std::string> PutBackDefaultMaster(const std::string &folder, const std::string &defaultsFolder,
                                              const std::string &fileName, const std::string &stamp)
{
    std::vector<std::string> names{fileName};
    if (fileName == ClassMasterFileName || fileName == DivisionMasterFileName)
        names = {ClassMasterFileName, DivisionMasterFileName};
    std::vector<TGroupFile> defaults;
    for (const std::string &name : names)
        defaults.emplace_back(name, ReadFileBytes(JoinPath(defaultsFolder, name)));
    std::vector<std::string> kept;
    std::error_code ec;
    for (const std::string &name : names) {
        const std::string damaged = JoinPath(folder, name);
        if (!fs::exists(damaged, ec))
            continue;
        const std::string aside = name + ".damaged-" + stamp;
        // A copy, not a rename: until the defaults are in place the damaged file stays where it was.
        fs::copy(damaged, JoinPath(folder, aside), fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
        if (ec)
            throw EInOutError::CannotCreate(JoinPath(folder, aside), ec.value());
        kept.push_back(aside);
    }
    // A folder in a master's place (the damage itself) is moved aside whole; the group write
    // refuses to replace one.
    for (const std::string &name : names)
        if (DirectoryExists(JoinPath(folder, name)))
            fs::remove_all(JoinPath(folder, name), ec);
    WriteFileGroup(folder, defaults);
    return kept;
}

std::string DataFolderRepairMessage(const TDataFolderSetup &setup)
{
    if (setup.FFilled || setup.FCopied.empty())
        return {};
    std::string message = "データフォルダに次のマスタがなかったため、既定のマスタを追加しました。";
    for (const std::string &name : setup.FCopied)
        message += "\r\n" + name;
    return message;
}

std::string SettingsPath(const std::string &dataFolder)
{
    return JoinPath(dataFolder, SettingsFileName);
}

} // namespace mirume
