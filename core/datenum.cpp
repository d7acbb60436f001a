// own
#include "core/datenum.h"
#include "core/exceptions.h"

// std
#include <cmath>
#include <cstdio>
#include <ctime>

namespace mirume {

namespace {

// Converts between calendar dates and day numbers by way of a count of days from a March-based
// year zero. EncodeDate checks the date and subtracts DayZero from that count; DecodeDate checks
// the range, adds DayZero back and splits the count into year, month and day. The clock functions
// and the parser go through EncodeDate, and the formatter through DecodeDate, so the limits of
// years 1 to 9999 hold for them as well.
constexpr double FirstDay = -693593;    // 0001-01-01
constexpr double LastDay = 2958465;     // 9999-12-31

// Days from 0000-03-01 of the proleptic Gregorian calendar. Counting years from March puts
// the leap day last, so month lengths follow one fixed pattern.
constexpr long long DaysFromMarchZero(long long year, int month, int day)
{
    // January and February count as months 10 and 11 of the year before.
    if (month <= 2) --year;
    // Rounds down for negative years too, where plain division would round towards zero; an era is
    // 400 years or 146097 days.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const int shiftedMonth = month > 2 ? month - 3 : month + 9;
    // Five months from March have 153 days together. For 1 April shiftedMonth is 1, and (153 + 2)
    // / 5 = 31 are the days of March.
    const long long dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

// constexpr: other files' namespace-scope constants call EncodeDate during static initialisation.
constexpr long long DayZero = DaysFromMarchZero(1899, 12, 30);

TYmd FromMarchZero(long long days)
{
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. Day 1460 is the 29 February that ends year
    // 3: (1460 - 1) / 365 = 3, where 1460 / 365 would give 4.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverse of the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 157
    // / 153 = 1, April.
    const int shiftedMonth = static_cast<int>((5 * dayOfYear + 2) / 153);
    TYmd ymd;
    ymd.Day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    ymd.Month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    ymd.Year = static_cast<int>(yearOfEra + era * 400 + (ymd.Month <= 2 ? 1 : 0));
    return ymd;
}

EConvertError NotADate(std::string_view text)
{
    std::string message = "'";
    message.append(text).append("' は正しい日付ではありません。");
    return EConvertError(message);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads minDigits..maxDigits digits at text[pos]; -1 when there are fewer or more.
int ReadNumber(std::string_view text, std::size_t &pos, std::size_t minDigits, std::size_t maxDigits)
{
    const std::size_t start = pos;
    int value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // Surplus digits are passed over without being added, so a long run of them cannot
        // overflow value.
        if (pos - start < maxDigits) value = value * 10 + (text[pos] - '0');   // more digits fail below
        ++pos;
    }
    const std::size_t n = pos - start;
    return n >= minDigits && n <= maxDigits ? value : -1;
}

double FromLocalTime(const std::tm &local, double secondsOfDay)
{
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + secondsOfDay / 86400.0;
}

} // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // With 0 days, IsValidDate rejects every day of a month that does not exist.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

double EncodeDate(int year, int month, int day)
{
    if (!IsValidDate(year, month, day)) throw EConvertError::InvalidDate();
    return static_cast<double>(DaysFromMarchZero(year, month, day) - DayZero);
}

TYmd DecodeDate(double dayNumber)
{
    // Before day 0 the integer part is still the day (-1.25 is 1899-12-29, 06:00), so the
    // day is the truncated value, not the floor.
    const double day = std::trunc(dayNumber);
    // Written as a negation so that NaN, for which both comparisons are false, is refused too. It
    // must come before the cast, which is undefined for values that do not fit.
    if (!(day >= FirstDay && day <= LastDay)) throw EConvertError::InvalidDate();
    return FromMarchZero(static_cast<long long>(day) + DayZero);
}

double DateOf(double dayNumber)
{
    return std::trunc(dayNumber) + 0.0;   // + 0.0 turns -0 (from -0.5) into 0
}

double Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills a struct of this call, where localtime would use a buffer shared by all threads.
    localtime_r(&now, &local);
    return FromLocalTime(local, 0);
}

double NowDateTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
    return FromLocalTime(local, seconds);
}

std::string FormatShortDate(double dayNumber)
{
    // NullDate does not throw here: -0.5 truncates to day 0 and gives "1899/12/30".
    const TYmd ymd = DecodeDate(dayNumber);
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", ymd.Year, ymd.Month, ymd.Day);
    return text;
}

double ParseShortDate(std::string_view text)
{
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    std::size_t pos = 0;
    const int year = ReadNumber(t, pos, 4, 4);
    // The order matters: the bounds test guards the read of t[pos], and the increment then steps
    // over the slash.
    if (year < 0 || pos >= t.size() || t[pos++] != '/') throw NotADate(text);
    const int month = ReadNumber(t, pos, 1, 2);
    if (month < 0 || pos >= t.size() || t[pos++] != '/') throw NotADate(text);
    const int day = ReadNumber(t, pos, 1, 2);
    // Checked before EncodeDate, so that "2024/2/30" gives the error that quotes the text, not the
    // general one.
    if (day < 0 || pos != t.size() || !IsValidDate(year, month, day)) throw NotADate(text);
    return EncodeDate(year, month, day);
}

} // namespace mirume
