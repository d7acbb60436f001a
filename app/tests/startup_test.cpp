// The options of the command line that only the windows use.

// own
#include "app/startup.h"

// lower layers
#include "core/exceptions.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

TEST(WindowOptions, AreTakenOutOfTheRemainingArguments)
{
    // The field kept is what must remain in rest after the call. In a failing case, kept,
    // screenshot and open are not looked at.
    struct Case {
        const char *why;
        std::vector<std::string> rest, kept;
        std::string screenshot, open;
        bool fails;
    };
    const Case cases[] = {
        {"nothing to take", {"-platform", "xcb"}, {"-platform", "xcb"}, "", "", false},
        {"both options, Qt's own kept in order", {"--open", "a.mls", "-style", "x", "--screenshot", "s.png"},
         {"-style", "x"}, "s.png", "a.mls", false},
        {"an option without its file", {"--screenshot"}, {}, "", "", true},
        {"an empty file name", {"--open", ""}, {}, "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // TakeWindowOptions edits the list it is given, so each case works on a copy and c.rest
        // stays available for the comparison after a failure.
        std::vector<std::string> rest = c.rest;
        if (c.fails) {
            EXPECT_THROW(TakeWindowOptions(rest), Exception);
            EXPECT_EQ(rest, c.rest) << "nothing taken on a failure";
            continue;
        }
        const TWindowOptions options = TakeWindowOptions(rest);
        // The order counts too: "-style" must still be directly followed by its value "x" after
        // the options around them are removed.
        EXPECT_EQ(rest, c.kept);
        EXPECT_EQ(options.Screenshot, c.screenshot);
        EXPECT_EQ(options.OpenFile, c.open);
    }
}

} // namespace
} // namespace mirume
