// core/jpdateentry.h — what the Japanese date box makes of typed digits and of a change of
// era, without a widget: the box shows the result or the refusal.
#pragma once

// std
#include <optional>
#include <string>
#include <string_view>

namespace mirume {

// A typed date: the day number, or the refusal with the message the box shows.
struct TDateEntryResult
{
    std::optional<double> Date;
    std::string Message;     // UTF-8, empty when accepted
    bool Refocus = false;    // the focus goes back to the box (an empty box, a date before 明治)
};

class TJpDateEntry
{
public:
    // Reads digits from the right: day, month (else today's month), era year (else today's
    // calendar year, without era). The era year counts in the era of held, else in eraShown
    // (the era combo's, 0 for none), else in today's era. Digits of odd length below six get a
    // leading 0 ("5" is the 5th, "403" April 3rd). Refused: an empty text, anything but ASCII
    // digits, a day that does not exist, a date before the first day of 明治.
    static TDateEntryResult ReadTypedDigits(std::string_view typed, double held, int eraShown, double today);

    // The same era year, month and day in another era when that date lies in it (平成 and 令和
    // have no upper bound, as dates were entered in 平成 after its end), else the era's first
    // day. An empty held date (NullDate) starts from today. Nothing for an unknown era.
    static std::optional<double> ChangeEra(int era, double held, double today);

    // The first day of 明治: nothing earlier can be entered.
    static double FirstEnterableDay();
};

} // namespace mirume
