// The data folder: where it is, and that a first start fills it completely from the shipped
// defaults while any later start leaves it alone.

// own
#include "tempfolder.h"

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
    TEnvOverride(const char *name, const char *value) : FName(name)
    {
        if (const char *old = std::getenv(name))
            FOld = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~TEnvOverride()
    {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }

private:
    const char *FName;
    std::optional<std::string> FOld;
};

std::map<std::string, std::string> FolderContents(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

TEST(DataFolder, ResolvedFromCommandLineThenEnvironmentThenXdg)
{
    struct Case { const char *why; const char *option, *dataDir, *xdg, *home; std::string expected; };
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
        TEnvOverride dataDir("HOSHILOOM_DATA_DIR", c.dataDir);
        TEnvOverride xdg("XDG_DATA_HOME", c.xdg);
        TEnvOverride home("HOME", c.home);
        EXPECT_EQ(ResolveDataFolder(c.option), c.expected);
    }
    EXPECT_EQ(SettingsPath("/d"), "/d/mirume.ini");
}

TEST(DataFolder, OnlyAMissingOrEmptyFolderReceivesTheDefaults)
{
    TTempFolder dir;
    fs::create_directory(dir / "defaults");
    WriteBytes(dir / "defaults/A.txt", "a");
    WriteBytes(dir / "defaults/B.bin", "b");
    fs::create_directory(dir / "defaults/sub");   // folders are not defaults

    struct Case { const char *why; std::map<std::string, std::string> before; bool filled; std::map<std::string, std::string> after; };
    const Case cases[] = {
        {"a folder that does not exist", {}, true, {{"A.txt", "a"}, {"B.bin", "b"}}},
        {"a folder holding one master the user edited", {{"A.txt", "mine"}}, false, {{"A.txt", "mine"}}},
        {"a folder holding only settings", {{"mirume.ini", "x"}}, false, {{"mirume.ini", "x"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::string data = dir / "data";
        fs::remove_all(data);
        if (!c.before.empty()) {
            fs::create_directory(data);
            for (const auto &[name, bytes] : c.before)
                WriteBytes(data + "/" + name, bytes);
        }
        const TDataFolderSetup setup = PrepareDataFolder(data, dir / "defaults");
        EXPECT_EQ(setup.FFilled, c.filled);
        EXPECT_EQ(FolderContents(data), c.after);
    }

    fs::remove_all(dir / "data");
    fs::create_directory(dir / "data");
    EXPECT_TRUE(PrepareDataFolder(dir / "data", dir / "defaults").FFilled) << "an empty folder counts as new";

    EXPECT_THROW(PrepareDataFolder(dir / "fresh", dir / "no-defaults"), Exception);
    EXPECT_FALSE(fs::exists(dir / "fresh")) << "no half-made folder is left for the next start";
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
    ASSERT_EQ(data, dir.Path());

    const TDataFolderSetup first = PrepareDataFolder(data, defaults);
    EXPECT_TRUE(first.FFilled);
    for (const std::string &name : BackupFileNames())
        EXPECT_TRUE(fs::is_regular_file(data + "/" + name)) << name;

    TIdSetStringList classes(2);
    TCookList cooks;
    TYearsOldServList servs;
    TCdValueList commentClasses;
    TCommentList comments;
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
    for (const auto &dish : cooks)
        EXPECT_TRUE(classes.Exists({dish->FClassCd, dish->FDivisionCd})) << dish->FCookName << " has a known division";
    for (const auto &comment : comments)
        EXPECT_TRUE(std::any_of(commentClasses.begin(), commentClasses.end(),
                                [&](const auto &c) { return c->FCd == comment->FClassCd; }))
            << comment->FMessageCd << " has a known comment class";

    WriteBytes(data + "/" + CookMasterFileName, "edited");
    fs::remove(data + "/" + CommentMasterFileName);
    const auto before = FolderContents(data);
    const TDataFolderSetup second = PrepareDataFolder(data, defaults);
    EXPECT_FALSE(second.FFilled);
    EXPECT_EQ(FolderContents(data), before);
}

} // namespace
} // namespace mirume
