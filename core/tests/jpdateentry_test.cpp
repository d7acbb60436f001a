// The date box's reading of typed digits and its era switch, without the box.

// own
#include "core/jpdateentry.h"

// lower layers
#include "core/datenum.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

// Checks two functions of TJpDateEntry with tables of cases: one turns typed digits into a date or
// a refusal, the other moves a held date into another era. Both tests pass the current day in as
// an argument, fixed at 2024-06-15, so the results do not depend on the clock. Each row runs under
// a SCOPED_TRACE with its reason, so a failure names the case that broke.
TEST(JpDateEntry, TypedDigitsAreReadFromTheRight)
{
    const double today = EncodeDate(2024, 6, 15);
    const double showa55 = EncodeDate(1980, 4, 3);
    struct Case
    {
        const char *why;
        const char *typed;
        double held;
        int eraShown;
        double expected;      // NullDate: refused
        const char *message;  // part of the refusal
        bool refocus;
    };
    const Case cases[] = {
        {"six digits in the held date's era", "550403", showa55, 0, showa55, "", false},
        {"the held era counts, not today's", "640107", showa55, 0, EncodeDate(1989, 1, 7), "", false},
        {"four digits: month and day of this year", "0403", showa55, 0, EncodeDate(2024, 4, 3), "", false},
        {"two digits: a day of this month", "20", showa55, 0, EncodeDate(2024, 6, 20), "", false},
        {"one digit gets its leading zero", "5", showa55, 0, EncodeDate(2024, 6, 5), "", false},
        {"three digits are month and day", "403", showa55, 0, EncodeDate(2024, 4, 3), "", false},
        {"an empty box counts in the era combo's era", "020101", NullDate, 4, EncodeDate(1990, 1, 1), "", false},
        {"without either, in today's era", "020101", NullDate, 0, EncodeDate(2020, 1, 1), "", false},
        {"平成 counts past its end", "550101", EncodeDate(1990, 1, 1), 0, EncodeDate(2043, 1, 1), "", false},
        {"an empty text is refused and keeps the focus", "", showa55, 0, NullDate, "日付に変換できません", true},
        {"a letter is no digit", "55a403", showa55, 0, NullDate, "整数値ではありません", false},
        {"a day that does not exist", "550231", showa55, 0, NullDate, "日付", false},
        {"month 13", "551301", showa55, 0, NullDate, "日付", false},
        {"more digits than an era year has", "12345670403", showa55, 0, NullDate, "日付", false},
        {"before the first day of 明治", "010101", EncodeDate(1868, 10, 1), 0, NullDate, "明治元年以前", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // A six-digit text is era year, month, day, and the era comes from the held date, then the
        // combo, then today. With a held date in 昭和, 55 gives 1925 + 55 = 1980; with one in 平成 the
        // same 55 gives 1988 + 55 = 2043.
        const TDateEntryResult result = TJpDateEntry::ReadTypedDigits(c.typed, c.held, c.eraShown, today);
        if (c.expected == NullDate) {
            EXPECT_FALSE(result.Date.has_value());
            EXPECT_NE(result.Message.find(c.message), std::string::npos) << result.Message;
            EXPECT_EQ(result.Refocus, c.refocus);
        } else {
            // A fatal check, because dereferencing an empty optional below would be undefined.
            ASSERT_TRUE(result.Date.has_value()) << result.Message;
            EXPECT_EQ(*result.Date, c.expected);
            EXPECT_EQ(result.Message, "");
        }
    }
}

TEST(JpDateEntry, ChangingTheEraKeepsTheEraDateWhenItLiesInTheEra)
{
    const double today = EncodeDate(2024, 6, 15);
    struct Case { const char *why; int era; double held; std::optional<double> expected; };
    const Case cases[] = {
        {"昭和55 becomes 平成55, which 平成 still counts", 4, EncodeDate(1980, 4, 3), EncodeDate(2043, 4, 3)},
        {"平成2 becomes 昭和2", 3, EncodeDate(1990, 1, 1), EncodeDate(1927, 1, 1)},
        {"昭和64 lies beyond 大正's end: its first day", 2, EncodeDate(1989, 1, 7), EncodeDate(1912, 7, 30)},
        {"令和6 becomes 明治6", 1, EncodeDate(2024, 6, 15), EncodeDate(1873, 6, 15)},
        {"the same era keeps the date", 3, EncodeDate(1980, 4, 3), EncodeDate(1980, 4, 3)},
        {"an empty box starts from today", 4, NullDate, EncodeDate(1994, 6, 15)},
        {"29 February becomes the 28th where the year has none", 4, EncodeDate(2020, 2, 29), EncodeDate(1990, 2, 28)},
        {"an unknown era changes nothing", 9, EncodeDate(1980, 4, 3), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The era year is carried over, not the calendar year: 2020-02-29 is 令和2, which becomes
        // 平成2, 1990, where the day drops to 28. An empty optional means no change, so it must stay
        // distinct from a date. The fixed today matters just for the empty box: 令和6 becomes 平成6,
        // 1994.
        EXPECT_EQ(TJpDateEntry::ChangeEra(c.era, c.held, today), c.expected);
    }
}

} // namespace
} // namespace mirume
