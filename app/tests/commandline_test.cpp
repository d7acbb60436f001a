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
