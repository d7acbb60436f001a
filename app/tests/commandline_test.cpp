// own
#include "app/commandline.h"
#include "app/diagnosecommand.h"
#include "app/version.h"
#include "core/exceptions.h"

// lower layers
#include <gtest/gtest.h>

// std
#include <sstream>

using namespace mirume;

// Calls the parser inside the test process and checks the fields it fills. ParseCommandLine sorts
// the arguments into program options, a sub-command with its own arguments, window options and a
// rest kept for Qt; what it cannot place comes back as text in UsageError. ParseDiagnoseOptions is
// a second step on CommandArgs and throws Exception instead. A null Command alone does not tell a
// window start from an error, so a caller has to look at UsageError too.
TEST(CommandLine, ReadsOptionsAndKeepsTheRest)
{
    // The program's own options are picked out on both sides of the sub-command: --version stands
    // after a.mls here, yet CommandArgs keeps a.mls alone.
    const TCommandLine c = ParseCommandLine({"--data-dir", "/tmp/d", "diagnose", "a.mls", "--version"});
    EXPECT_TRUE(c.UsageError.empty()) << c.UsageError;
    EXPECT_TRUE(c.Version);
    EXPECT_EQ(c.DataDir, "/tmp/d");
    // Stops here on null, as the next line reads through the pointer.
    ASSERT_NE(c.Command, nullptr);
    EXPECT_STREQ(c.Command->Name, "diagnose");
    EXPECT_EQ(c.CommandArgs, (std::vector<std::string>{"a.mls"}));
    EXPECT_EQ(ParseCommandLine({"--data-dir=/x"}).DataDir, "/x");
}

TEST(CommandLine, WindowOptionsAndQtOptions)
{
    struct Case {
        const char *why;
        std::vector<std::string> args, qt;
        // The rows give these four in this order. A row that ends early leaves restore an empty
        // string, by the rules of aggregate initialization.
        std::string screenshot, window, open, restore;
    };
    // For a file given alone the ending decides: .mls, in capitals too, goes to OpenFile and .mlb
    // to RestoreFile. A sub-command has to match the whole word, so diagnose.mls is a record.
    const Case cases[] = {
        {"nothing to take", {"-platform", "xcb"}, {"-platform", "xcb"}, "", "", ""},
        {"both options, Qt's own kept in order", {"--open", "a.mls", "-style", "x", "--screenshot", "s.png"},
         {"-style", "x"}, "s.png", "", "a.mls"},
        {"a window named for the picture", {"--screenshot", "s.png", "--window", "interview"}, {}, "s.png",
         "interview", ""},
        {"Qt's options with two dashes and without a value", {"--platform", "offscreen", "-reverse"},
         {"--platform", "offscreen", "-reverse"}, "", "", ""},
        {"a record alone, as a file manager passes it", {"/home/a/山田.MLS"}, {}, "", "", "/home/a/山田.MLS"},
        {"a record whose name is also a sub-command's", {"diagnose.mls"}, {}, "", "", "diagnose.mls"},
        {"a backup alone", {"masters.mlb"}, {}, "", "", "", "masters.mlb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TCommandLine parsed = ParseCommandLine(c.args);
        EXPECT_EQ(parsed.UsageError, "");
        EXPECT_EQ(parsed.Command, nullptr);
        EXPECT_EQ(parsed.QtArgs, c.qt);
        EXPECT_EQ(parsed.Window.Screenshot, c.screenshot);
        EXPECT_EQ(parsed.Window.Window, c.window);
        EXPECT_EQ(parsed.Window.OpenFile, c.open);
        EXPECT_EQ(parsed.Window.RestoreFile, c.restore);
    }
}

TEST(CommandLine, WhatCannotRunIsAUsageError)
{
    struct Case { const char *why; std::vector<std::string> args; std::string error; };
    // An empty file name after --open gets the same kind of answer as a file name left out.
    const Case cases[] = {
        {"an unknown sub-command", {"print", "a.mls"}, "不明なサブコマンドです: print"},
        {"an unknown option", {"--frobnicate"}, "不明なオプションです: --frobnicate"},
        {"a stray word after a window option", {"--open", "a.mls", "b.mls"}, "不明な引数です: b.mls"},
        {"an option without its file", {"--screenshot"}, "--screenshot にはファイル名を指定してください。"},
        {"an empty file name", {"--open", ""}, "--open にはファイル名を指定してください。"},
        {"a data folder without its name", {"--data-dir"}, "--data-dir にはフォルダを指定してください。"},
        {"a window without a picture", {"--window", "main"}, "--window は --screenshot と一緒に指定してください。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TCommandLine parsed = ParseCommandLine(c.args);
        // The whole text is compared, so a change of wording in the parser has to be made here
        // too.
        EXPECT_EQ(parsed.UsageError, c.error);
        EXPECT_EQ(parsed.Command, nullptr);
    }
}

TEST(CommandLine, TheUsageListsEverySubCommandAndWindow)
{
    std::ostringstream usage;
    // The window names come in as an argument, which lets the text be checked without building a
    // window.
    PrintUsage(usage, {"main", "interview"});
    for (const TSubCommand &command : SubCommands())
        EXPECT_NE(usage.str().find(std::string("mirume ") + command.Usage), std::string::npos) << command.Name;
    EXPECT_NE(usage.str().find("main, interview"), std::string::npos) << usage.str();
}

TEST(CommandLine, VersionComesFromTheProjectVersion)
{
    EXPECT_EQ(VersionText(), std::string("mirume ") + MIRUME_VERSION);
}

TEST(CommandLine, DiagnoseTakesOneFileADayAndTheJsonSwitch)
{
    // --data-dir and its value are taken out even between the sub-command and its file, so the
    // second parser sees a.mls --day 2 --json.
    const TCommandLine c = ParseCommandLine({"diagnose", "--data-dir", "/d", "a.mls", "--day", "2", "--json"});
    ASSERT_NE(c.Command, nullptr);
    EXPECT_EQ(c.DataDir, "/d");
    const TDiagnoseOptions o = ParseDiagnoseOptions(c.CommandArgs);
    EXPECT_EQ(o.File, "a.mls");
    EXPECT_EQ(o.Day, 2);
    EXPECT_TRUE(o.Json);
    EXPECT_EQ(ParseDiagnoseOptions({"--day=0", "b.mls"}).Day, 0);
    EXPECT_EQ(ParseDiagnoseOptions({"b.mls"}).Day, 0) << "no day is the average day";
    EXPECT_EQ(ParseCommandLine({"-platform", "offscreen"}).Command, nullptr);

    struct Case { const char *why; std::vector<std::string> args; };
    // The value of --day has to be a plain decimal number that is not negative: 0x2 is refused as
    // a whole, not read as 0 up to the x.
    const Case refused[] = {
        {"no file", {"--json"}},
        {"two files", {"a.mls", "b.mls"}},
        {"a day without its number", {"a.mls", "--day"}},
        {"a negative day", {"a.mls", "--day", "-1"}},
        {"a hexadecimal day", {"a.mls", "--day", "0x2"}},
        {"an unknown option", {"a.mls", "--all"}},
    };
    for (const Case &r : refused) {
        SCOPED_TRACE(r.why);
        EXPECT_THROW(ParseDiagnoseOptions(r.args), Exception);
    }
}
