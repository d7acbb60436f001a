// model/datafolder.h — where the masters and the settings file live, and the first-start
// filling of that folder from the shipped defaults.
#pragma once

// std
#include <string>
#include <vector>

namespace mirume {

inline constexpr const char *DataFolderName = "Hoshiloom";
inline constexpr const char *SettingsFileName = "mirume.ini";

// The command line's --data-dir when given, else $HOSHILOOM_DATA_DIR, else
// $XDG_DATA_HOME/Hoshiloom with XDG's default ~/.local/share. Empty values count as unset, and
// a relative XDG_DATA_HOME is ignored as XDG requires. Throws Exception when no home folder
// can be found.
std::string ResolveDataFolder(const std::string &commandLineDir);

struct TDataFolderSetup
{
    bool FFilled = false;                 // the folder was new and received the defaults
    std::vector<std::string> FCopied;     // file names copied, in name order
};

// Creates the folder when it does not exist. A folder that is missing or empty is new and
// receives every regular file of defaultsFolder; a folder holding anything is left exactly as
// it is, so a master the user removed on purpose is not brought back. Existing files are never
// overwritten. Throws Exception (nothing created) when the defaults are missing for a new
// folder, or when the path is not a folder.
TDataFolderSetup PrepareDataFolder(const std::string &folder, const std::string &defaultsFolder);

// mirume.ini in the data folder.
std::string SettingsPath(const std::string &dataFolder);

} // namespace mirume
