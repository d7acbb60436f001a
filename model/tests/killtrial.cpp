// The writing side of tools/killtest.sh: replaces a group of masters over and over until it
// is killed, and afterwards says what a start finds in the folder.
//   killtrial prepare DIR DEFAULTS   two versions of the masters, DIR/old and DIR/new; DIR/data holds old
//   killtrial classes DIR            saves the class master pair, old and new in turn, for ever
//   killtrial restore DIR            restores the backup of old and of new in turn, for ever
//   killtrial reset DIR              DIR/data holds old again
//   killtrial check DIR KIND         completes the folder as a start does; prints old or new and
//                                    exits 0, or says what is mixed or unloadable and exits 1. KIND
//                                    is what was killed: classes (the pair) or restore (every master)

// lower layers
#include "core/exceptions.h"
#include "core/filegroup.h"
#include "core/fileutils.h"
#include "model/masterbackup.h"
#include "model/masterfiles.h"

// std
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace mirume;

namespace {

std::string Version(const std::string &dir, const char *version) { return JoinPath(dir, version); }

TIdSetStringList Classes(const std::string &folder)
{
    TIdSetStringList classes(2);
    LoadClassMasters(JoinPath(folder, ClassMasterFileName), JoinPath(folder, DivisionMasterFileName), classes);
    return classes;
}

int Prepare(const std::string &dir, const std::string &defaults)
{
    namespace fs = std::filesystem;
    for (const char *version : {"old", "new", "data"}) {
        fs::create_directories(Version(dir, version));
        for (const std::string &name : BackupFileNames())
            fs::copy_file(JoinPath(defaults, name), JoinPath(Version(dir, version), name), fs::copy_options::overwrite_existing);
    }
    // The new version renames every class and division, and adds a line to every other file, so
    // each file tells which version it is.
    TIdSetStringList renamed = Classes(Version(dir, "new"));
    for (TIdSetListCursor<std::string> cursor(renamed); !cursor.Eof(); cursor.Next())
        renamed.SetString(cursor.Path(), renamed.GetString(cursor.Path()) + "改");
    SaveClassMasters(Version(dir, "new"), renamed);
    for (const std::string &name : BackupFileNames())
        if (name != ClassMasterFileName && name != DivisionMasterFileName)
            WriteFileAtomic(JoinPath(Version(dir, "new"), name), ReadFileBytes(JoinPath(Version(dir, "new"), name)) + "\r\n");
    for (const char *version : {"old", "new"})
        BackupMasters(Version(dir, version), JoinPath(dir, std::string(version) + ".mlb"));
    return 0;
}

[[noreturn]] void WriteForEver(const std::string &dir, bool restore)
{
    const TIdSetStringList versions[] = {Classes(Version(dir, "old")), Classes(Version(dir, "new"))};
    for (int turn = 1;; turn ^= 1) {
        if (restore)
            RestoreMasters(JoinPath(dir, turn ? "new.mlb" : "old.mlb"), Version(dir, "data"));
        else
            SaveClassMasters(Version(dir, "data"), versions[turn]);
    }
}

int Reset(const std::string &dir)
{
    namespace fs = std::filesystem;
    fs::remove_all(Version(dir, "data"));
    fs::copy(Version(dir, "old"), Version(dir, "data"));
    return 0;
}

int Check(const std::string &dir, const std::string &kind)
{
    const std::string data = Version(dir, "data");
    CompleteFileGroup(data);
    try {
        Classes(data);
    } catch (const Exception &e) {
        std::cout << "unloadable: " << e.Message() << '\n';
        return 1;
    }
    std::string seen;
    const std::vector<std::string> names =
        kind == "classes" ? std::vector<std::string>{ClassMasterFileName, DivisionMasterFileName} : BackupFileNames();
    for (const std::string &name : names) {
        const std::string bytes = ReadFileBytes(JoinPath(data, name));
        const char *version = bytes == ReadFileBytes(JoinPath(Version(dir, "old"), name))   ? "old"
                              : bytes == ReadFileBytes(JoinPath(Version(dir, "new"), name)) ? "new"
                                                                                              : "neither";
        if (seen.empty())
            seen = version;
        if (seen != version || seen == "neither") {
            std::cout << "mixed: " << name << " is " << version << ", the first file " << seen << '\n';
            return 1;
        }
    }
    std::cout << seen << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 2 ? argv[1] : "";
    try {
        if (mode == "prepare" && argc == 4)
            return Prepare(argv[2], argv[3]);
        if (mode == "classes" || mode == "restore")
            WriteForEver(argv[2], mode == "restore");
        if (mode == "reset")
            return Reset(argv[2]);
        if (mode == "check" && argc == 4)
            return Check(argv[2], argv[3]);
    } catch (const Exception &e) {
        std::cerr << e.Message() << '\n';
        return 2;
    }
    std::cerr << "usage: killtrial prepare DIR DEFAULTS | classes DIR | restore DIR | reset DIR | check DIR KIND\n";
    return 2;
}
