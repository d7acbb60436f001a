// The backup archive: a byte-exact round trip of a data folder, and hostile archives that must
// be refused before anything is written, inside or outside the data folder.

// own
#include "testsupport/tempfolder.h"

// lower layers
#include "core/exceptions.h"
#include "core/stream.h"
#include "model/masterbackup.h"

// std
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <zlib.h>

namespace mirume {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;
namespace fs = std::filesystem;

// Builds backup archives by hand and compares whole folders before and after, to pin down what
// BackupMasters and RestoreMasters write, refuse and leave alone. FillMasters supplies a sample
// data folder, while Entry, Deflate and Archive assemble an archive in layers, so a test can
// falsify one size, count or version and keep the rest valid. FolderContents turns a folder into a
// map, and equal maps show that nothing was added, lost or changed. The table-driven restore tests
// take a fresh temporary folder for each case, so one case cannot influence the next.
std::map<std::string, std::string> FolderContents(const std::string &folder)
{
    std::map<std::string, std::string> files;
    // The map sorts by name, so the order in which the system lists the folder does not matter. A
    // sub-folder is recorded by a marker only and its contents are not compared.
    for (const auto &entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : "<dir>";
    return files;
}

// Existing files are overwritten and missing ones created, so a test can call this again to repair
// a folder from which it removed a master.
void FillMasters(const std::string &folder)
{
    // Holds every byte value from 0 to 255, among them NUL, CR and LF, so any text conversion on
    // the way would show up as a difference.
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(i);
    // The contents cover the awkward sizes: an empty file, a short one and one of 100256 bytes.
    // Comment.bin passes its length of 12 explicitly, because its NUL bytes would otherwise end
    // the string after the first byte.
    const std::map<std::string, std::string> files = {
        {"ClassMaster.txt", "1\t\x8E\xE5\x90\x48\r\n"},
        {"Comment.bin", std::string("\x01\0\0\0\0\0\0\0\0\0\0\0", 12)},
        {"CommentClass.txt", ""},
        {"CookMaster.txt", std::string(100000, 'a') + binary},
        {"DivisionMaster.txt", "1\t1\t\x95\x5C\r\n"},
        {"METsMaster.txt", binary},
        {"YearsOldServ.txt", "0\t4\t5\t3\t2\t2\t\r\n"},
        {"RecipeMaster.txt", "1001\t\x82\xB2\x82\xCD\x82\xF1\t1\r\n\t01088\t150\t1\r\n"},
    };
    for (const auto &[name, bytes] : files)
        WriteBytes(folder + "/" + name, bytes);
}

std::string Deflate(const std::string &raw)
{
    // The variable goes into compress2 as the capacity of the buffer and comes back as the number
    // of bytes written, which is why the string is resized to it afterwards.
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(raw.data()), raw.size(), 9);
    out.resize(size);
    return out;
}

// One archive record: a 4-byte name length, the name, an 8-byte content size and the content.
// Entry("CookMaster.txt", "new cooks") thus takes 4 + 14 + 8 + 9 = 35 bytes. A given size replaces
// only the stored number, so content "abc" with size 1000 declares 1000 bytes and carries 3.
std::string Entry(const std::string &cp932Name, const std::string &content, std::optional<std::int64_t> size = {})
{
    TStreamWriter w;
    w.WriteInt32(static_cast<std::int32_t>(cp932Name.size()));
    w.WriteBytes(cp932Name);
    w.WriteInt64(size.value_or(static_cast<std::int64_t>(content.size())));
    w.WriteBytes(content);
    return w.Take();
}

// The header holds version, entry count and uncompressed length, followed by the compressed
// entries. A given length falsifies just the header field, and a given compressed string is
// written as it is in place of the deflated entries. An empty one means "deflate the entries", so
// this helper cannot produce an archive without a stream.
std::string Archive(std::int32_t version, std::int32_t count, const std::string &entries,
                    std::optional<std::int64_t> length = {}, std::string compressed = "")
{
    TStreamWriter w;
    w.WriteInt32(version);
    w.WriteInt32(count);
    w.WriteInt64(length.value_or(static_cast<std::int64_t>(entries.size())));
    w.WriteBytes(compressed.empty() ? Deflate(entries) : compressed);
    return w.Take();
}

TEST(MasterBackup, BackupAndRestoreIntoAnEmptyFolderRecreateEveryMasterByteForByte)
{
    TTempFolder dir;
    fs::create_directory(dir / "src");
    fs::create_directory(dir / "dst");
    FillMasters(dir / "src");
    BackupMasters(dir / "src", dir / "masters.mlb");

    const std::string archive = ReadBytes(dir / "masters.mlb");
    TStreamReader header(archive);
    EXPECT_EQ(header.ReadInt32(), 1);
    EXPECT_EQ(header.ReadInt32(), 8) << "the seven masters and the recipes";
    std::int64_t expectedLength = 0;
    // Each entry costs 12 bytes besides its name and content, so the empty CommentClass.txt with
    // its 16-character name still counts 28.
    for (const auto &[name, bytes] : FolderContents(dir / "src"))
        expectedLength += 4 + static_cast<std::int64_t>(name.size()) + 8 + static_cast<std::int64_t>(bytes.size());
    EXPECT_EQ(header.ReadInt64(), expectedLength);
    // The header fields take 4 + 4 + 8 = 16 bytes, so index 16 is the first byte of the stream.
    EXPECT_EQ(static_cast<unsigned char>(archive[16]), 0x78) << "a zlib stream follows the header";
    EXPECT_EQ(static_cast<unsigned char>(archive[17]), 0xDA) << "written at level 9";

    const std::vector<std::string> restored = RestoreMasters(dir / "masters.mlb", dir / "dst");
    // The vectors are compared in order, so the restore has to report the names in the sequence of
    // BackupFileNames.
    EXPECT_EQ(restored, BackupFileNames());
    EXPECT_EQ(FolderContents(dir / "dst"), FolderContents(dir / "src"));
}

TEST(MasterBackup, AMissingMasterFailsTheBackupAndLeavesNoArchive)
{
    TTempFolder dir;
    FillMasters(dir.Path());
    fs::remove(dir / "Comment.bin");
    EXPECT_THROW(BackupMasters(dir.Path(), dir / "new.mlb"), EInOutError);
    EXPECT_FALSE(fs::exists(dir / "new.mlb"));

    // A target that already exists must survive a failed backup, which rules out truncating it
    // before all sources have been read.
    WriteBytes(dir / "old.mlb", "previous archive");
    EXPECT_THROW(BackupMasters(dir.Path(), dir / "old.mlb"), EInOutError);
    EXPECT_EQ(ReadBytes(dir / "old.mlb"), "previous archive");

    // Only the recipes may be missing: a data folder from before them backs up the seven.
    FillMasters(dir.Path());
    // The refill has put Comment.bin back, so the recipes are now the only file absent.
    fs::remove(dir / "RecipeMaster.txt");
    BackupMasters(dir.Path(), dir / "seven.mlb");
    EXPECT_EQ(DecodeBackup(ReadBytes(dir / "seven.mlb")).size(), 7u);
}

TEST(MasterBackup, AcceptedArchivesRestoreWhatTheyCarry)
{
    const std::string two = Entry("CookMaster.txt", "new cooks") + Entry("extra.txt", "");
    struct Case { const char *why; std::string archive; std::map<std::string, std::string> after; };
    // Each case lists the complete folder expected afterwards. In the third, the stream unpacks to
    // 56 bytes, 35 for the cooks and 21 for extra.txt, but the header declares 35 bytes and one
    // entry, so extra.txt must not appear.
    const Case cases[] = {
        {"version 0 is read like version 1", Archive(0, 2, two),
         {{"CookMaster.txt", "new cooks"}, {"extra.txt", ""}, {"keep.txt", "old"}}},
        {"no entries restores nothing", Archive(1, 0, ""), {{"CookMaster.txt", "old"}, {"keep.txt", "old"}}},
        {"bytes beyond the declared length are not read", Archive(1, 1, two, static_cast<std::int64_t>(Entry("CookMaster.txt", "new cooks").size())),
         {{"CookMaster.txt", "new cooks"}, {"keep.txt", "old"}}},
        {"a CP932 name is restored under its UTF-8 form", Archive(1, 1, Entry("\x95\x5C.txt", "x")),
         {{"CookMaster.txt", "old"}, {"keep.txt", "old"}, {"表.txt", "x"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTempFolder dir;
        fs::create_directory(dir / "data");
        WriteBytes(dir / "data/CookMaster.txt", "old");
        // No archive here names this file, so its survival shows that a restore replaces single
        // files and does not clear the folder.
        WriteBytes(dir / "data/keep.txt", "old");
        WriteBytes(dir / "a.mlb", c.archive);
        RestoreMasters(dir / "a.mlb", dir / "data");
        EXPECT_EQ(FolderContents(dir / "data"), c.after);
    }
}

TEST(MasterBackup, RefusedArchivesWriteNothingAnywhere)
{
    const std::string good = Entry("CookMaster.txt", "new cooks");
    const std::string goodZ = Deflate(good);
    struct Case { const char *why; std::string archive; std::string message; };
    // In the first two path cases a valid entry comes before the bad one, so a restore that wrote
    // while still reading would change CookMaster.txt and be caught. The version cases fix a
    // border: 2 and 1000 ask for an update, while 1001 and -1 are taken for another kind of file.
    // The save file falls on that side too, since "[Int" read as a little-endian integer is
    // 1953384795.
    const Case cases[] = {
        {"version 2", Archive(2, 1, good),
         "対応していないバックアップバージョンです。\r\nリストアしたい場合は先にシステムをアップデートする必要があります。 (2)"},
        {"a parent-folder path", Archive(1, 2, good + Entry("../x", "evil")), "バックアップ内のファイル名「../x」は使用できません。"},
        {"a sub-folder path", Archive(1, 2, good + Entry("a/b", "evil")), "バックアップ内のファイル名「a/b」は使用できません。"},
        {"an absolute path", Archive(1, 1, Entry("/tmp/x", "evil")), "バックアップ内のファイル名「/tmp/x」は使用できません。"},
        {"a backslash", Archive(1, 1, Entry("..\\x", "evil")), "バックアップ内のファイル名「..\\x」は使用できません。"},
        {"a drive colon", Archive(1, 1, Entry("C:x", "evil")), "バックアップ内のファイル名「C:x」は使用できません。"},
        {"the folder itself", Archive(1, 1, Entry(".", "evil")), "バックアップ内のファイル名「.」は使用できません。"},
        {"the parent folder", Archive(1, 1, Entry("..", "evil")), "バックアップ内のファイル名「..」は使用できません。"},
        {"an empty name", Archive(1, 1, Entry("", "evil")), "バックアップ内のファイル名「」は使用できません。"},
        {"a control character", Archive(1, 1, Entry("a\nb", "evil")), "バックアップ内のファイル名「a\\x0Ab」は使用できません。"},
        {"a lead byte followed by a slash is not CP932",
         Archive(1, 1, Entry("\x95/", "evil")), "文字列を正常に読み取れません"},
        {"an entry size beyond the data", Archive(1, 1, Entry("CookMaster.txt", "abc", 1000)), "サイズ (1000 バイト) が残りのデータ (3 バイト) を超えています"},
        {"a negative entry size", Archive(1, 1, Entry("CookMaster.txt", "abc", -5)), "サイズ (-5 バイト)"},
        {"a name running past the data", Archive(1, 1, std::string("\x50\0\0\0abc", 7)), "文字列を正常に読み取れません"},
        {"more entries declared than present", Archive(1, 2, good), "2 番めのファイル名"},
        {"a declared length beyond the data", Archive(1, 1, good, static_cast<std::int64_t>(good.size()) + 10), "途中で切れています"},
        {"an absurd declared length", Archive(1, 1, good, std::int64_t(1) << 40), "展開後のサイズ (1099511627776 バイト) が不正です"},
        {"a negative declared length", Archive(1, 1, good, -2), "展開後のサイズ (-2 バイト) が不正です"},
        {"a negative entry count", Archive(1, -1, good), "ファイル数 (-1) が不正です"},
        {"compressed data cut short", Archive(1, 1, good, {}, goodZ.substr(0, goodZ.size() / 2)), "途中で切れています"},
        {"compressed data that is not zlib", Archive(1, 1, good, {}, "not a zlib stream"), "圧縮データが壊れています"},
        {"a header cut short", std::string("\x01\0\0\0\x01\0", 6), "ヘッダが途中で切れています"},
        // Another file chosen by mistake: its first bytes read as an absurd version.
        {"a save file", "[Interview]\r\nName=x\r\n", "マスタバックアップのファイルではありません。"},
        {"a negative version", Archive(-1, 1, good), "マスタバックアップのファイルではありません。"},
        {"a version beyond any release", Archive(1001, 1, good), "マスタバックアップのファイルではありません。"},
        {"a small newer version stays a version question", Archive(1000, 1, good), "対応していないバックアップバージョンです。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTempFolder dir;
        fs::create_directory(dir / "data");
        WriteBytes(dir / "data/CookMaster.txt", "old");
        WriteBytes(dir / "a.mlb", c.archive);
        const auto dataBefore = FolderContents(dir / "data");
        // Taken after a.mlb is written, so the archive belongs to the expected state. The parent
        // is watched because "../x" would land there.
        const auto parentBefore = FolderContents(dir.Path());
        try {
            RestoreMasters(dir / "a.mlb", dir / "data");
            // ADD_FAILURE does not end the test, so the folder comparisons below still run and
            // show what was written.
            ADD_FAILURE() << "restored";
        } catch (const Exception &e) {
            // The expected text may stand anywhere in the message, so a case can give just the
            // telling part of it.
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
        EXPECT_EQ(FolderContents(dir / "data"), dataBefore);
        EXPECT_EQ(FolderContents(dir.Path()), parentBefore);
    }
}

// All or nothing also when the archive is good but a file cannot be put in place: the files
// restored before it go back to what they were, and one that did not exist goes again.
TEST(MasterBackup, ARestoreThatFailsPartWayLeavesEveryMasterAsItWas)
{
    // The order matters: CookMaster.txt exists already, New.txt does not, and Comment.bin comes
    // last.
    const std::string archive = Archive(1, 3, Entry("CookMaster.txt", "new cooks") + Entry("New.txt", "new") +
                                                  Entry("Comment.bin", "new comments"));
    struct Case { const char *why; const char *blocker; const char *says; };
    // With Comment.bin blocked, a replaced file and a newly created one come before the failure,
    // so both kinds of undoing are needed. With New.txt blocked, only the replaced one does.
    const Case cases[] = {
        {"the third entry names a folder", "Comment.bin", "フォルダ"},
        {"the second entry names a folder", "New.txt", "フォルダ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTempFolder dir;
        const std::string data = dir / "data";
        fs::create_directory(data);
        FillMasters(data);
        fs::remove(data + "/" + c.blocker);
        // A folder under the target's name keeps a file from being put there. For New.txt the
        // removal just above finds nothing, which fs::remove does not treat as an error.
        fs::create_directory(data + "/" + c.blocker);
        WriteBytes(dir / "a.mlb", archive);
        const auto before = FolderContents(data);
        try {
            RestoreMasters(dir / "a.mlb", data);
            ADD_FAILURE() << "restored";
        } catch (const EInOutError &e) {
            EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.Message();
        }
        // The snapshot includes the blocking folder, so the failed restore must not have removed
        // that either.
        EXPECT_EQ(FolderContents(data), before);
    }
}

TEST(MasterBackup, PlainFileNames)
{
    // Only the whole names "." and ".." stand for folders; a leading dot or three dots make an
    // ordinary name.
    for (const char *ok : {"CookMaster.txt", "a", ".hidden", "...", "表.txt", "a b"})
        EXPECT_TRUE(IsPlainFileName(ok)) << ok;
    // DEL (0x7F) is listed beside TAB because it is a control character outside the range below
    // 0x20, which a simple lower bound would let through.
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "c:", "tab\there", "del\x7F"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

} // namespace
} // namespace mirume
