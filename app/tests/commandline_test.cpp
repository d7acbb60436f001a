// own
#include "app/commandline.h"
#include "app/version.h"
#include "core/exceptions.h"

// lower layers
#include <gtest/gtest.h>

using namespace mirume;

TEST(CommandLine, ReadsOptionsAndKeepsTheRest)
{
    const TCommandLine c = ParseCommandLine({"--data-dir", "/tmp/d", "diagnose", "a.mls", "--version"});
    EXPECT_TRUE(c.Version);
    EXPECT_EQ(c.DataDir, "/tmp/d");
    EXPECT_EQ(c.Rest, (std::vector<std::string>{"diagnose", "a.mls"}));
    EXPECT_EQ(ParseCommandLine({"--data-dir=/x"}).DataDir, "/x");
    EXPECT_THROW(ParseCommandLine({"--data-dir"}), Exception);
}

TEST(CommandLine, VersionComesFromTheProjectVersion)
{
    EXPECT_EQ(VersionText(), std::string("mirume ") + MIRUME_VERSION);
}

TEST(CommandLine, DiagnoseTakesOneFileADayAndTheJsonSwitch)
{
    const TCommandLine c = ParseCommandLine({"diagnose", "--data-dir", "/d", "a.mls", "--day", "2", "--json"});
    ASSERT_TRUE(IsDiagnoseCommand(c));
    const TDiagnoseOptions o = ParseDiagnoseOptions({c.Rest.begin() + 1, c.Rest.end()});
    EXPECT_EQ(o.File, "a.mls");
    EXPECT_EQ(o.Day, 2);
    EXPECT_TRUE(o.Json);
    EXPECT_EQ(ParseDiagnoseOptions({"--day=0", "b.mls"}).Day, 0);
    EXPECT_EQ(ParseDiagnoseOptions({"b.mls"}).Day, 0) << "no day is the average day";
    EXPECT_FALSE(IsDiagnoseCommand(ParseCommandLine({"-platform", "offscreen"})));

    struct Case { const char *why; std::vector<std::string> args; };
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
