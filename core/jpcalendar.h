// core/jpcalendar.h — one date seen through the Japanese eras: era, era year, month and day,
// and ages from a birthday.
#pragma once

// own
#include "core/datenum.h"

// std
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mirume {

struct TEraInfo
{
    int Era;                 // 1 明治 … 5 令和
    const char *Name;        // UTF-8
    char Letter;             // M, T, S, H, R
    TYmd FirstDay;
    double FirstDayNumber;
};

class TJpCalendar
{
public:
    static constexpr int UnknownEra = 0;   // dates before 1868-09-08

    explicit TJpCalendar(double date = NullDate) : FDate(date) {}

public: // the era table
    // Every era in order, first days ascending; 令和 has no end.
    static std::span<const TEraInfo> Eras();
    // The last era whose first day is not after date (its time of day ignored); 0 before 明治.
    static int EraOf(double date);
    // "明治" … "令和"; "不明" for any other number.
    static std::string EraName(int era);
    static std::optional<double> EraFirstDay(int era);
    // The day the era ended on, exclusive; nothing for the last era or an unknown number.
    static std::optional<double> EraNextFirstDay(int era);
    // The day number of an era date; era 0 takes eraYear as the calendar year. EConvertError
    // for a day that does not exist or an era number outside 0..5. The date may lie outside
    // the era (平成55 is 2043), as the date entry expects.
    static double EraDateToDate(int era, int eraYear, int month, int day);

public: // queries of the held date
    // Without the time of day; the null date unchanged.
    double Date() const;
    bool IsNull() const { return FDate == NullDate; }
    int Era() const;
    int EraYear() const;
    int Month() const;
    int Day() const;
    std::string EraName() const { return EraName(Era()); }
    // The date as forms write it: era name, era year with 元 for the first year, month and day
    // without leading zeros ("令和元年5月1日", "昭和64年1月7日"); 不明 and the calendar year before 明治.
    std::string EraDateText() const;
    // Whole years from the held birthday to date: the year difference, one less while date's
    // month and day come before the birthday's.
    int YearsOld(double date) const;
    // Years as a real: whole years plus the part of the current birthday year that has
    // passed at dateTime (its time of day included).
    double ExactAge(double dateTime) const;
    // The age in ten-thousandths of a year with the part of the year counted in calendar months:
    // whole months since the birthday's monthly anniversary plus the passed part of the current
    // month, over 12, so that six months old is 0.5 on the day it is reached. Cut rather than
    // rounded: an age is reached on its day, never in the last minutes of the day before.
    std::int64_t ExactAgeTenThousandths(double dateTime) const;

public: // commands
    void SetDate(double date) { FDate = date; }
    void SetEraDate(int era, int eraYear, int month, int day) { FDate = EraDateToDate(era, eraYear, month, day); }

private:
    struct TAgeParts
    {
        int Years;
        double Fraction;   // of the current birthday year, 0 on the birthday itself
    };
    TAgeParts AgeParts(double dateTime) const;

    double FDate;
};

} // namespace mirume
