// own
#include "core/jpcalendar.h"
#include "core/exceptions.h"

// std
#include <algorithm>
#include <cmath>

namespace mirume {

namespace {

// The day numbers are those of the first days; the calendar test checks them against EncodeDate.
constexpr TEraInfo EraTable[] = {
    {1, "明治", 'M', {1868, 9, 8}, -11435},
    {2, "大正", 'T', {1912, 7, 30}, 4595},
    {3, "昭和", 'S', {1926, 12, 25}, 9856},
    {4, "平成", 'H', {1989, 1, 8}, 32516},
    {5, "令和", 'R', {2019, 5, 1}, 43586},
};

constexpr int EraCount = static_cast<int>(std::size(EraTable));

const TEraInfo *InfoOf(int era)
{
    return era >= 1 && era <= EraCount ? &EraTable[era - 1] : nullptr;
}

// A date-time as one number of days that grows with time also before day 0, where the
// fraction of a day number counts forwards from the (negative) day: -1.25 is -1 + 0.25.
double Linear(double dateTime)
{
    const double day = std::trunc(dateTime);
    return day + std::fabs(dateTime - day);
}

// The birthday's monthly anniversary: months after its month in a year (0 = the yearly
// anniversary, 12 the next one). A day the month does not have (29 February of a common year,
// 31 April) becomes the first of the next month, as an age is reached when that day would end.
// Years beyond 1..9999 can occur for far-off dates and are counted the same way.
double MonthAnniversary(const TYmd &birthday, int year, int months)
{
    int month = birthday.Month + months, day = birthday.Day;
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    // Whole 400-year cycles have the same length, so a year is brought into range by them.
    constexpr double cycleDays = 146097;
    int shift = 0;
    while (year < 1) { year += 400; --shift; }
    while (year > 9999) { year -= 400; ++shift; }
    if (day > DaysInMonth(year, month)) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return EncodeDate(year, month, day) + shift * cycleDays;
}

double Anniversary(const TYmd &birthday, int year)
{
    return MonthAnniversary(birthday, year, 0);
}

} // namespace

std::span<const TEraInfo> TJpCalendar::Eras() { return EraTable; }

int TJpCalendar::EraOf(double date)
{
    const double day = DateOf(date);
    int era = UnknownEra;
    for (const TEraInfo &info : EraTable)
        if (info.FirstDayNumber <= day) era = info.Era;
    return era;
}

std::string TJpCalendar::EraName(int era)
{
    const TEraInfo *info = InfoOf(era);
    return info ? info->Name : "不明";
}

std::optional<double> TJpCalendar::EraFirstDay(int era)
{
    const TEraInfo *info = InfoOf(era);
    if (!info) return std::nullopt;
    return info->FirstDayNumber;
}

std::optional<double> TJpCalendar::EraNextFirstDay(int era)
{
    if (!InfoOf(era) || era == EraCount) return std::nullopt;
    return EraTable[era].FirstDayNumber;
}

double TJpCalendar::EraDateToDate(int era, int eraYear, int month, int day)
{
    if (era == UnknownEra) return EncodeDate(eraYear, month, day);
    const TEraInfo *info = InfoOf(era);
    if (!info) throw EConvertError("元号の番号 " + std::to_string(era) + " は不明です。");
    // Beyond ±9999 the sum could overflow int; EncodeDate rejects such years anyway.
    if (eraYear < -10000 || eraYear > 10000) throw EConvertError::InvalidDate();
    return EncodeDate(eraYear + info->FirstDay.Year - 1, month, day);
}

double TJpCalendar::Date() const
{
    return IsNull() ? FDate : DateOf(FDate);
}

int TJpCalendar::Era() const { return EraOf(FDate); }

int TJpCalendar::EraYear() const
{
    const int year = DecodeDate(FDate).Year;
    const TEraInfo *info = InfoOf(Era());
    return info ? year - info->FirstDay.Year + 1 : year;
}

std::string TJpCalendar::EraDateText() const
{
    const int year = EraYear();
    const std::string yearText = year == 1 && InfoOf(Era()) ? "元" : std::to_string(year);
    return EraName() + yearText + "年" + std::to_string(Month()) + "月" + std::to_string(Day()) + "日";
}

int TJpCalendar::Month() const { return DecodeDate(FDate).Month; }

int TJpCalendar::Day() const { return DecodeDate(FDate).Day; }

int TJpCalendar::YearsOld(double date) const
{
    const TYmd birthday = DecodeDate(FDate);
    const TYmd at = DecodeDate(date);
    int years = at.Year - birthday.Year;
    if (at.Month < birthday.Month || (at.Month == birthday.Month && at.Day < birthday.Day)) --years;
    return years;
}

TJpCalendar::TAgeParts TJpCalendar::AgeParts(double dateTime) const
{
    const TYmd birthday = DecodeDate(FDate);
    const TYmd at = DecodeDate(dateTime);
    const int years = YearsOld(dateTime);
    if (at.Month == birthday.Month && at.Day == birthday.Day) return {years, 0};
    const double last = Anniversary(birthday, birthday.Year + years);
    const double next = Anniversary(birthday, birthday.Year + years + 1);
    return {years, (Linear(dateTime) - last) / (next - last)};
}

double TJpCalendar::ExactAge(double dateTime) const
{
    const TAgeParts age = AgeParts(dateTime);
    return age.Years + age.Fraction;
}

std::int64_t TJpCalendar::ExactAgeTenThousandths(double dateTime) const
{
    const TAgeParts age = AgeParts(dateTime);
    if (age.Fraction == 0) return static_cast<std::int64_t>(age.Years) * 10000;   // the whole birthday
    const TYmd birthday = DecodeDate(FDate);
    const int year = birthday.Year + age.Years;
    const double at = Linear(dateTime);
    int months = 0;
    while (months < 11 && MonthAnniversary(birthday, year, months + 1) <= at) ++months;
    const double last = MonthAnniversary(birthday, year, months), next = MonthAnniversary(birthday, year, months + 1);
    const double fraction = (months + std::clamp((at - last) / (next - last), 0.0, 1.0)) / 12;
    // The fraction is below 1 before the birthday; the cut keeps it there.
    const auto part = static_cast<std::int64_t>(std::floor(fraction * 10000));
    return static_cast<std::int64_t>(age.Years) * 10000 + std::clamp<std::int64_t>(part, 0, 9999);
}

} // namespace mirume
