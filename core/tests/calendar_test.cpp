// Day-number dates and the Japanese calendar: eras, era dates and ages.

// own
#include "core/datenum.h"
#include "core/exceptions.h"
#include "core/jpcalendar.h"

// std
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace mirume {
namespace {

// Pins down dates held as day numbers and then the era calendar that rests on them. A day number
// counts whole days from 1899-12-30 and carries the time of day as its fraction, so EncodeDate,
// DecodeDate and DateOf are checked first and the later tests use EncodeDate to build their inputs
// and expectations. The tests share no state. The table-driven ones walk local rows of literal
// results and name the current row through SCOPED_TRACE, so one failing row is identified without
// hiding the rows after it.
TEST(DayNumbers, EncodeAndDecodeTheProlepticGregorianCalendar)
{
    struct Case { const char *why; TYmd ymd; double day; };
    const Case cases[] = {
        {"day zero", {1899, 12, 30}, 0},
        {"the day before day zero", {1899, 12, 29}, -1},
        {"1900 is no leap year", {1900, 3, 1}, 61},
        {"2000 is one", {2000, 2, 29}, 36585},
        {"first day of 令和", {2019, 5, 1}, 43586},
        {"first day of 明治", {1868, 9, 8}, -11435},
        {"first supported day", {1, 1, 1}, -693593},
        {"last supported day", {9999, 12, 31}, 2958465},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EncodeDate(c.ymd.Year, c.ymd.Month, c.ymd.Day), c.day);
        EXPECT_EQ(DecodeDate(c.day), c.ymd);
        // The fraction points away from zero on both sides: -1 - 0.75 = -1.75 is still 1899-12-29,
        // while -1 + 0.75 = -0.25 would fall on day zero. The last row also shows that the upper
        // limit applies to the whole day, since 2958465.75 must still decode.
        EXPECT_EQ(DecodeDate(c.day + (c.day < 0 ? -0.75 : 0.75)), c.ymd) << "the time of day keeps the day";
    }
}

TEST(DayNumbers, BeforeDayZeroTheIntegerPartIsTheDay)
{
    struct Case { const char *why; double value; TYmd ymd; double date; };
    const Case cases[] = {
        {"-1.25 is 1899-12-29 06:00", -1.25, {1899, 12, 29}, -1},
        {"the null date is day zero at noon", NullDate, {1899, 12, 30}, 0},
        {"after day zero nothing special", 1.75, {1899, 12, 31}, 1},
        {"a late time of day", 43586.99, {2019, 5, 1}, 43586},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DecodeDate(c.value), c.ymd);
        EXPECT_EQ(DateOf(c.value), c.date);
        // Negative zero compares equal to 0, so the equality check above cannot see it. Truncating
        // a value such as -0.5 produces it, and only the sign bit tells the two apart.
        if (c.date == 0) {
            EXPECT_FALSE(std::signbit(DateOf(c.value))) << "no negative zero";
        }
    }
}

// Covers the calendar limits from both directions: parts that form no day, and numbers that lie
// outside the supported years.
TEST(DayNumbers, DaysThatDoNotExistAreConversionErrors)
{
    struct Case { int year, month, day; };
    const Case cases[] = {{2021, 2, 29}, {1900, 2, 29}, {2021, 4, 31}, {2021, 13, 1}, {2021, 0, 1},
                          {2021, 1, 0}, {0, 1, 1}, {10000, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        EXPECT_FALSE(IsValidDate(c.year, c.month, c.day));
        EXPECT_THROW(EncodeDate(c.year, c.month, c.day), EConvertError);
    }
    // The first two values lie one day outside the range -693593 to 2958465. NaN needs its own
    // case because every ordered comparison with it is false, so a check that only asks whether
    // the value is too small or too large would let it through.
    for (double day : {-693594.0, 2958466.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(day);
        EXPECT_THROW(DecodeDate(day), EConvertError);
        EXPECT_THROW(FormatShortDate(day), EConvertError);
    }
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    // 2100 is divisible by 100 but not by 400, so it is a common year, unlike 2000. A month that
    // does not exist yields 0 days here instead of an exception.
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2021, 13), 0);
}

TEST(DayNumbers, ShortDatesAreYearSlashMonthSlashDay)
{
    EXPECT_EQ(FormatShortDate(43586), "2019/05/01");
    EXPECT_EQ(FormatShortDate(-1.25), "1899/12/29");
    EXPECT_EQ(FormatShortDate(-693593), "0001/01/01");

    struct Case { const char *text; double day; };
    // Parsing is looser than formatting: month and day may have one digit, and blanks or tabs
    // around the date are ignored.
    const Case accepted[] = {{"2019/05/01", 43586}, {"2019/5/1", 43586}, {" 2019/5/1\t", 43586}, {"1899/12/29", -1}};
    for (const Case &c : accepted) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseShortDate(c.text), c.day);
    }
    // The year needs four digits, and month and day take at most two ASCII digits, so full-width
    // digits and 005 are refused. The last text has a day too large for a 32-bit integer and must
    // fail as a conversion error like the others.
    for (const char *text : {"", "2019-05-01", "19/05/01", "2019/02/29", "2019/5/1x", "2019/005/01", "2019/5",
                             "0000/01/01", "２０１９/5/1", "2019/5/99999999999"}) {
        SCOPED_TRACE(text);
        // Caught by hand instead of with EXPECT_THROW because the message is examined too: it has
        // to quote the rejected text unchanged between single quotes, even when that text is
        // empty.
        try {
            ParseShortDate(text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError &e) {
            EXPECT_NE(e.Message().find(std::string("'") + text + "'"), std::string::npos) << e.Message();
        }
    }
}

TEST(DayNumbers, TodayIsTheDateOfNow)
{
    // Today is read before the clock, so a midnight between the two calls can only make the second
    // value one day later, never earlier.
    const double today = Today();
    const double now = NowDateTime();
    EXPECT_EQ(DateOf(today), today);
    EXPECT_TRUE(DateOf(now) == today || DateOf(now) == today + 1) << "unless midnight passed between the calls";
    EXPECT_GT(today, 43586) << "a date of this era";
}

TEST(JpCalendar, EraTableStartsEachEraOnItsFirstDay)
{
    struct Case { int era; const char *name; char letter; double firstDay; };
    const Case cases[] = {
        {1, "明治", 'M', -11435}, {2, "大正", 'T', 4595}, {3, "昭和", 'S', 9856},
        {4, "平成", 'H', 32516}, {5, "令和", 'R', 43586},
    };
    // An assertion that ends the test, because the loop below indexes Eras() with positions taken
    // from this table.
    ASSERT_EQ(TJpCalendar::Eras().size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case &c = cases[k];
        const TEraInfo &info = TJpCalendar::Eras()[k];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info.Era, c.era);
        EXPECT_STREQ(info.Name, c.name);
        EXPECT_EQ(info.Letter, c.letter);
        EXPECT_EQ(info.FirstDayNumber, c.firstDay);
        // The table holds an era's first day both as year, month, day and as a number; encoding
        // the first form shows that the two agree.
        EXPECT_EQ(EncodeDate(info.FirstDay.Year, info.FirstDay.Month, info.FirstDay.Day), c.firstDay);
        EXPECT_EQ(TJpCalendar::EraName(c.era), c.name);
        EXPECT_EQ(TJpCalendar::EraFirstDay(c.era), c.firstDay);
        // The next era's first day is the exclusive end of this one, so the expected value comes
        // from the following row. The last row has none and is checked after the loop.
        if (k + 1 < std::size(cases)) {
            EXPECT_EQ(TJpCalendar::EraNextFirstDay(c.era), cases[k + 1].firstDay);
        }
    }
    EXPECT_EQ(TJpCalendar::EraNextFirstDay(5), std::nullopt) << "令和 has no end";
    // 0 is the era number of dates before 明治, 6 is one past the table and -1 is negative; the
    // lookups answer these without throwing or indexing outside the table.
    for (int unknown : {0, 6, -1}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(TJpCalendar::EraName(unknown), "不明");
        EXPECT_EQ(TJpCalendar::EraFirstDay(unknown), std::nullopt);
        EXPECT_EQ(TJpCalendar::EraNextFirstDay(unknown), std::nullopt);
    }
}

// An era changes on its exact first day, but the era year follows the calendar year: year - first
// year + 1. So 1989-01-07 is 昭和 1989 - 1926 + 1 = 64, the next day is 平成1, and 令和2 begins on
// 2020-01-01, not on 1 May. Before 明治 the era is 0 and the calendar year stands in for the era
// year.
TEST(JpCalendar, ADateBelongsToTheLastEraStartedByThen)
{
    struct Case { const char *why; double date; int era, eraYear, month, day; const char *name, *text; };
    const Case cases[] = {
        {"the day before 明治", EncodeDate(1868, 9, 7), 0, 1868, 9, 7, "不明", "不明1868年9月7日"},
        {"明治1", EncodeDate(1868, 9, 8), 1, 1, 9, 8, "明治", "明治元年9月8日"},
        {"the first day of 明治 at noon, a negative day number", -11435.5, 1, 1, 9, 8, "明治", "明治元年9月8日"},
        {"明治45, last day", EncodeDate(1912, 7, 29), 1, 45, 7, 29, "明治", "明治45年7月29日"},
        {"大正1", EncodeDate(1912, 7, 30), 2, 1, 7, 30, "大正", "大正元年7月30日"},
        {"大正15, last day", EncodeDate(1926, 12, 24), 2, 15, 12, 24, "大正", "大正15年12月24日"},
        {"昭和1", EncodeDate(1926, 12, 25), 3, 1, 12, 25, "昭和", "昭和元年12月25日"},
        {"昭和64, last day", EncodeDate(1989, 1, 7), 3, 64, 1, 7, "昭和", "昭和64年1月7日"},
        {"平成1", EncodeDate(1989, 1, 8), 4, 1, 1, 8, "平成", "平成元年1月8日"},
        {"still 平成1 at the year's end", EncodeDate(1989, 12, 31), 4, 1, 12, 31, "平成", "平成元年12月31日"},
        {"平成31, last day, late in the day", EncodeDate(2019, 4, 30) + 0.99, 4, 31, 4, 30, "平成", "平成31年4月30日"},
        {"令和1", EncodeDate(2019, 5, 1), 5, 1, 5, 1, "令和", "令和元年5月1日"},
        {"令和2", EncodeDate(2020, 1, 1), 5, 2, 1, 1, "令和", "令和2年1月1日"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TJpCalendar calendar(c.date);
        EXPECT_EQ(calendar.Era(), c.era);
        EXPECT_EQ(TJpCalendar::EraOf(c.date), c.era);
        EXPECT_EQ(calendar.EraYear(), c.eraYear);
        EXPECT_EQ(calendar.Month(), c.month);
        EXPECT_EQ(calendar.Day(), c.day);
        EXPECT_EQ(calendar.EraName(), c.name);
        EXPECT_EQ(calendar.EraDateText(), c.text);   // the first year of an era is 元年 on forms
    }
}

TEST(JpCalendar, DateDropsTheTimeOfDayButKeepsTheNullDate)
{
    TJpCalendar calendar;
    EXPECT_TRUE(calendar.IsNull());
    // The null date carries a time of day, and that is what separates it from the real day zero.
    // Cutting it as SetDate cuts other values would turn "no date" into 1899-12-30.
    EXPECT_EQ(calendar.Date(), NullDate);
    calendar.SetDate(43586.75);
    EXPECT_FALSE(calendar.IsNull());
    EXPECT_EQ(calendar.Date(), 43586);
    calendar.SetDate(-1.25);
    EXPECT_EQ(calendar.Date(), -1);
}

TEST(JpCalendar, EraDatesConvertBackToDays)
{
    struct Case { const char *why; int era, eraYear, month, day; double date; };
    // The calendar year is the era's first year + era year - 1, with no check against the era's
    // end: 平成55 is 1989 + 54 = 2043 and 大正20 is 1912 + 19 = 1931, a date that EraOf would place in
    // 昭和.
    const Case cases[] = {
        {"昭和55年4月3日", 3, 55, 4, 3, EncodeDate(1980, 4, 3)},
        {"平成 keeps counting past its end", 4, 55, 4, 3, EncodeDate(2043, 4, 3)},
        {"大正20 lies after 大正 ended", 2, 20, 5, 5, EncodeDate(1931, 5, 5)},
        {"令和1年5月1日", 5, 1, 5, 1, 43586},
        {"era 0 takes the calendar year", 0, 1850, 1, 1, EncodeDate(1850, 1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TJpCalendar calendar;
        calendar.SetEraDate(c.era, c.eraYear, c.month, c.day);
        EXPECT_EQ(calendar.Date(), c.date);
        EXPECT_EQ(TJpCalendar::EraDateToDate(c.era, c.eraYear, c.month, c.day), c.date);
    }

    struct Bad { const char *why; int era, eraYear, month, day; };
    // Day and month are judged in the converted year: 平成3 is 1991, a common year, so its 29
    // February is refused. The last row would overflow a 32-bit int when added to 1989, so it has
    // to be rejected without relying on that sum.
    const Bad bad[] = {
        {"30 February", 4, 2, 2, 30},
        {"month 13", 4, 1, 13, 1},
        {"day 32", 3, 55, 1, 32},
        {"29 February of a common year", 4, 3, 2, 29},
        {"an unknown era", 9, 1, 1, 1},
        {"an era year far out of range", 4, 2147483647, 1, 1},
    };
    for (const Bad &c : bad) {
        SCOPED_TRACE(c.why);
        // Starts from a known date so that a failed SetEraDate can be shown to leave it alone; the
        // conversion must succeed before the member is changed.
        TJpCalendar calendar(43586);
        EXPECT_THROW(calendar.SetEraDate(c.era, c.eraYear, c.month, c.day), EConvertError);
        EXPECT_EQ(calendar.Date(), 43586) << "the held date stays";
    }
}

// The result is the difference of the years, less one while the birthday is still ahead in the
// year of the given date. A day before birth therefore gives 0 - 1 = -1, not 0, and someone born
// on 29 February completes a common year on 1 March.
TEST(JpCalendar, YearsOldCountsCompletedBirthdays)
{
    struct Case { const char *why; TYmd birthday, at; int years; };
    const Case cases[] = {
        {"the day before the birthday", {1980, 4, 3}, {2020, 4, 2}, 39},
        {"on the birthday", {1980, 4, 3}, {2020, 4, 3}, 40},
        {"born 29 February, on 28 February of a common year", {2000, 2, 29}, {2001, 2, 28}, 0},
        {"born 29 February, on 1 March of a common year", {2000, 2, 29}, {2001, 3, 1}, 1},
        {"born 29 February, on 29 February", {2000, 2, 29}, {2004, 2, 29}, 4},
        {"a day before birth", {1980, 4, 3}, {1980, 4, 2}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TJpCalendar calendar(EncodeDate(c.birthday.Year, c.birthday.Month, c.birthday.Day));
        // Half a day is added to show that the time of day has no influence on completed years.
        EXPECT_EQ(calendar.YearsOld(EncodeDate(c.at.Year, c.at.Month, c.at.Day) + 0.5), c.years);
    }
}

TEST(JpCalendar, ExactAgeAddsThePassedPartOfTheBirthdayYear)
{
    struct Case { const char *why; TYmd birthday; double at; double age; };
    // The fraction is the days since the last birthday over the days from that birthday to the
    // next. From 2010-03-01 to 2010-09-01 is 184 days of 365. In the last row the birthday is
    // 1899-01-01, day -363; plain subtraction from -1.25 gives 361.75, but 06:00 on 29 December is
    // 362.25 days later, so day and time must be separated first.
    const Case cases[] = {
        {"born 2000-03-01, at 2010-09-01", {2000, 3, 1}, EncodeDate(2010, 9, 1), 10 + 184.0 / 365},
        {"the time of day counts", {2000, 3, 1}, EncodeDate(2010, 9, 1) + 0.5, 10 + 184.5 / 365},
        {"on the birthday the age is whole whatever the time", {1980, 4, 3}, EncodeDate(2020, 4, 3) + 0.75, 40},
        {"born 29 February: the next anniversary is 1 March", {2000, 2, 29}, EncodeDate(2001, 2, 28), 365.0 / 366},
        {"born 29 February, on 29 February", {2000, 2, 29}, EncodeDate(2004, 2, 29) + 0.5, 4},
        {"1900 is a common year though divisible by 4", {1896, 2, 29}, EncodeDate(1900, 2, 28), 3 + 364.0 / 365},
        {"before day zero the fraction still counts forwards", {1890, 1, 1}, -1.25, 9 + 362.25 / 365},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TJpCalendar calendar(EncodeDate(c.birthday.Year, c.birthday.Month, c.birthday.Day));
        // Fractions such as 184/365 have no exact binary form, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(calendar.ExactAge(c.at), c.age, 1e-12);
    }
}

TEST(JpCalendar, ExactAgeInTenThousandthsCountsCalendarMonthsAndIsCutSoAnAgeIsReachedOnItsDay)
{
    constexpr double minute = 1.0 / 1440;
    struct Case { const char *why; TYmd birthday; double at; std::int64_t age; };
    // The value is (years + (months + days / length of the running month) / 12) * 10000, rounded
    // down. Five months and 30 of 31 days give 5.9677 / 12 = 0.49731, hence 4973. Ten minutes
    // before the 18th birthday is about 179999.8, which rounding would lift to 180000. Rounding
    // down also makes a minute before birth -1, where truncation would give 0. From 31 January,
    // one month is complete at the start of 1 March: 1 / 12 gives 833.
    const Case cases[] = {
        {"23:59 on the day before the 18th birthday", {2008, 6, 15}, EncodeDate(2026, 6, 15) - minute, 179999},
        {"23:50 on that day, which rounding counted as 18", {2008, 6, 15}, EncodeDate(2026, 6, 15) - 10 * minute,
         179999},
        {"00:00 on the 18th birthday", {2008, 6, 15}, EncodeDate(2026, 6, 15), 180000},
        {"late on the birthday it is still whole", {2008, 6, 15}, EncodeDate(2026, 6, 15) + 1439 * minute, 180000},
        {"six calendar months on is half a year, whatever the days", {2000, 3, 1}, EncodeDate(2010, 9, 1), 105000},
        {"5 months 30 days: (5 + 30/31) / 12 stays below the 6-month band", {2026, 7, 3}, EncodeDate(2027, 1, 2), 4973},
        {"6 months on the day", {2026, 7, 3}, EncodeDate(2027, 1, 3), 5000},
        {"8 months 30 days stays below the 9-month band", {2026, 4, 3}, EncodeDate(2027, 1, 2), 7473},
        {"9 months on the day", {2026, 4, 3}, EncodeDate(2027, 1, 3), 7500},
        {"born on the 31st: a month without that day ends on its last day", {2026, 1, 31}, EncodeDate(2026, 3, 1), 833},
        {"born 29 February, the day before 1 March of a common year", {2000, 2, 29}, EncodeDate(2001, 3, 1) - minute,
         9999},
        {"before birth the age stays below zero", {2008, 6, 15}, EncodeDate(2008, 6, 15) - minute, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TJpCalendar calendar(EncodeDate(c.birthday.Year, c.birthday.Month, c.birthday.Day));
        EXPECT_EQ(calendar.ExactAgeTenThousandths(c.at), c.age);
    }
}

} // namespace
} // namespace mirume
