// own
#include "model/datafolder.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"

// std
#include <algorithm>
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

TDataFolderSetup PrepareDataFolder(const std::string &folder, const std::string &defaultsFolder)
{
    TDataFolderSetup result;
    std::error_code ec;
    const fs::path dir(folder);
    const bool exists = fs::exists(dir, ec);
    if (exists && !fs::is_directory(dir, ec))
        throw Exception("データフォルダ「" + folder + "」はフォルダではありません。");
    if (exists && !IsEmptyFolder(dir))
        return result;

    // The defaults are listed before the folder is made, so a missing resource folder leaves
    // no empty data folder behind that would count as set up at the next start.
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(defaultsFolder, ec))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    if (ec || names.empty())
        throw Exception("既定のマスタのフォルダ「" + defaultsFolder + "」が見つからないか空のため、"
                        "データフォルダ「" + folder + "」を用意できません。");
    std::sort(names.begin(), names.end());

    if (!exists && !fs::create_directories(dir, ec) && ec)
        throw Exception("データフォルダ「" + folder + "」を作成できません。" + ec.message());
    for (const std::string &name : names) {
        const std::string target = JoinPath(folder, name);
        if (FileExists(target))
            continue;
        WriteFileAtomic(target, ReadFileBytes(JoinPath(defaultsFolder, name)));
        result.FCopied.push_back(name);
    }
    result.FFilled = true;
    return result;
}

std::string SettingsPath(const std::string &dataFolder)
{
    return JoinPath(dataFolder, SettingsFileName);
}

} // namespace mirume
