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
    std::vector<std::string> FRemoved;    // stale staging files removed, in name order
};

// A folder that is missing or empty is new: every regular file of defaultsFolder is copied
// into a hidden folder beside it, which is renamed into place once complete, so an
// interrupted first start leaves no folder that looks set up. In a folder that exists, the
// staging files of interrupted saves are removed and every default that is missing is
// copied; an existing file is never overwritten. Throws Exception (nothing created) when the
// defaults are missing for a new folder, or when the path is not a folder.
TDataFolderSetup PrepareDataFolder(const std::string &folder, const std::string &defaultsFolder);

// Removes the staging files an interrupted save left in folder ("." + name + ".XXXXXX") and
// the copies an interrupted restore kept aside; the names removed.
std::vector<std::string> RemoveStaleStagingFiles(const std::string &folder);

// Puts the shipped default of a damaged master (its file name) back into the data folder,
// keeping the damaged file beside it as "<name>.damaged-<stamp>" (stamp: a date and time such
// as "20270102-0750", which tells the user when it was set aside). The class and division
// masters go back as one group. Returns the names the damaged files were kept under.
std::vector<std::string> PutBackDefaultMaster(const std::string &folder, const std::string &defaultsFolder,
                                              const std::string &fileName, const std::string &stamp);

// What start-up tells the user about a prepared folder that was not new: the masters it
// added; empty when it added none.
std::string DataFolderRepairMessage(const TDataFolderSetup &setup);

// mirume.ini in the data folder.
std::string SettingsPath(const std::string &dataFolder);

} // namespace mirume
