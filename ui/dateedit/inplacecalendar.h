// ui/dateedit/inplacecalendar.h — the drop-down of the date box: a month calendar with
// buttons for a year back and forward.
#pragma once

// Qt
#include <QDate>
#include <QWidget>

class QToolButton;

namespace mirume {

class TMonthCalendarEx;

// A borderless popup: a click outside, Esc or Space closes it; a click on a day (or Enter)
// chooses that day and closes it.
class TInplaceCalendar : public QWidget
{
    Q_OBJECT

public:
    explicit TInplaceCalendar(QWidget *parent = nullptr);

    TMonthCalendarEx *Calendar() const { return FCalendar; }
    QToolButton *YearBackButton() const { return FYearBack; }
    QToolButton *YearForwardButton() const { return FYearForward; }

    // Shows the page of date below anchor, right edges aligned, kept on its screen.
    void Popup(QWidget *anchor, const QDate &date);

signals:
    void DateChosen(const QDate &date);
    void Closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Choose(const QDate &date);

    TMonthCalendarEx *FCalendar;
    QToolButton *FYearBack;
    QToolButton *FYearForward;
};

} // namespace mirume
