// The data folder: where it is, and that a first start fills it completely from the shipped
// defaults while any later start leaves it alone.

// own
#include "testsupport/tempfolder.h"

// lower layers
#include "core/exceptions.h"
#include "model/commentmaster.h"
#include "model/datafolder.h"
#include "model/masterfiles.h"
#include "model/masterbackup.h"

// std
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace mirume {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;
namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope.
class TEnvOverride
{
public:
    // A null value unsets the variable, while "" sets it to an empty text; the cases need both.
    // The object keeps the name pointer and not a copy, so the name has to outlive it, as a
    // literal does.
    TEnvOverride(const char *name, const char *value) : FName(name)
    {
        // The old text is copied into FOld at once, because the pointer from getenv may no longer
        // be valid after the variable is changed.
        if (const char *old = std::getenv(name))
            FOld = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~TEnvOverride()
    {
        // Without an old value the variable was unset before, so it is removed again and not left
        // behind as an empty one.
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }

private:
    const char *FName;
    std::optional<std::string> FOld;
};

// Maps file names to their bytes. The map sorts by name, so two snapshots compare equal whatever
// order the directory is listed in. Every entry is read as a file, so the folder given here should
// hold no subfolders.
std::map<std::string, std::string> FolderContents(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

TEST(DataFolder, ResolvedFromCommandLineThenEnvironmentThenXdg)
{
    // For the environment fields nullptr means unset and "" means set but empty; an empty option
    // means that no folder was named on the command line.
    struct Case { const char *why; const char *option, *dataDir, *xdg, *home; std::string expected; };
    // Each case takes away the source that won before, so the next one in the order has to show.
    // The value "/xdg/" also checks that a trailing slash does not end up doubled in the result.
    const Case cases[] = {
        {"the command line wins", "/opt/d", "/env/d", "/xdg", "/home/u", "/opt/d"},
        {"then HOSHILOOM_DATA_DIR", "", "/env/d", "/xdg", "/home/u", "/env/d"},
        {"an empty HOSHILOOM_DATA_DIR counts as unset", "", "", "/xdg", "/home/u", "/xdg/Hoshiloom"},
        {"then XDG_DATA_HOME", "", nullptr, "/xdg/", "/home/u", "/xdg/Hoshiloom"},
        {"XDG's default under the home folder", "", nullptr, nullptr, "/home/u", "/home/u/.local/share/Hoshiloom"},
        {"a relative XDG_DATA_HOME is ignored", "", nullptr, "rel", "/home/u", "/home/u/.local/share/Hoshiloom"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The three overrides live for one pass of the loop and are undone at its end, so no case
        // sees the values of the one before.
        TEnvOverride dataDir("HOSHILOOM_DATA_DIR", c.dataDir);
        TEnvOverride xdg("XDG_DATA_HOME", c.xdg);
        TEnvOverride home("HOME", c.home);
        EXPECT_EQ(ResolveDataFolder(c.option), c.expected);
    }
    EXPECT_EQ(SettingsPath("/d"), "/d/mirume.ini");
}

TEST(DataFolder, ANewFolderReceivesEveryDefaultAndAnOldOneWhatItMisses)
{
    TTempFolder dir;
    fs::create_directory(dir / "defaults");
    WriteBytes(dir / "defaults/A.txt", "a");
    WriteBytes(dir / "defaults/B.bin", "b");
    fs::create_directory(dir / "defaults/sub");   // folders are not defaults

    // before and after are whole folder contents by file name. filled tells a new folder from a
    // repaired one, and copied and removed are the names the setup should report, in that order.
    struct Case
    {
        const char *why;
        std::map<std::string, std::string> before;
        bool filled;
        std::map<std::string, std::string> after;
        std::vector<std::string> copied, removed;
    };
    // In the second case A.txt is present with other content and B.bin is missing: only B.bin is
    // copied, and A.txt keeps "mine". In the staging case ".A.txt.Xy12Zq" is a dot, a known file
    // name, a dot and six characters. ".notes.backup" has the same shape, but "notes" is neither a
    // default nor the settings file, so it stays.
    const Case cases[] = {
        {"a folder that does not exist", {}, true, {{"A.txt", "a"}, {"B.bin", "b"}}, {"A.txt", "B.bin"}, {}},
        {"an edited master is kept, the missing one added", {{"A.txt", "mine"}}, false,
         {{"A.txt", "mine"}, {"B.bin", "b"}}, {"B.bin"}, {}},
        {"a folder holding only settings gets every master", {{"mirume.ini", "x"}}, false,
         {{"mirume.ini", "x"}, {"A.txt", "a"}, {"B.bin", "b"}}, {"A.txt", "B.bin"}, {}},
        {"a complete folder is left as it is", {{"A.txt", "mine"}, {"B.bin", "b2"}}, false,
         {{"A.txt", "mine"}, {"B.bin", "b2"}}, {}, {}},
        {"a killed save's staging file goes, a user's hidden file stays",
         {{"A.txt", "a"}, {"B.bin", "b"}, {".A.txt.Xy12Zq", "half"}, {".mirume.ini.k9Lm0P", "half"}, {".notes.backup", "n"}},
         false, {{"A.txt", "a"}, {"B.bin", "b"}, {".notes.backup", "n"}}, {}, {".A.txt.Xy12Zq", ".mirume.ini.k9Lm0P"}},
        {"what an interrupted restore kept aside goes once its master is back",
         {{"A.txt", "a"}, {"B.bin", "b"}, {"A.txt.restore-old", "old"}}, false, {{"A.txt", "a"}, {"B.bin", "b"}}, {},
         {"A.txt.restore-old"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::string data = dir / "data";
        // All cases use the same path, so the result of the one before has to go first.
        fs::remove_all(data);
        // An empty before leaves the folder absent; a folder that exists but is empty is tried
        // after the loop.
        if (!c.before.empty()) {
            fs::create_directory(data);
            for (const auto &[name, bytes] : c.before)
                WriteBytes(data + "/" + name, bytes);
        }
        const TDataFolderSetup setup = PrepareDataFolder(data, dir / "defaults");
        EXPECT_EQ(setup.FFilled, c.filled);
        EXPECT_EQ(FolderContents(data), c.after);
        EXPECT_EQ(setup.FCopied, c.copied);
        EXPECT_EQ(setup.FRemoved, c.removed);
        const std::string message = DataFolderRepairMessage(setup);
        // A message is expected only when an existing folder was repaired by copying. Filling a
        // new folder or just removing leftovers gives none.
        EXPECT_EQ(message.empty(), c.filled || c.copied.empty()) << message;
        // Each copied file has to be named in the message, unless the folder was new.
        for (const std::string &name : c.copied)
            EXPECT_TRUE(c.filled || message.find(name) != std::string::npos) << message;
    }

    fs::remove_all(dir / "data");
    fs::create_directory(dir / "data");
    EXPECT_TRUE(PrepareDataFolder(dir / "data", dir / "defaults").FFilled) << "an empty folder counts as new";

    // The folder with the defaults does not exist here, so there is nothing to copy from.
    EXPECT_THROW(PrepareDataFolder(dir / "fresh", dir / "no-defaults"), Exception);
    EXPECT_FALSE(fs::exists(dir / "fresh")) << "no half-made folder is left for the next start";
    // A plain file stands where the data folder should be.
    WriteBytes(dir / "afile", "");
    EXPECT_THROW(PrepareDataFolder(dir / "afile", dir / "defaults"), Exception);
}

// The real shipped defaults, as the build puts them into the resource folder.
TEST(DataFolder, FirstStartGivesACompleteLoadableFolderAndASecondStartLeavesIt)
{
    const std::string defaults = std::string(MIRUME_RESOURCE_DIR) + "/defaults";
    TTempFolder dir;
    TEnvOverride env("HOSHILOOM_DATA_DIR", dir.Path().c_str());
    const std::string data = ResolveDataFolder("");
    // ASSERT ends the test on a wrong path; going on would fill whatever folder was resolved,
    // perhaps the user's own.
    ASSERT_EQ(data, dir.Path());

    const TDataFolderSetup first = PrepareDataFolder(data, defaults);
    EXPECT_TRUE(first.FFilled);
    for (const std::string &name : BackupFileNames())
        EXPECT_TRUE(fs::is_regular_file(data + "/" + name)) << name;

    // The ids have two parts, class and division, in the order the dish check below passes them.
    TIdSetStringList classes(2);
    TCookList cooks;
    TYearsOldServList servs;
    TCdValueList commentClasses;
    TCommentList comments;
    // The loaders run on the copied files, so a default that cannot be parsed fails the test here
    // by its exception.
    LoadClassMasters(data + "/" + ClassMasterFileName, data + "/" + DivisionMasterFileName, classes);
    LoadCookMaster(data + "/" + CookMasterFileName, cooks);
    LoadYearsOldServ(data + "/" + YearsOldServFileName, servs);
    LoadCommentClasses(data + "/" + CommentClassFileName, commentClasses);
    LoadComments(data + "/" + CommentMasterFileName, comments);
    EXPECT_FALSE(classes.Empty());
    EXPECT_FALSE(cooks.empty());
    EXPECT_FALSE(servs.empty());
    EXPECT_FALSE(commentClasses.empty());
    EXPECT_FALSE(comments.empty());
    // The masters refer to each other by code, so files that load one by one can still disagree:
    // every dish needs its class and division pair, and every comment its class.
    for (const auto &dish : cooks)
        EXPECT_TRUE(classes.Exists({dish->FClassCd, dish->FDivisionCd})) << dish->FCookName << " has a known division";
    for (const auto &comment : comments)
        EXPECT_TRUE(std::any_of(commentClasses.begin(), commentClasses.end(),
                                [&](const auto &c) { return c->FCd == comment->FClassCd; }))
            << comment->FMessageCd << " has a known comment class";

    // The second start has to keep this text although it differs from the default. The snapshot is
    // taken after the edit, so a restored default would show as a difference.
    WriteBytes(data + "/" + CookMasterFileName, "edited");
    const auto before = FolderContents(data);
    const TDataFolderSetup second = PrepareDataFolder(data, defaults);
    EXPECT_FALSE(second.FFilled);
    EXPECT_TRUE(second.FCopied.empty());
    EXPECT_EQ(FolderContents(data), before);
}

// A first start killed while it copied: by an older version, which filled the folder in place
// (three of the seven masters there), or by this one, which leaves a hidden staging folder.
TEST(DataFolder, AnInterruptedFirstStartCompletesOnTheNextStart)
{
    const std::string defaults = std::string(MIRUME_RESOURCE_DIR) + "/defaults";
    TTempFolder dir;
    const std::string data = dir / "Hoshiloom";
    fs::create_directory(data);
    const std::vector<std::string> &masters = BackupFileNames();
    // The first three masters are put in place whole. The fourth exists just as a half-written
    // staging file, and the others are missing altogether.
    for (std::size_t i = 0; i < 3; ++i)
        fs::copy_file(defaults + "/" + masters[i], data + "/" + masters[i]);
    WriteBytes(data + "/." + masters[3] + ".a1B2c3", "half a master");
    // The staging folder lies beside the data folder and carries its name: a dot, "Hoshiloom",
    // ".new-" and six characters.
    fs::create_directory(dir / ".Hoshiloom.new-Qw3rTy");
    WriteBytes(dir / ".Hoshiloom.new-Qw3rTy/ClassMaster.txt", "half");

    const TDataFolderSetup setup = PrepareDataFolder(data, defaults);
    EXPECT_FALSE(setup.FFilled);
    // With seven masters and three in place, four are copied. The fourth is among them, because
    // its half-written staging file does not count as the master.
    EXPECT_EQ(setup.FCopied.size(), masters.size() - 3);
    // Comparing with the defaults byte for byte also shows that the half-written text was not
    // taken over.
    for (const std::string &name : masters)
        EXPECT_EQ(ReadBytes(data + "/" + name), ReadBytes(defaults + "/" + name)) << name;
    EXPECT_FALSE(fs::exists(data + "/." + masters[3] + ".a1B2c3"));
    EXPECT_FALSE(fs::exists(dir / ".Hoshiloom.new-Qw3rTy"));
    // masters[4] was missing, so the message for the repaired folder has to name it.
    EXPECT_NE(DataFolderRepairMessage(setup).find(masters[4]), std::string::npos);

    // A new folder is complete the moment it exists: nothing is built in its place.
    const std::string fresh = dir / "fresh";
    EXPECT_TRUE(PrepareDataFolder(fresh, defaults).FFilled);
    for (const std::string &name : masters)
        EXPECT_TRUE(fs::is_regular_file(fresh + "/" + name)) << name;
    // Searches the parent folder, since that is where a staging folder for "fresh" would be left.
    for (const auto &entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".fresh.new-"), std::string::npos) << "no staging folder left";
}

} // namespace
} // namespace mirume
