// own
#include "core/tests/messageof.h"
#include "core/exceptions.h"
#include "core/keysearcher.h"

// std
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

// GoogleTest
#include <gtest/gtest.h>

using namespace mirume;

// ---- TKeySearcher ----

TEST(KeySearcher, KeysInQuickSuccessionBuildOneSearchText)
{
    // One key press: the clock reading at that moment, the key, whether KeyPress should take it,
    // and the search text afterwards.
    struct TStep
    {
        std::uint64_t atMs;
        char32_t key;
        bool taken;
        std::string text;
    };
    struct Case
    {
        const char *why;
        std::vector<TStep> steps;
    };
    // The pause is counted from the last key that was taken and must exceed 2000 ms: 2000 - 0
    // still continues the text, 4001 - 2000 = 2001 starts afresh. A refused key at 1500 leaves the
    // count at 0, so 2500 is already too late. Keys 8, 13 and 127 are Backspace, Enter and DEL.
    const Case cases[] = {
        {"a and b within 2 s, then c 3 s later starts afresh",
         {{1000, 'a', true, "a"}, {2500, 'b', true, "ab"}, {5500, 'c', true, "c"}}},
        {"exactly 2000 ms is not yet a pause", {{0, 'a', true, "a"}, {2000, 'b', true, "ab"}, {4001, 'c', true, "c"}}},
        {"Backspace removes the last character, also on an empty text",
         {{0, 'a', true, "a"}, {10, 'b', true, "ab"}, {20, 8, true, "a"}, {30, 8, true, ""}, {40, 8, true, ""}}},
        {"space, control and non-ASCII keys are not taken",
         {{0, 'a', true, "a"}, {10, ' ', false, "a"}, {20, 13, false, "a"}, {30, U'あ', false, "a"},
          {40, '~', true, "a~"}, {50, '!', true, "a~!"}}},
        {"DEL empties the text", {{0, 'a', true, "a"}, {10, 127, true, ""}, {20, 'b', true, "b"}}},
        {"a pause empties the text even before a key that is not taken",
         {{0, 'a', true, "a"}, {2500, ' ', false, ""}}},
        {"a key that is not taken does not extend the pause",
         {{0, 'a', true, "a"}, {1500, ' ', false, "a"}, {2500, 'b', true, "b"}}},
        {"a clock that went backwards starts afresh", {{5000, 'a', true, "a"}, {4000, 'b', true, "b"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        std::uint64_t now = 0;
        // The searcher asks this function for the time. It reads now by reference, so the test
        // moves the clock by assignment and never waits.
        TKeySearcher searcher([&now] { return now; });
        for (const TStep &step : c.steps) {
            SCOPED_TRACE(step.atMs);
            // Has to be set before KeyPress, which reads the clock.
            now = step.atMs;
            EXPECT_EQ(searcher.KeyPress(step.key), step.taken);
            EXPECT_EQ(searcher.SearchText(), step.text);
        }
    }
}

TEST(KeySearcher, ResetForgetsTheTextAndTheTime)
{
    std::uint64_t now = 0;
    TKeySearcher searcher([&now] { return now; });
    searcher.KeyPress('a');
    searcher.Reset();
    EXPECT_EQ(searcher.SearchText(), "");
    // From here the two keys are 1000 ms apart, so they join, and nothing of the "a" typed before
    // Reset comes back.
    now = 10'000;
    searcher.KeyPress('b');
    now = 11'000;
    searcher.KeyPress('c');
    EXPECT_EQ(searcher.SearchText(), "bc");
}

TEST(QuotedExcerpt, AMessageQuotesAtMostALineOfItsText)
{
    // max counts characters, not bytes: three of あいうえお are nine bytes in UTF-8. The "…" is added
    // on top of the limit, and only when something was left out.
    struct Case { const char *why; std::string text; std::size_t max; std::string quoted; };
    const Case cases[] = {
        {"a short text as it is", "**献立", 40, "**献立"},
        {"the first line only", "**名前\r\n" + std::string(1 << 20, 'x'), 40, "**名前…"},
        {"cut after whole characters", "あいうえお", 3, "あいう…"},
        {"exactly the limit is not cut", "abc", 3, "abc"},
        {"empty", "", 40, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(QuotedExcerpt(c.text, c.max), c.quoted);
    }
}

