// core/datenum.h — dates as day numbers: days since 1899-12-30 (day 0) as double, the time
// of day as the fraction. -0.5 is the null date: no date set.
#pragma once

// std
#include <string>
#include <string_view>

namespace mirume {

constexpr double NullDate = -0.5;

struct TYmd
{
    int Year = 0, Month = 0, Day = 0;
    friend bool operator==(const TYmd &, const TYmd &) = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
// EConvertError::InvalidDate for a day that does not exist (30 February), years 1..9999.
double EncodeDate(int year, int month, int day);
// Before 1899-12-30 the integer part is the day and the fraction the time of day, so
// -1.25 is 1899-12-29 06:00. EConvertError::InvalidDate outside years 1..9999.
TYmd DecodeDate(double dayNumber);
// Whole day of a date-time: the integer part, so -1.25 gives -1 (1899-12-29).
double DateOf(double dayNumber);
// Today in local time, as a day number without time; NowDateTime with the time of day.
double Today();
double NowDateTime();
// "yyyy/mm/dd"; EConvertError::InvalidDate outside years 1..9999.
std::string FormatShortDate(double dayNumber);
// "yyyy/mm/dd" (also "yyyy/m/d"), blanks around allowed; EConvertError naming the text for
// anything else or a day that does not exist.
double ParseShortDate(std::string_view text);

} // namespace mirume
