// Paths, temporary files, atomic replacement and the line and TAB splitting of the masters.

// own
#include "core/exceptions.h"
#include "core/filegroup.h"
#include "core/fileutils.h"
#include "core/stagedfile.h"

// lower layers
#include "testsupport/tempfolder.h"

// std
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace mirume {
namespace {

namespace fs = std::filesystem;

// Tests the file helpers against a real temporary folder: files are written, replaced, staged or
// written as a group, then read back with ReadFileBytes. Path builds names inside that folder, and
// Names lists what lies there, which is how a test shows that no staging file or marker stays
// behind. Failures are expected as EInOutError, mostly with the path in the message. TearDown runs
// before the members are destroyed, so permissions are restored before FTemp goes. The tests for
// joining paths, error texts and splitting use no folder and stand outside the fixture.
class FileUtils : public ::testing::Test
{
protected:
    // Folders a case made unreadable are opened again, so the temporary folder can go.
    void TearDown() override
    {
        // The top folder comes first, since the walk below has to open it. The add option sets the
        // owner's bits and leaves the others alone.
        fs::permissions(FFolder, fs::perms::owner_all, fs::perm_options::add);
        // The iterator goes down into a folder only when it is advanced, so one that is opened up
        // in the loop body can be read in the next step.
        for (const auto &entry : fs::recursive_directory_iterator(FFolder))
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }

    std::string Path(const std::string &name) const { return JoinPath(FFolder, name); }
    static std::vector<std::string> Names(const std::string &folder)
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        // A directory iterator gives entries in no fixed order; sorting lets tests compare with a
        // literal list and rely on names with a leading dot coming first.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TTempFolder FTemp;
    // Initialised from FTemp, so it must stay declared after it: members are set up in the order
    // of their declaration.
    std::string FFolder = FTemp.Path();
    std::optional<test::TTempFolder> FOther;   // on another file system, for the copying path
    // Empty as long as FOther was not created; AFailedReplaceLeavesTheTargetAndRemovesTheSource
    // reads that as "no second file system".
    std::string FOtherFolder;
};

// Sets or clears an environment variable for one scope.
class TEnvironment
{
public:
    // A null value removes the variable for the scope, while "" sets it to an empty string; the
    // two are different states.
    TEnvironment(const char *name, const char *value) : FName(name)
    {
        // Copied before the change, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char *old = std::getenv(name)) FOld = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~TEnvironment()
    {
        // FOld without a value means the variable did not exist before, so it is removed again
        // rather than left empty.
        if (FOld) ::setenv(FName, FOld->c_str(), 1);
        else ::unsetenv(FName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *FName;
    std::optional<std::string> FOld;
};

TEST(JoinPath, PutsExactlyOneSlashBetween)
{
    // An empty folder or name adds no slash at all, and the slash of the root counts as the
    // separator: "/" and "x" give "/x", not "//x".
    struct Case { const char *folder, *name, *path; };
    const Case cases[] = {
        {"/data", "CookMaster.txt", "/data/CookMaster.txt"},
        {"/data/", "CookMaster.txt", "/data/CookMaster.txt"},
        {"/data", "/CookMaster.txt", "/data/CookMaster.txt"},
        {"/data/", "/CookMaster.txt", "/data/CookMaster.txt"},
        {"", "CookMaster.txt", "CookMaster.txt"},
        {"/data", "", "/data"},
        {"/", "x", "/x"},
        {"/データ", "料理.txt", "/データ/料理.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(JoinPath(c.folder, c.name), c.path);
    }
}

TEST_F(FileUtils, TempFileNamesAreNewEmptyFilesInTheTemporaryFolder)
{
    {
        // Held in a block of its own so the old TMPDIR is back before the next value is tried.
        TEnvironment tmpdir("TMPDIR", FFolder.c_str());
        const std::string first = MakeTempFileName("pdms");
        const std::string second = MakeTempFileName("pdms");
        const std::string workbook = MakeTempFileName("pdms", ".xlsx");
        EXPECT_NE(first, second);
        EXPECT_EQ(fs::path(workbook).extension(), ".xlsx") << "the suffix stays at the end";
        for (const std::string &path : {first, second, workbook}) {
            EXPECT_EQ(fs::path(path).parent_path(), fs::path(FFolder));
            // rfind with position 0 can only match at the very start, so this tests for the
            // prefix.
            EXPECT_EQ(fs::path(path).filename().string().rfind("pdms", 0), 0u) << path;
            EXPECT_TRUE(FileExists(path));
            EXPECT_EQ(fs::file_size(path), 0u);
        }
    }
    // The cast gives both list elements the type const char *; a bare nullptr beside "" would
    // leave the list without a common type.
    for (const char *value : {static_cast<const char *>(nullptr), ""}) {
        TEnvironment tmpdir("TMPDIR", value);
        const std::string path = MakeTempFileName("pdms");
        EXPECT_EQ(fs::path(path).parent_path(), fs::path("/tmp")) << "without TMPDIR";
        // This file was made in /tmp, outside the fixture's folder, so nothing else would remove
        // it.
        fs::remove(path);
    }
    TEnvironment tmpdir("TMPDIR", Path("missing").c_str());
    try {
        MakeTempFileName("pdms");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_NE(e.Message().find(Path("missing")), std::string::npos) << e.Message();
    }
}

TEST_F(FileUtils, ReplaceFileMovesTheSourceOverTheTarget)
{
    // Target and source get different modes, 0640 and 0600, so the mode found afterwards shows
    // which of the two was kept.
    const std::string target = Path("CookMaster.txt");
    WriteFileAtomic(target, "old");
    ::chmod(target.c_str(), 0640);
    const std::string source = Path("pdmsXYZ");
    WriteFileAtomic(source, "new");
    ::chmod(source.c_str(), 0600);

    ReplaceFile(source, target);
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_FALSE(FileExists(source));
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions stay";

    const std::string fresh = Path("YearsOldServ.txt");
    WriteFileAtomic(source, "first");
    ReplaceFile(source, fresh);
    EXPECT_EQ(ReadFileBytes(fresh), "first") << "a missing target is created";

    // With one path as both source and target, removing the source after the replacement would
    // lose the file.
    ReplaceFile(fresh, fresh);
    EXPECT_EQ(ReadFileBytes(fresh), "first") << "a file replaced by itself is kept";
    EXPECT_EQ(Names(FFolder), (std::vector<std::string>{"CookMaster.txt", "YearsOldServ.txt"}));
}

TEST_F(FileUtils, ReplaceFileCopiesAcrossFileSystems)
{
    struct stat here, there;
    // A rename works only within one file system, and st_dev tells whether the two folders share
    // one. If they do, the copying path cannot be reached this way.
    if (::stat("/dev/shm", &there) != 0 || ::stat(FFolder.c_str(), &here) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    FOtherFolder = FOther.emplace("/dev/shm").Path();
    ASSERT_FALSE(FOtherFolder.empty());
    const std::string source = JoinPath(FOtherFolder, "pdms1");
    const std::string target = Path("ClassMaster.txt");
    WriteFileAtomic(source, "1\t主食\r\n");
    WriteFileAtomic(target, "old");

    ReplaceFile(source, target);
    EXPECT_EQ(ReadFileBytes(target), "1\t主食\r\n");
    EXPECT_FALSE(FileExists(source));
    // Checked in the target's folder, where a copy that is renamed into place at the end would
    // have been put.
    EXPECT_EQ(Names(FFolder), std::vector<std::string>{"ClassMaster.txt"}) << "no temporary copy stays";
}

TEST_F(FileUtils, AFailedReplaceLeavesTheTargetAndRemovesTheSource)
{
    struct stat shm, here;
    const bool otherFileSystem = ::stat("/dev/shm", &shm) == 0 && ::stat(FFolder.c_str(), &here) == 0 &&
                                 shm.st_dev != here.st_dev;
    if (otherFileSystem) FOtherFolder = FOther.emplace("/dev/shm").Path();

    // copying puts the source on the other file system. needsPermissions selects how the
    // replacement is made to fail: by a folder without write permission, or otherwise by a folder
    // with content standing where the target file should go.
    struct Case { const char *why; bool copying; bool needsPermissions; };
    const Case cases[] = {
        {"the target is a folder that holds files", false, false},
        {"the target is such a folder on another file system", true, false},
        {"the target's folder is not writable", false, true},
        {"the target's folder is not writable, on another file system", true, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        if (c.copying && FOtherFolder.empty()) continue;          // no second file system here
        if (c.needsPermissions && ::geteuid() == 0) continue;    // permission bits do not bind root
        // Each case that runs gets a fresh folder, since the cases leave it in different states.
        // Skipped cases do not raise n.
        const std::string folder = Path("case" + std::to_string(++n));
        fs::create_directory(folder);
        const std::string target = JoinPath(folder, "CookMaster.txt");
        if (c.needsPermissions) {
            WriteFileAtomic(target, "old");
            ::chmod(folder.c_str(), 0555);
        } else {
            fs::create_directory(target);
            WriteFileAtomic(JoinPath(target, "inside"), "old");
        }
        // The source never lies in the case's own folder: once that has mode 0555 nothing in it
        // could be removed, and the check that the source is gone would fail for the wrong reason.
        const std::string source = JoinPath(c.copying ? FOtherFolder : FFolder, "pdms" + std::to_string(n));
        WriteFileAtomic(source, "new");

        try {
            ReplaceFile(source, target);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError &e) {
            // The error carries the target's path even when the source came from another file
            // system.
            EXPECT_EQ(e.Path(), target);
            EXPECT_NE(e.Message().find("CookMaster.txt"), std::string::npos) << e.Message();
        }
        EXPECT_FALSE(FileExists(source)) << "the source is removed either way";
        // In the folder cases the file "inside" stands in for the old content, so this shows that
        // the folder was not emptied to make room.
        EXPECT_EQ(ReadFileBytes(c.needsPermissions ? target : JoinPath(target, "inside")), "old");
        EXPECT_EQ(Names(folder), std::vector<std::string>{"CookMaster.txt"}) << "no temporary copy stays";
        ::chmod(folder.c_str(), 0755);
    }

    // With a missing source the error must name the source, and the target must not have been
    // touched by then.
    const std::string target = Path("kept.txt");
    WriteFileAtomic(target, "old");
    try {
        ReplaceFile(Path("no-such-source"), target);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_EQ(e.Path(), Path("no-such-source"));
    }
    EXPECT_EQ(ReadFileBytes(target), "old");
}

TEST_F(FileUtils, WholeFilesAreWrittenAtomicallyAndReadBack)
{
    const std::string path = Path("Comment.bin");
    // The length is given because the bytes begin with a zero; without it the string would end
    // there and be empty.
    const std::string bytes("\x00\x01\r\n\xFF", 5);
    WriteFileAtomic(path, bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    WriteFileAtomic(path, "second");
    EXPECT_EQ(ReadFileBytes(path), "second");
    EXPECT_EQ(Names(FFolder), std::vector<std::string>{"Comment.bin"}) << "no temporary file stays";

    // Renaming a new file onto the link's own path would replace the link, so the write has to go
    // to the file the link points to.
    fs::create_symlink(path, Path("link.bin"));
    WriteFileAtomic(Path("link.bin"), "through the link");
    EXPECT_TRUE(fs::is_symlink(Path("link.bin"))) << "the link stays a link";
    EXPECT_EQ(ReadFileBytes(path), "through the link");

    EXPECT_THROW(WriteFileAtomic(Path("missing/file.txt"), "x"), EInOutError);
    try {
        ReadFileBytes(Path("missing.txt"));
        ADD_FAILURE() << "no error";
    } catch (const EInOutError &e) {
        // A failed open can be told apart by its class name, though it is still caught as
        // EInOutError.
        EXPECT_EQ(e.ClassName(), "EFOpenError");
        EXPECT_EQ(e.Path(), Path("missing.txt"));
        EXPECT_NE(e.Message().find(Path("missing.txt")), std::string::npos);
    }
    EXPECT_THROW(ReadFileBytes(FFolder), EInOutError) << "a folder has no bytes";

    EXPECT_TRUE(FileExists(path));
    // A folder does not count as a file, and a few lines below a file does not count as a folder,
    // so neither check is a plain test for existence.
    EXPECT_FALSE(FileExists(FFolder));
    EXPECT_FALSE(FileExists(Path("missing.txt")));
    EXPECT_TRUE(DirectoryExists(FFolder));
    EXPECT_FALSE(DirectoryExists(path));
}

// Reading refuses what is no file on disk, and files beyond the limit, quickly and with a
// message naming the path: nothing grows until memory runs out, nothing waits for a writer.
TEST_F(FileUtils, OnlyRegularFilesUpToTheLimitAreRead)
{
    const std::string fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = Path("big.mls");
    // The file has 4096 bytes and is tried with the limits 4095 and 4096, which pins the boundary:
    // the limit itself is still allowed.
    WriteFileAtomic(big, std::string(4096, 'x'));
    // The first cases use the ordinary limit, so they are refused for what the path is and not for
    // its size.
    struct Case { const char *why; std::string path; std::uint64_t limit; const char *says; };
    const Case cases[] = {
        {"an endless device", "/dev/zero", MaxReadFileBytes, "通常のファイルではない"},
        {"a FIFO nobody writes to", fifo, MaxReadFileBytes, "通常のファイルではない"},
        {"a folder", FFolder, MaxReadFileBytes, "フォルダです"},
        {"a file above the limit", big, 4095, "大きすぎる"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        try {
            ReadFileBytes(c.path, c.limit);
            ADD_FAILURE() << "read";
        } catch (const EInOutError &e) {
            EXPECT_EQ(e.Path(), c.path);
            EXPECT_NE(e.Message().find(c.path), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.Message();
        }
    }
    EXPECT_EQ(ReadFileBytes(big, 4096).size(), 4096u) << "exactly the limit is read";
}

TEST(SystemErrors, AreSaidInJapanese)
{
    // EOWNERDEAD stands for the codes without a wording of their own, where the text is expected
    // to contain "errno" instead.
    struct Case { int errnoValue; const char *says; };
    const Case cases[] = {
        {EIO, "入出力エラー"}, {EROFS, "読み取り専用"}, {ENOSPC, "空き容量"}, {EDQUOT, "上限"}, {EISDIR, "フォルダです"},
        {ENAMETOOLONG, "長すぎます"}, {EOWNERDEAD, "errno"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.errnoValue);
        const std::string text = SystemErrorText(c.errnoValue);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        std::string words = text;
        // "errno" is the one Latin word allowed, so it is cut out before the remaining letters are
        // counted.
        if (const auto at = words.find("errno"); at != std::string::npos)
            words.erase(at, 5);
        // The parameter is unsigned char because isalpha is undefined for negative values, which
        // the bytes of Japanese UTF-8 text would be as signed char.
        EXPECT_EQ(std::count_if(words.begin(), words.end(), [](unsigned char ch) { return std::isalpha(ch); }), 0)
            << "no English: " << text;
    }
}

TEST_F(FileUtils, AStagedFileReplacesItsTargetOnlyWhenCommitted)
{
    const std::string target = Path("CookMaster.txt");
    WriteFileAtomic(target, "old");
    {
        // The block ends without Commit, so the destructor has to discard the staging file and
        // leave the target alone.
        TStagedFile staged(target);
        staged.Append("new");
        EXPECT_EQ(Names(FFolder).size(), 2u) << "the staging file lies beside the target";
        // The staging name starts with a dot, which sorts before "C", so it is the front of the
        // sorted list.
        EXPECT_TRUE(TStagedFile::IsStagingName(Names(FFolder).front(), "CookMaster.txt")) << Names(FFolder).front();
    }
    EXPECT_EQ(ReadFileBytes(target), "old") << "never committed";
    EXPECT_EQ(Names(FFolder), std::vector<std::string>{"CookMaster.txt"}) << "and removed";
    TStagedFile staged(target);
    staged.Append("new");
    // The object is still alive during the checks that follow, so Commit itself must finish the
    // replacement and not leave it to the destructor.
    staged.Commit();
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(Names(FFolder), std::vector<std::string>{"CookMaster.txt"});

    // A staging name is a dot, the target's name, another dot and six characters. "Ab3dE" has only
    // five, and the last two cases lack the leading dot or belong to another target.
    struct Case { const char *name, *target; bool staging; };
    const Case cases[] = {
        {".CookMaster.txt.Ab3dE9", "CookMaster.txt", true}, {".CookMaster.txt.Ab3dE", "CookMaster.txt", false},
        {"CookMaster.txt.Ab3dE9", "CookMaster.txt", false}, {".Comment.bin.Ab3dE9", "CookMaster.txt", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TStagedFile::IsStagingName(c.name, c.target), c.staging) << c.name;
}

TEST_F(FileUtils, AKilledWritersStagingFileGoesAndAProtectedTargetStays)
{
    const std::string target = Path("sheet.xlsx");
    WriteFileAtomic(target, "old");
    // A writer killed before its rename leaves its staging file; one still writing holds it locked.
    const std::string abandoned = Path(".sheet.xlsx.Ab3dE9");
    WriteFileAtomic(abandoned, "half");
    const std::string live = Path(".sheet.xlsx.Zz9Yy8");
    WriteFileAtomic(live, "writing");
    // An flock lock belongs to the open file and not to the process, so this descriptor blocks
    // another open of the same file even from within this test.
    const int liveFd = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(liveFd, 0);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    // The leftover of another target has to survive: a write clears up only behind its own target.
    const std::string others = Path(".other.xlsx.Ab3dE9");
    WriteFileAtomic(others, "another target's");
    WriteFileAtomic(target, "new");
    // Only the abandoned file is gone. The locked one counts as still being written.
    EXPECT_EQ(Names(FFolder), (std::vector<std::string>{".other.xlsx.Ab3dE9", ".sheet.xlsx.Zz9Yy8", "sheet.xlsx"}));
    ::close(liveFd);

    // A file the user made read-only is refused, through either replacing path.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string source = Path("source");
    // Renaming needs write permission on the folder, not on the file it replaces, so a read-only
    // target would be overwritten unless both functions check its mode themselves.
    for (const auto &write : std::vector<std::function<void()>>{
             [&] { WriteFileAtomic(target, "over"); },
             [&] { WriteFileAtomic(source, "over"); ReplaceFile(source, target); }}) {
        try {
            write();
            ADD_FAILURE() << "a read-only file was replaced";
        } catch (const EInOutError &e) {
            EXPECT_NE(e.Message().find("読み取り専用"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(target), std::string::npos) << e.Message();
        }
        EXPECT_EQ(ReadFileBytes(target), "new");
    }
}

TEST_F(FileUtils, AFileGroupIsAllOldOrAllNewWhereverAWriteStopped)
{
    // Both contents are compared as one string, so a mix such as "a-new|b-old" shows up at once.
    const auto state = [&] { return ReadFileBytes(Path("a.txt")) + "|" + ReadFileBytes(Path("b.txt")); };
    // remove_all instead of remove, because one of the refused cases turns b.txt into a folder.
    const auto reset = [&] {
        for (const std::string &name : Names(FFolder)) fs::remove_all(Path(name));
        WriteFileAtomic(Path("a.txt"), "a-old");
        WriteFileAtomic(Path("b.txt"), "b-old");
    };
    // What a kill leaves at each step of a group write, and what the next start makes of it.
    struct Case { const char *why; std::vector<std::pair<std::string, std::string>> left; const char *after; };
    // The marker .mirume-group decides the outcome. Without it the staged files are dropped and
    // the old state stays. With it, each listed name that still has a .group-new file is renamed
    // into place, and a listed name without one counts as done: after the first rename a.txt is
    // already new and only b.txt is left to move.
    const Case cases[] = {
        {"killed while staging: no marker yet", {{".a.txt.group-new", "a-new"}}, "a-old|b-old"},
        {"killed after the marker, nothing renamed",
         {{".a.txt.group-new", "a-new"}, {".b.txt.group-new", "b-new"}, {".mirume-group", "a.txt\nb.txt\n"}}, "a-new|b-new"},
        {"killed after the first rename", {{"a.txt", "a-new"}, {".b.txt.group-new", "b-new"}, {".mirume-group", "a.txt\nb.txt\n"}},
         "a-new|b-new"},
        {"killed before the marker went", {{"a.txt", "a-new"}, {"b.txt", "b-new"}, {".mirume-group", "a.txt\nb.txt\n"}},
         "a-new|b-new"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        reset();
        // Written over the state that reset made, so files a case does not list keep their old
        // content.
        for (const auto &[name, bytes] : c.left) WriteFileAtomic(Path(name), bytes);
        CompleteFileGroup(FFolder);
        EXPECT_EQ(state(), c.after);
        EXPECT_EQ(Names(FFolder), (std::vector<std::string>{"a.txt", "b.txt"})) << "nothing of the group is left behind";
    }

    reset();
    WriteFileGroup(FFolder, {{"a.txt", "a-new"}, {"b.txt", "b-new"}});
    EXPECT_EQ(state(), "a-new|b-new");
    EXPECT_EQ(Names(FFolder), (std::vector<std::string>{"a.txt", "b.txt"}));

    // Refused before anything is staged: every file stays old.
    struct Refused { const char *why; std::function<void()> prepare; const char *says; };
    // The obstacle is always at the second file. If the files were checked one at a time while
    // writing, a.txt would already be new when b.txt is refused.
    const Refused refused[] = {
        {"a folder where the second file goes", [&] { fs::remove(Path("b.txt")); fs::create_directory(Path("b.txt")); }, "フォルダ"},
        {"a read-only second file", [&] { fs::permissions(Path("b.txt"), fs::perms::owner_read); }, "読み取り専用"},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.why);
        reset();
        r.prepare();
        try {
            WriteFileGroup(FFolder, {{"a.txt", "a-new"}, {"b.txt", "b-new"}});
            ADD_FAILURE() << "written";
        } catch (const EInOutError &e) {
            EXPECT_NE(e.Message().find(r.says), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("b.txt"), std::string::npos) << e.Message();
        }
        EXPECT_EQ(ReadFileBytes(Path("a.txt")), "a-old");
        // Names does not tell files from folders, so the same list also fits the case where b.txt
        // is a folder.
        EXPECT_EQ(Names(FFolder), (std::vector<std::string>{"a.txt", "b.txt"}));
    }
}

TEST(SplitLines, EachLineEndEndsALine)
{
    // A line end closes a line and opens none after it: "a\nb\n" is two lines, "\r\n" is one empty
    // line and empty text has none. CR LF is taken as a pair where possible, so "a\r\r\nb" has two
    // ends, CR and CR LF.
    struct Case { const char *why; std::string text; std::vector<std::string_view> lines; };
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"no end after the last line", "a\r\nb", {"a", "b"}},
        {"an empty line between", "a\r\n\r\nb", {"a", "", "b"}},
        {"CR then CR LF are two ends", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR are two ends", "a\n\rb", {"a", "", "b"}},
        {"empty text", "", {}},
        {"only an end", "\r\n", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SplitLines(c.text), c.lines);
    }
}

TEST(SplitTabFields, TabsSeparateButNeverTheSecondByteOfACharacter)
{
    // Unlike line ends, TABs separate, so n separating TABs give n + 1 fields and even an empty
    // line has one. A lead byte takes the next byte with it, whatever it is: in 81 09 09 78 the
    // first 09 belongs to 81 and only the second one splits, which gives two fields and not three.
    struct Case { const char *why; std::string line; std::vector<std::string_view> fields; };
    const Case cases[] = {
        {"two fields", "1\t主食", {"1", "主食"}},
        {"two TABs give an empty field", "a\t\tb", {"a", "", "b"}},
        {"a final TAB gives a final empty field", "a\t", {"a", ""}},
        {"an empty line is one empty field", "", {""}},
        {"trail byte 0x5C of 表 is no special character", "\x95\x5C\tx", {"\x95\x5C", "x"}},
        {"a TAB right after a lead byte is its (invalid) trail byte", "\x81\x09\tx", {"\x81\x09", "x"}},
        {"a lead byte at the end of the line", "a\t\x81", {"a", "\x81"}},
        {"half-width katakana are single bytes", "\xB1\tx", {"\xB1", "x"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SplitTabFields(c.line), c.fields);
    }
}

} // namespace
} // namespace mirume
