// own
#include "ui/dateedit/monthcalendarex.h"

// Qt
#include <QLocale>

// std
#include <algorithm>

namespace mirume {

TMonthCalendarEx::TMonthCalendarEx(QWidget *parent)
    : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setMinimumDate(QDate(1868, 9, 8));
    setMaximumDate(QDate(9999, 12, 31));
    // The original page is 155 x 154; a Qt calendar with its navigation bar needs more
    // room for the same content, so that size is a minimum only.
    const QSize hint = minimumSizeHint();
    setFixedSize(std::max(155, hint.width()), std::max(154, hint.height()));
}

void TMonthCalendarEx::ShiftYears(int years)
{
    const QDate moved = selectedDate().addYears(years);
    setSelectedDate(moved);
    setCurrentPage(moved.year(), moved.month());
}

} // namespace mirume
