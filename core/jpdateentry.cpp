// own
#include "core/jpdateentry.h"
#include "core/datenum.h"
#include "core/exceptions.h"
#include "core/jpcalendar.h"

namespace mirume {

namespace {

// The caller guarantees two ASCII digits at from.
int TwoDigitsAt(std::string_view digits, std::size_t from)
{
    return (digits[from] - '0') * 10 + (digits[from + 1] - '0');
}

} // namespace

double TJpDateEntry::FirstEnterableDay()
{
    return *TJpCalendar::EraFirstDay(1);
}

TDateEntryResult TJpDateEntry::ReadTypedDigits(std::string_view typed, double held, int eraShown, double today)
{
    TDateEntryResult result;
    if (typed.empty()) {
        result.Message = "入力した値は日付に変換できません。再度入力してください。";
        result.Refocus = true;
        return result;
    }
    for (const char c : typed) {
        if (c < '0' || c > '9') {
            result.Message = EConvertError::NotInteger(std::string(typed)).Message();
            return result;
        }
    }
    // "70503" becomes "070503", year 7, May 3rd. Seven digits stay as they are: "1230405" is year
    // 123, April 5th.
    std::string digits(typed);
    if (digits.size() % 2 == 1 && digits.size() < 6)
        digits.insert(digits.begin(), '0');

    const TYmd now = DecodeDate(today);
    const int day = TwoDigitsAt(digits, digits.size() - 2);
    std::string_view rest(digits.data(), digits.size() - 2);
    int month = now.Month;
    if (rest.size() >= 2) {
        month = TwoDigitsAt(rest, rest.size() - 2);
        rest.remove_suffix(2);
    }
    double date = NullDate;
    try {
        // No year was typed: "403", padded to "0403", is April 3rd of today's calendar year.
        if (rest.empty()) {
            date = EncodeDate(now.Year, month, day);
        } else {
            const TJpCalendar heldCalendar(held);
            // A held date before 明治 keeps era 0, so the typed year is then a calendar year;
            // eraShown and today's era count only when no date is held.
            int era = heldCalendar.IsNull() ? 0 : heldCalendar.Era();
            if (era == 0 && heldCalendar.IsNull())
                era = eraShown != 0 ? eraShown : TJpCalendar::EraOf(today);
            // More digits than any era year has would overflow before the calendar refuses them.
            if (rest.size() > 4)
                throw EConvertError::InvalidDate();
            int eraYear = 0;
            for (const char c : rest)
                eraYear = eraYear * 10 + (c - '0');
            date = TJpCalendar::EraDateToDate(era, eraYear, month, day);
        }
    } catch (const Exception &e) {
        result.Message = e.Message();
        return result;
    }
    // An existing date can still be too early: 明治 year 1, January 1st lies before the era's first
    // day in September.
    if (date < FirstEnterableDay()) {
        result.Message = "明治元年以前の日付は入力できません。";
        result.Refocus = true;
        return result;
    }
    result.Date = date;
    return result;
}

std::optional<double> TJpDateEntry::ChangeEra(int era, double held, double today)
{
    const std::optional<double> first = TJpCalendar::EraFirstDay(era);
    if (!first)
        return std::nullopt;
    const TJpCalendar from(TJpCalendar(held).IsNull() ? today : held);
    // A date already in the era comes back unchanged except for its time of day.
    if (from.Era() == era)
        return from.Date();
    // The calendar year the same era year has in the new era, needed only to test the day: 昭和55
    // taken to 平成 gives 55 + 1989 - 1 = 2043.
    const int year = from.EraYear() + TJpCalendar::Eras()[static_cast<std::size_t>(era - 1)].FirstDay.Year - 1;
    // February 29th may not exist in the new year: 昭和59 is the leap year 1984, but 平成59 is 2047,
    // so the 28th is used.
    int day = from.Day();
    if (!IsValidDate(year, from.Month(), day))
        day = 28;
    try {
        const double candidate = TJpCalendar::EraDateToDate(era, from.EraYear(), from.Month(), day);
        const std::optional<double> next = TJpCalendar::EraNextFirstDay(era);
        // 平成 keeps counting past its end (平成55 is 2043), as dates were entered before
        // 令和; such a date is then shown in its own era.
        const bool unbounded = !next || era >= 4;
        // 昭和20 taken to 大正 would be 1931, after that era's end, so the first day of 大正 is returned
        // instead.
        if (candidate >= *first && (unbounded || candidate < *next))
            return candidate;
    } catch (const EConvertError &) {
        // a year beyond the calendar: the era's first day it is
    }
    return *first;
}

} // namespace mirume
