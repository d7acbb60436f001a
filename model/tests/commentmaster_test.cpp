// The comment master file: exact bytes, round trips, and damaged files that must end with a
// message naming the comment instead of undefined values.

// own
#include "testsupport/tempfolder.h"

// lower layers
#include "core/exceptions.h"
#include "core/stream.h"
#include "model/commentmaster.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;

// Checks that comments survive saving and loading, and that damaged files are reported. Comment
// builds single entries, which the tests save and compare with exact bytes or load back. The bytes
// show the layout: a header of three 32-bit numbers (1, 0, the count), then for each comment its
// code, its class and two strings with a length in front.
std::unique_ptr<TCommentBean> Comment(int code, int classCd, std::string reading, std::string text)
{
    auto c = std::make_unique<TCommentBean>();
    c->FMessageCd = code;
    c->FClassCd = classCd;
    c->FReading = std::move(reading);
    c->FMessage = std::move(text);
    return c;
}

TEST(CommentMaster, EmptyMasterIsTwelveBytesBothWays)
{
    TTempFolder dir;
    const std::string path = dir / "Comment.bin";
    SaveComments(path, {});
    // The length 12 is passed because the literal holds zeros; without it the string would end
    // after the first byte.
    const std::string expected("\x01\0\0\0\0\0\0\0\0\0\0\0", 12);
    EXPECT_EQ(ReadBytes(path), expected);

    TCommentList comments;
    // The list starts with an entry so that an empty result proves loading replaces the old
    // content.
    comments.push_back(Comment(1, 1, "ｱ", "x"));
    LoadComments(path, comments);
    EXPECT_TRUE(comments.empty());
}

TEST(CommentMaster, RecordLayoutAndRoundTripKeepLineBreaks)
{
    TTempFolder dir;
    const std::string path = dir / "Comment.bin";
    TCommentList comments;
    comments.push_back(Comment(10, 2, "ｱｻ", "朝食を\r\n抜かずに\r\n食べましょう"));
    // Covers a negative code and an empty reading as well; the second byte of the text equals a
    // backslash.
    comments.push_back(Comment(-3, 0, "", "表"));   // 表 is 0x95 0x5C in CP932
    SaveComments(path, comments);

    const std::string bytes = ReadBytes(path);
    // Code 10, class 2, reading length 2 and two bytes: 4 + 4 + 4 + 2 = 14.
    const std::string firstRecord("\x0A\0\0\0\x02\0\0\0\x02\0\0\0\xB1\xBB", 14);
    EXPECT_EQ(bytes.substr(0, 12), std::string("\x01\0\0\0\0\0\0\0\x02\0\0\0", 12));
    EXPECT_EQ(bytes.substr(12, 14), firstRecord) << "half-width katakana are one CP932 byte each";
    EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("\x02\0\0\0\x95\x5C", 6));

    TCommentList loaded;
    LoadComments(path, loaded);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->FMessageCd, 10);
    EXPECT_EQ(loaded[0]->FClassCd, 2);
    EXPECT_EQ(loaded[0]->FReading, "ｱｻ");
    EXPECT_EQ(loaded[0]->FMessage, "朝食を\r\n抜かずに\r\n食べましょう");
    EXPECT_EQ(loaded[1]->FMessageCd, -3);
    EXPECT_EQ(loaded[1]->FMessage, "表");
}

TEST(CommentMaster, MissingFileGivesAnEmptyMasterSilently)
{
    TTempFolder dir;
    TCommentList comments;
    comments.push_back(Comment(1, 1, "ｱ", "x"));
    EXPECT_NO_THROW(LoadComments(dir / "Comment.bin", comments));
    EXPECT_TRUE(comments.empty());
}

// A valid two-comment file, then cut or patched so each reading step meets its own damage.
TEST(CommentMaster, DamagedFilesFailWithAMessageAndKeepEarlierComments)
{
    TStreamWriter good;
    good.WriteInt32(1);
    good.WriteInt32(0);
    good.WriteInt32(2);
    good.WriteInt32(5);
    good.WriteInt32(1);
    good.WriteString("ｱ");
    good.WriteString("一件め");
    // The header and the first record take 12 + 4 + 4 + 5 + 10 = 35 bytes, so the second record
    // starts at offset 35.
    const std::size_t secondStart = good.Size();
    good.WriteInt32(6);
    good.WriteInt32(1);
    good.WriteString("ｲ");
    good.WriteString("二件め");
    const std::string full = good.Bytes();

    // Overwrites four bytes in a copy, so the file length stays the same and the cases do not
    // affect each other.
    auto patchedInt = [&](std::size_t at, std::int32_t v) {
        std::string s = full;
        // Lowest byte first, as the file stores its numbers; -1 becomes four 0xFF bytes.
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return s;
    };
    struct Case { const char *why; std::string bytes; std::string messagePart; std::size_t kept; };
    // Offset 0 is the version, 8 the count, and 20 the first reading's length (12 + 4 + 4). In the
    // second record 4 + 4 + 4 + 1 = 13 leads to the text length. The huge count has to fail only
    // at the third record, after two good ones.
    const Case cases[] = {
        {"an empty file", "", "ヘッダが途中で切れています", 0},
        {"cut inside the version", full.substr(0, 3), "ヘッダが途中で切れています", 0},
        {"cut inside the count", full.substr(0, 10), "ヘッダが途中で切れています", 0},
        {"version 2", patchedInt(0, 2), "対応していないコメントマスタです。:2", 0},
        {"version 0", patchedInt(0, 0), "対応していないコメントマスタです。:0", 0},
        {"a negative count", patchedInt(8, -1), "件数 (-1) が不正です", 0},
        {"cut inside the second message code", full.substr(0, secondStart + 2), "2 件め", 1},
        {"cut inside the second reading", full.substr(0, secondStart + 12), "文字列を正常に読み取れません", 1},
        {"a count beyond the records", patchedInt(8, 3), "3 件め", 2},
        {"a huge count", patchedInt(8, 0x7FFFFFFF), "3 件め", 2},
        {"a huge reading length", patchedInt(20, 0x7FFFFFF0), "1 件め", 0},
        {"a huge text length", patchedInt(secondStart + 13, 0x40000000), "文字列を正常に読み取れません", 1},
    };
    TTempFolder dir;
    const std::string path = dir / "Comment.bin";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        WriteBytes(path, c.bytes);
        TCommentList comments;
        try {
            LoadComments(path, comments);
            // Records the failure without leaving the test, so the count below is still checked.
            ADD_FAILURE() << "no error";
        } catch (const EDeserializeException &e) {
            EXPECT_NE(e.Message().find(c.messagePart), std::string::npos) << e.Message();
        }
        // Complete records read before the damage stay in the list: a cut inside the second one
        // leaves 1.
        EXPECT_EQ(comments.size(), c.kept);
    }
}

TEST(CommentMaster, AFailedSaveLeavesTheOldFile)
{
    TTempFolder dir;
    const std::string path = dir / "Comment.bin";
    TCommentList one;
    one.push_back(Comment(1, 1, "ｱ", "元"));
    SaveComments(path, one);
    const std::string before = ReadBytes(path);

    TCommentList bad;
    // The emoji has no CP932 code, so this save fails on encoding while the path already holds a
    // good file.
    bad.push_back(Comment(2, 1, "ｲ", "CP932 にない文字 😀"));
    EXPECT_THROW(SaveComments(path, bad), EEncodingError);
    EXPECT_EQ(ReadBytes(path), before);
}

} // namespace
} // namespace mirume
