// own
#include "ui/dateedit/datecombo.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dateedit/eracombo.h"
#include "ui/dateedit/inplacecalendar.h"

// lower layers
#include "core/exceptions.h"
#include "core/jpdateentry.h"

// Qt
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

// std
#include <cmath>

namespace mirume {

namespace {

// Day number 0, so 2 is 1 January 1900. Both conversions below count whole days from here and must
// share it.
const QDate DayZero(1899, 12, 30);

QDate ToQDate(double dayNumber)
{
    return DayZero.addDays(qint64(DateOf(dayNumber)));
}

double FromQDate(const QDate &date)
{
    return double(DayZero.daysTo(date));
}

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TDateCombo::TDateCombo(QWidget *parent)
    : QLineEdit(parent)
    , FToday([] { return Today(); })
{
    // Digits only: the input method stays off.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhDigitsOnly);
    FDigits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);

    FButton = new QToolButton(this);
    // The button must not take the focus: the box would lose it on a click and read half-typed
    // digits.
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setCursor(Qt::ArrowCursor);
    FButton->setArrowType(Qt::DownArrow);
    FButton->setAutoRaise(false);
    // Keeps the text clear of the button, which lies inside the line edit.
    setTextMargins(0, 0, ButtonWidth, 0);
    connect(FButton, &QToolButton::clicked, this, [this] {
        if (IsDroppedDown())
            CloseUp();
        else
            DropDown();
    });

    FDropDown = new TInplaceCalendar(this);
    connect(FDropDown, &TInplaceCalendar::DateChosen, this, &TDateCombo::CalendarChosen);
    connect(FDropDown, &TInplaceCalendar::Closed, this, [this] {
        // The window is watched only while the calendar is open; DropDown installs the filter
        // again.
        if (FWatchedWindow)
            FWatchedWindow->removeEventFilter(this);
        FWatchedWindow = nullptr;
    });
}

TDateCombo::~TDateCombo()
{
    // The drop-down would report its closing to a half-destroyed box otherwise.
    FDropDown->disconnect(this);
    delete FDropDown;
    if (FWatchedWindow)
        FWatchedWindow->removeEventFilter(this);
}

double TDateCombo::TodayDate() const
{
    return DateOf(FToday());
}

QString TDateCombo::DisplayText() const
{
    if (FCalendar.IsNull())
        return {};
    return TwoDigits(FCalendar.EraYear()) + QStringLiteral("年") + TwoDigits(FCalendar.Month()) + QStringLiteral("月")
        + TwoDigits(FCalendar.Day()) + QStringLiteral("日");
}

// Era year 55, month 4, day 3 give "550403". CommitTyped compares the text with this form to see
// whether anything was typed.
QString TDateCombo::EditText() const
{
    if (FCalendar.IsNull())
        return {};
    return TwoDigits(FCalendar.EraYear()) + TwoDigits(FCalendar.Month()) + TwoDigits(FCalendar.Day());
}

void TDateCombo::ShowText()
{
    if (FEditing) {
        // The validator admits digits only, so it is off while the text is replaced, and it stays
        // off for the display form with its 年, 月 and 日.
        setValidator(nullptr);
        const QString digits = EditText();
        // The limit is set before the text because QLineEdit cuts a text to its maximum length. An
        // era year of 100 needs seven digits, "1000403", so six is only the minimum.
        setMaxLength(std::max<int>(6, int(digits.size())));
        setText(digits);
        setValidator(FDigits);
        selectAll();
    } else {
        setValidator(nullptr);
        setMaxLength(32767);
        setText(DisplayText());
    }
}

void TDateCombo::SetDate(double date)
{
    if (date != NullDate) {
        // NaN and infinities are refused here, before any of the date arithmetic.
        if (!std::isfinite(date))
            throw EConvertError::InvalidDate();
        date = DateOf(date);
        DecodeDate(date);   // throws for years outside 1..9999 before anything changes
    }
    StoreDate(date);
    ShowText();
}

// The way by which each new date enters the box, whether set, typed, picked or given by an era.
// The era combo is brought in line before OnChangeDate, so listeners find both in agreement, and
// SetEra is silent, so it does not lead back into ChangeEra. Storing the same date emits nothing.
void TDateCombo::StoreDate(double date)
{
    const double before = FCalendar.Date();
    FCalendar.SetDate(date);
    if (FEraCombo)
        FEraCombo->SetEra(FCalendar.IsNull() ? 0 : FCalendar.Era());
    if (before != FCalendar.Date())
        emit OnChangeDate();
}

void TDateCombo::ChangeEra(int era)
{
    const std::optional<double> date = TJpDateEntry::ChangeEra(era, FCalendar.Date(), TodayDate());
    if (!date)
        return;
    StoreDate(*date);
    ShowText();
}

bool TDateCombo::IsDroppedDown() const
{
    return FDropDown->isVisible();
}

void TDateCombo::DropDown()
{
    if (IsDroppedDown())
        return;
    // The focus comes first: focusInEvent may give an empty box the first day of the shown era,
    // and the calendar then opens on that page instead of today's.
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    // The drop-down follows its box: it closes when the box's window is hidden.
    FWatchedWindow = window();
    FWatchedWindow->installEventFilter(this);
    FDropDown->Popup(this, ToQDate(FCalendar.IsNull() ? TodayDate() : FCalendar.Date()));
}

void TDateCombo::CloseUp()
{
    if (IsDroppedDown())
        FDropDown->hide();
}

// Stores the day as any other change, then takes the focus back so that typing can go on.
void TDateCombo::CalendarChosen(const QDate &date)
{
    StoreDate(FromQDate(date));
    ShowText();
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
}

bool TDateCombo::eventFilter(QObject *watched, QEvent *event)
{
    // The popup is a window of its own and would stay behind if the box's window moved.
    if (watched == FWatchedWindow && (event->type() == QEvent::Hide || event->type() == QEvent::Move))
        CloseUp();
    return QLineEdit::eventFilter(watched, event);
}

void TDateCombo::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Back from the drop-down, a context menu or another application: still editing.
    if (FEditing)
        return;
    FEditing = true;
    // An empty box beside a chosen era starts from that era's first day. This counts as a change
    // and emits OnChangeDate.
    if (FCalendar.IsNull() && FEraCombo && FEraCombo->Era() != 0)
        StoreDate(*TJpCalendar::EraFirstDay(FEraCombo->Era()));
    ShowText();
    // Remembered for the mouse press that follows this focus change; focus by keyboard leaves the
    // next click normal.
    FSelectOnPress = event->reason() == Qt::MouseFocusReason;
}

void TDateCombo::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The box is still being edited when a popup or another window takes the focus, so nothing is
    // read and FEditing stays set.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    CloseUp();
    // Cleared before the text is read, so that ShowText puts up the display form, both on success
    // and on refusal.
    FEditing = false;
    if (FSkipRead) {
        FSkipRead = false;
        ShowText();
        return;
    }
    ReadTypedDigits();
}

void TDateCombo::mousePressEvent(QMouseEvent *event)
{
    // The click that brought the focus keeps the whole text selected, ready to be typed over.
    if (FSelectOnPress) {
        // The press is not passed on, since QLineEdit would place the cursor and drop the
        // selection. The flag holds for one press only.
        FSelectOnPress = false;
        selectAll();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

bool TDateCombo::ReadTypedDigits()
{
    const int eraShown = FEraCombo ? FEraCombo->Era() : 0;
    const TDateEntryResult typed =
        TJpDateEntry::ReadTypedDigits(text().toStdString(), FCalendar.Date(), eraShown, TodayDate());
    if (!typed.Date) {
        // The held date is shown again at once, while the message follows later through the event
        // queue.
        ShowText();
        Refuse(QString::fromStdString(typed.Message), typed.Refocus);
        return false;
    }
    StoreDate(*typed.Date);
    ShowText();
    return true;
}

bool TDateCombo::CommitTyped()
{
    // Untouched text counts as valid, so an empty box holding no date returns true without the
    // refusal that reading an empty text brings.
    if (!FEditing || text() == EditText())
        return true;
    return ReadTypedDigits();
}

void TDateCombo::Refuse(const QString &message, bool refocus)
{
    QPointer<TDateCombo> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, message, refocus] {
            TMessageDisplay::Show(self ? self->window() : nullptr, TMessageDisplay::TKind::Error, message);
            // A modal message lets other events run, so the box may be destroyed or hidden by the
            // time it is closed.
            if (self && refocus && self->isVisible())
                self->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void TDateCombo::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Nothing, and no beep; the window's Enter order has had its chance already.
        event->accept();
        return;
    case Qt::Key_Space:
        if (IsDroppedDown())
            CloseUp();
        else
            DropDown();
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape is used up only when it closes the calendar; otherwise it takes the normal route.
        if (IsDroppedDown()) {
            CloseUp();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Backspace:
        if (text().isEmpty()) {
            // Set before the signal, because a listener moving the focus runs focusOutEvent inside
            // the emit. That clears the flag and skips reading the empty text, which would be
            // refused. A flag still set afterwards means the focus stayed.
            FSkipRead = true;
            emit BackToEra();
            if (FSkipRead) {
                // Nobody took the focus: stay, showing the held date again.
                FSkipRead = false;
                ShowText();
            }
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void TDateCombo::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // With a frame of 2, a box of 100 by 24 puts the button at x 81, y 2, 17 wide and 20 high.
    FButton->setGeometry(width() - ButtonWidth - frame, frame, ButtonWidth, height() - 2 * frame);
}

} // namespace mirume
