// ui/dateedit/monthcalendarex.h — the month calendar of the date entry's drop-down.
#pragma once

// Qt
#include <QCalendarWidget>

namespace mirume {

// A month page in Japanese: weeks from Sunday, no week numbers, nothing before the first
// day of 明治 (such a date cannot be entered anyway).
class TMonthCalendarEx : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit TMonthCalendarEx(QWidget *parent = nullptr);

    // Moves page and selection by whole years, keeping the month (29 February → 28th).
    void ShiftYears(int years);
};

} // namespace mirume
