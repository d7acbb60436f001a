// core/stagedfile.h — a file written beside its target that replaces the target only when it
// is committed: the one staged write behind every atomic save and the master restore.
#pragma once

// std
#include <string>
#include <string_view>

namespace mirume {

class TStagedFile
{
public:
    // Creates the hidden staging file "." + name + ".XXXXXX" in the target's folder, first
    // removing the target's staging files that a killed writer left there. A target the user
    // made read-only is refused. Errors (EInOutError) name the target, never the staging file,
    // whose name means nothing to the user.
    explicit TStagedFile(std::string target);
    // Removes the staging file unless it was committed.
    ~TStagedFile();
    TStagedFile(const TStagedFile &) = delete;
    TStagedFile &operator=(const TStagedFile &) = delete;
    TStagedFile(TStagedFile &&other) noexcept;
    TStagedFile &operator=(TStagedFile &&) = delete;

    void Append(std::string_view bytes);
    // Syncs and closes the staging file, gives it the target's permissions (a new file's when
    // there is no target) and renames it over the target. On failure the target is unchanged.
    void Commit();

    const std::string &Target() const { return FTarget; }
    // The staging file itself, for a writer that opens files by name (a library that writes a
    // package): what it leaves there is what Commit renames over the target.
    const std::string &Path() const { return FPath; }

    // Renames a finished file of the same file system over target, giving it target's
    // permissions and syncing the folder, as Commit does; 0, or the errno of the rename
    // (EXDEV across file systems, where a staged copy has to be made instead).
    static int MoveInto(const std::string &source, const std::string &target);

    // EInOutError naming target when it is a file without any write permission: the user
    // protected it, and a rename would replace it all the same.
    static void CheckReplaceable(const std::string &target);

    // True for a name this class gives its staging files: "." + name + "." + six characters.
    static bool IsStagingName(std::string_view fileName, std::string_view targetName);

private:
    std::string FTarget;
    std::string FPath;   // empty once committed or moved from
    int FFd = -1;
};

} // namespace mirume
