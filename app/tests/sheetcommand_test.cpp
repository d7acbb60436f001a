// The sheet sub-command's arguments: what is taken, and what is refused with which message.

// own
#include "app/sheetcommand.h"

// lower layers
#include "core/exceptions.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

TEST(SheetCommand, TakesAFileATabALayoutAndAnOutput)
{
    // The upper-case extension is accepted and the output name is kept as typed.
    const TSheetOptions o = ParseSheetOptions({"a.mls", "--day", "2", "--layout", "1", "-o", "x.PDF"});
    EXPECT_EQ(o.File, "a.mls");
    EXPECT_EQ(o.Day, 2);
    EXPECT_EQ(o.Layout, 1);
    EXPECT_EQ(o.Output, "x.PDF");

    // Covers the long option name and a file given after the options. The line with --day=3 covers
    // values joined by an equals sign.
    const TSheetOptions d = ParseSheetOptions({"--output", "p.png", "b.mls"});
    EXPECT_EQ(d.Day, 0) << "no day is the 合計 tab";
    EXPECT_EQ(d.Layout, std::nullopt) << "no layout is the setting's";
    EXPECT_EQ(ParseSheetOptions({"b.mls", "--day=3", "--layout=7", "-o", "s.jpeg"}).Layout, 7)
        << "the sheet, not the parser, refuses a layout without a template";
}

// Each case has one fault in otherwise valid arguments, so the message can only be about that
// fault. Keep new cases that way.
TEST(SheetCommand, RefusesWhatItCannotDoWithAMessage)
{
    struct Case { const char *why; std::vector<std::string> args; const char *message; };
    // In the case without a name, -o comes last and has no value to take. That gets a message of
    // its own, different from the one for a missing -o.
    const Case cases[] = {
        {"no file", {"-o", "x.pdf"}, "結果シートにする保存ファイル (.mls) を指定してください。"},
        {"no output", {"a.mls"}, "書き出し先を -o ファイル.pdf、-o ファイル.png または -o ファイル.jpg で指定してください。"},
        {"two files", {"a.mls", "b.mls", "-o", "x.pdf"}, "保存ファイルは1つだけ指定してください: b.mls"},
        {"an output without a name", {"a.mls", "-o"}, "-o には書き出すファイルを指定してください。"},
        {"an extension the sheet cannot write", {"a.mls", "-o", "x.bmp"},
         "書き出し先の拡張子「.bmp」には対応していません。.pdf、.png または .jpg を指定してください。"},
        {"no extension at all", {"a.mls", "-o", "sheet"},
         "書き出し先の拡張子「」には対応していません。.pdf、.png または .jpg を指定してください。"},
        {"a negative day", {"a.mls", "--day", "-1", "-o", "x.pdf"}, "--day には 0 以上の整数を指定してください (-1)。"},
        {"a layout that is no number", {"a.mls", "--layout=A4", "-o", "x.pdf"},
         "--layout には 0 以上の整数を指定してください (A4)。"},
        {"an unknown option", {"a.mls", "--print", "-o", "x.pdf"}, "sheet に不明なオプションがあります: --print"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        try {
            // Returning normally is the failure here. ADD_FAILURE records it without throwing, so
            // the catch is not entered and the remaining cases still run.
            ParseSheetOptions(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            // The whole text is compared, so rewording a message or changing how it quotes the
            // argument means changing the table too.
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

} // namespace
} // namespace mirume
