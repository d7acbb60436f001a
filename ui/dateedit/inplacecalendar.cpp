// own
#include "ui/dateedit/inplacecalendar.h"
#include "ui/dateedit/monthcalendarex.h"

// Qt
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirume {

namespace {

// Held down, the year buttons step every 250 ms.
constexpr int RepeatMs = 250;

} // namespace

// Puts the year buttons above the month calendar. A clicked day and an activated one both end in
// Choose.
TInplaceCalendar::TInplaceCalendar(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(2, 2, 2, 2);
    frame->setSpacing(2);
    auto *buttons = new QHBoxLayout();
    FYearBack = new QToolButton(this);
    FYearBack->setText(QStringLiteral("«前年"));
    FYearForward = new QToolButton(this);
    FYearForward->setText(QStringLiteral("翌年»"));
    for (QToolButton *b : {FYearBack, FYearForward}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(RepeatMs);
        b->setAutoRepeatInterval(RepeatMs);
        // The buttons never take the focus, so the keyboard stays with the calendar after a year
        // step.
        b->setFocusPolicy(Qt::NoFocus);
    }
    buttons->addWidget(FYearBack);
    buttons->addStretch();
    buttons->addWidget(FYearForward);
    frame->addLayout(buttons);
    FCalendar = new TMonthCalendarEx(this);
    frame->addWidget(FCalendar);
    setAutoFillBackground(true);

    connect(FYearBack, &QToolButton::clicked, this, [this] { FCalendar->ShiftYears(-1); });
    connect(FYearForward, &QToolButton::clicked, this, [this] { FCalendar->ShiftYears(1); });
    connect(FCalendar, &QCalendarWidget::clicked, this, &TInplaceCalendar::Choose);
    connect(FCalendar, &QCalendarWidget::activated, this, &TInplaceCalendar::Choose);
    // Space toggles the drop-down in the box; inside the calendar it must do the same.
    for (QWidget *w : FCalendar->findChildren<QWidget *>())
        w->installEventFilter(this);
    // findChildren returns descendants only, so the calendar itself, which gets the focus in
    // Popup, needs the filter as well.
    FCalendar->installEventFilter(this);
}

void TInplaceCalendar::Popup(QWidget *anchor, const QDate &date)
{
    FCalendar->setSelectedDate(date);
    // The page is set separately, so a month browsed to earlier does not stay on show.
    FCalendar->setCurrentPage(date.year(), date.month());
    // Must come before the placing below, which reads width() and height().
    adjustSize();
    // For an anchor 100 wide and a popup 240 wide the offset is -140, which brings the right edges
    // together.
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() - width(), anchor->height()));
    QRect g(below, size());
    if (QScreen *screen = anchor->screen()) {
        const QRect s = screen->availableGeometry();
        // With no room below, the popup goes above the anchor, its last row one pixel over the
        // anchor's top. The right edge is checked last, so it wins over the left one on a screen
        // narrower than the popup.
        if (g.bottom() > s.bottom())
            g.moveBottom(anchor->mapToGlobal(QPoint(0, 0)).y() - 1);
        if (g.left() < s.left())
            g.moveLeft(s.left());
        if (g.right() > s.right())
            g.moveRight(s.right());
    }
    move(g.topLeft());
    show();
    FCalendar->setFocus(Qt::PopupFocusReason);
}

void TInplaceCalendar::Choose(const QDate &date)
{
    // Hiding a visible popup runs hideEvent at once, so listeners get Closed before DateChosen.
    hide();
    emit DateChosen(date);
}

bool TInplaceCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TInplaceCalendar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Emitted for every hide, whether by a choice, a key or Qt closing the popup on a click
    // outside.
    emit Closed();
}

} // namespace mirume
