// The comment source: what a well-formed source turns into, and the malformed sources that
// must stop the build with the line to fix.

// lower layers
#include "core/exceptions.h"
#include "tools/commentgen/commentsource.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

// Feeds literal sources to ParseCommentSource and checks both outcomes. The first test reads back
// the beans of a well-formed source; the second runs a table of broken ones, comparing only the
// start of each message, and ends with two border cases that must be accepted.
TEST(CommentSource, HeadersStartCommentsAndTextLinesJoinWithCrLf)
{
    // One source mixes a byte order mark, a note inside a text, both kinds of line end, a negative
    // code and a blank first text line.
    const std::string source = "\xEF\xBB\xBF# 朝食の助言\n"
                               "@ 10 1 ﾁｮｳｼｮｸ\n"
                               "朝食を\n"
                               "# reviewer note, not part of the text\n"
                               "抜かないように\r\n"
                               "\n"
                               "\n"
                               "@ -2 3 ｱ\n"
                               "\n"
                               "一行\n";
    const TCommentList comments = ParseCommentSource(source, "comments.txt");
    // The checks below index the list, so a wrong size has to end the test here.
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0]->FMessageCd, 10);
    EXPECT_EQ(comments[0]->FClassCd, 1);
    EXPECT_EQ(comments[0]->FReading, "ﾁｮｳｼｮｸ");
    EXPECT_EQ(comments[0]->FMessage, "朝食を\r\n抜かないように") << "trailing empty lines dropped";
    EXPECT_EQ(comments[1]->FMessageCd, -2);
    EXPECT_EQ(comments[1]->FMessage, "\r\n一行") << "a leading empty line is text";
}

TEST(CommentSource, MalformedSourcesNameTheLine)
{
    struct Case { const char *why; std::string source; std::string message; };
    const Case cases[] = {
        {"text before any header", "\n本文\n@ 1 1 ｱ\nx\n", "c.txt:2: "},
        {"a header with a missing field", "@ 1 ｱ\nx\n", "c.txt:1: 見出し行は"},
        {"a header with a spaced reading", "@ 1 1 ｱ ｲ\nx\n", "c.txt:1: 見出し行は"},
        {"a code that is not a number", "@ 1a 1 ｱ\nx\n", "c.txt:1: メッセージコード「1a」"},
        {"a class that is not a number", "@ 1 - ｱ\nx\n", "c.txt:1: 分類コード「-」"},
        {"a reading in full-width katakana", "@ 1 1 ア\nx\n", "c.txt:1: 読み「ア」"},
        {"a reading in latin letters", "@ 1 1 a\nx\n", "c.txt:1: 読み「a」"},
        {"a repeated code", "@ 1 1 ｱ\nx\n@ 1 2 ｲ\ny\n", "c.txt:3: メッセージコード 1 は 1 行めでも"},
        {"a comment without text", "@ 1 1 ｱ\n\n\n@ 2 1 ｲ\ny\n", "c.txt:1: コメントの本文がありません。"},
        {"eight lines of text", "@ 1 1 ｱ\n1\n2\n3\n4\n5\n6\n7\n8\n", "c.txt:1: コメントの本文が 8 行あります。"},
        {"a character CP932 cannot hold", "@ 1 1 ｱ\nok\n絵文字😀\n", "c.txt:3: Shift-JIS (CP932) で表せない文字"},
        {"bytes that are not UTF-8", "@ 1 1 ｱ\n\xFF\xFE\n", "c.txt:2: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        try {
            ParseCommentSource(c.source, "c.txt");
            // Reached only when nothing was thrown; the failure is recorded and the next case
            // still runs.
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            // rfind from position 0 can match only at the very start, so this is a "starts with"
            // check.
            EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
        }
    }
    EXPECT_EQ(ParseCommentSource("# only notes\n\n", "c.txt").size(), 0u);
    // The eighth line is empty and is dropped before the lines are counted.
    EXPECT_EQ(ParseCommentSource("@ 1 1 ｱ\n1\n2\n3\n4\n5\n6\n7\n\n", "c.txt").size(), 1u) << "seven lines are allowed";
}

} // namespace
} // namespace mirume
