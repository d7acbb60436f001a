// own
#include "ui/controls/emrfuncbuttons.h"
#include "ui/controls/emrdbllinebutton.h"

// Qt
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

// std
#include <algorithm>

namespace mirume {

namespace {

// Builds a row of twelve buttons and sends mouse clicks and function keys down one path to the
// signals. A key message passes KeyPressed, then PressKey, which posts a click to the button; that
// click and a mouse click meet in HandleClick, which calls the virtual ButtonClick. The caption
// and enable methods look a button up through the virtual ButtonAt, so a subclass can serve a
// further index, and an unknown index gives null and is ignored.
constexpr Qt::KeyboardModifiers ModifierKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

TEMRFuncButtons::TEMRFuncButtons(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < ButtonCount; ++i)
        FButtons[i] = MakeButton(i, QString());
    // During this constructor the virtual FirstLine, UpdateAllEnabled and ButtonAt resolve to this
    // class, so a subclass has to apply its own versions in its own constructor.
    RefreshFirstLines();
    UpdateAllEnabled();

    TKeyBoardHook::TSubscriber s;
    s.OnKey = [this](const TKeyBoardHook::TKeyMessage &m) { return KeyPressed(m); };
    // The handler holds a bare this. The subscription is the last member declared, so it is
    // destroyed before the fields the handler reads.
    FSubscription = TKeyBoardHook::TSubscription(std::move(s));
}

TEMRFuncButtons::~TEMRFuncButtons() = default;

// The index is captured by value, so a button reports the same index for life. The subclass index
// -1 may be passed too. The bar is the Qt parent and deletes the button.
TEMRDblLineButton *TEMRFuncButtons::MakeButton(int index, const QString &firstLine)
{
    auto *b = new TEMRDblLineButton(this);
    b->setFocusPolicy(Qt::NoFocus);
    QFont small = font();
    small.setPointSize(7);
    b->setFont(small);
    b->SetFontColor(QColor(128, 128, 0));
    b->SetFont2(font());
    b->SetCaption(firstLine);
    connect(b, &QAbstractButton::clicked, this, [this, index] { HandleClick(index); });
    connect(b, &TEMRDefaultButton::OnMouseEnter, this, [this, index] { ButtonEnter(index); });
    connect(b, &TEMRDefaultButton::OnMouseLeave, this, [this, index] { ButtonExit(index); });
    return b;
}

// With an empty prefix, index 0 gives "F1" and index 11 gives "F12".
QString TEMRFuncButtons::FirstLine(int index) const
{
    return FBtnPrefix + QStringLiteral("F") + QString::number(index + 1);
}

void TEMRFuncButtons::RefreshFirstLines()
{
    for (int i = 0; i < ButtonCount; ++i)
        FButtons[i]->SetCaption(FirstLine(i));
}

void TEMRFuncButtons::SetBtnPrefix(const QString &prefix)
{
    FBtnPrefix = prefix;
    RefreshFirstLines();
}

void TEMRFuncButtons::SetSpaceWidth(int pixels)
{
    FSpaceWidth = std::max(0, pixels);
    LayoutButtons();
}

void TEMRFuncButtons::SetDisableIfEmpty(bool on)
{
    FDisableIfEmpty = on;
    UpdateAllEnabled();
}

TEMRDblLineButton *TEMRFuncButtons::Button(int index) const
{
    return ButtonAt(index);
}

TEMRDblLineButton *TEMRFuncButtons::ButtonAt(int index) const
{
    if (index < 0 || index >= ButtonCount)
        return nullptr;
    return FButtons[index];
}

void TEMRFuncButtons::LayoutRow(const std::vector<TEMRDblLineButton *> &buttons, const std::vector<int> &gapsAfter)
{
    const int n = int(buttons.size());
    // Also keeps the division by n below from dividing by zero.
    if (n == 0)
        return;
    // Example: twelve buttons, two gaps of 5 and a width of 639 leave 629, so each is 52 and
    // leftover is 5; the first five buttons get 53 pixels, the others 52. A bar narrower than its
    // gaps gives widths of 0, not negative ones.
    const int shared = std::max(0, width() - int(gapsAfter.size()) * FSpaceWidth);
    const int each = shared / n;
    const int leftover = shared % n;
    int x = 0;
    for (int i = 0; i < n; ++i) {
        const int w = each + (i < leftover ? 1 : 0);
        buttons[i]->setGeometry(x, 0, w, height());
        x += w;
        if (std::find(gapsAfter.begin(), gapsAfter.end(), i) != gapsAfter.end())
            x += FSpaceWidth;
    }
}

void TEMRFuncButtons::LayoutButtons()
{
    // The gaps follow positions in the row, here F4 and F8; a row with a button put in front needs
    // shifted positions.
    LayoutRow({FButtons.begin(), FButtons.end()}, {3, 7});
}

void TEMRFuncButtons::UpdateAllEnabled()
{
    for (int i = 0; i < ButtonCount; ++i)
        UpdateEnabled(i);
}

// With FDisableIfEmpty off this enables the button whatever its caption, undoing an earlier
// SetButtonEnabled(false).
void TEMRFuncButtons::UpdateEnabled(int index)
{
    // The bar's own enabled state reaches the buttons through Qt's parent rule.
    if (TEMRDblLineButton *b = ButtonAt(index))
        b->setEnabled(!FDisableIfEmpty || !b->Caption2().isEmpty());
}

QString TEMRFuncButtons::GetCaption(int index) const
{
    TEMRDblLineButton *b = ButtonAt(index);
    return b ? b->Caption2() : QString();
}

void TEMRFuncButtons::SetCaption(int index, const QString &text)
{
    if (TEMRDblLineButton *b = ButtonAt(index)) {
        b->SetCaption2(text);
        // Runs even when the text is the same as before, so SetButtonEnabled must come after
        // SetCaption to last.
        UpdateEnabled(index);
    }
}

bool TEMRFuncButtons::GetButtonEnabled(int index) const
{
    TEMRDblLineButton *b = ButtonAt(index);
    return b != nullptr && b->isEnabled();
}

void TEMRFuncButtons::SetButtonEnabled(int index, bool enabled)
{
    if (TEMRDblLineButton *b = ButtonAt(index))
        b->setEnabled(enabled);
}

bool TEMRFuncButtons::ModifiersMatch(TFunctionExtendState state, Qt::KeyboardModifiers modifiers)
{
    // Other modifiers, such as the keypad flag, are masked out, and the rest must match exactly:
    // Shift+Ctrl does not satisfy fesShift.
    const Qt::KeyboardModifiers held = modifiers & ModifierKeys;
    switch (state) {
    case TFunctionExtendState::fesNone:
        return held == Qt::NoModifier;
    case TFunctionExtendState::fesShift:
        return held == Qt::ShiftModifier;
    case TFunctionExtendState::fesAlt:
        return held == Qt::AltModifier;
    case TFunctionExtendState::fesCtrl:
        return held == Qt::ControlModifier;
    case TFunctionExtendState::fesUnlimit:
        return true;
    }
    return false;
}

std::optional<int> TEMRFuncButtons::KeyToIndex(int key) const
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return key - Qt::Key_F1;
    return std::nullopt;
}

bool TEMRFuncButtons::PressKey(int key)
{
    const std::optional<int> index = KeyToIndex(key);
    if (!index || !GetButtonEnabled(*index))
        return false;
    TEMRDblLineButton *b = ButtonAt(*index);
    // The button is the context object, so a click still waiting when the button is deleted is
    // dropped. click() does nothing if the button was disabled in the meantime.
    QMetaObject::invokeMethod(b, [b] { b->click(); }, Qt::QueuedConnection);
    return true;
}

namespace {

// The focused widget asks for the key before any shortcut, as an open cell editor does for
// Esc (which cancels the edit there, not the window).
bool FocusWantsKey(const TKeyBoardHook::TKeyMessage &message)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus == nullptr)
        return false;
    QKeyEvent probe(QEvent::ShortcutOverride, message.Key, message.Modifiers);
    probe.ignore();
    QApplication::sendEvent(focus, &probe);
    return probe.isAccepted();
}

} // namespace

bool TEMRFuncButtons::KeyPressed(const TKeyBoardHook::TKeyMessage &message)
{
    if (!message.Press || FKeyboardIgnored || !isEnabled() || !isVisible() || !window()->isActiveWindow()
        || TKeyBoardHook::IsComposing())
        return false;
    if (!KeyToIndex(message.Key) || !ModifiersMatch(FExtendState, message.Modifiers))
        return false;
    if (FocusWantsKey(message))
        return false;
    return PressKey(message.Key);
}

void TEMRFuncButtons::HandleClick(int index)
{
    // A handler that opens a dialog runs an event loop, in which a second posted click
    // may arrive; it is dropped rather than run inside the first.
    if (FInClick)
        return;
    // One flag serves the whole bar: while the handler of F5 runs, a click on F6 is dropped too.
    // It must be reset on an exception as well, or the bar would ignore later clicks. It is
    // written after the handler returns, so the bar must still exist then.
    FInClick = true;
    try {
        ButtonClick(index);
    } catch (...) {
        FInClick = false;
        throw;
    }
    FInClick = false;
}

void TEMRFuncButtons::ButtonClick(int index)
{
    // Keeps the subclass index -1 out of OnClick.
    if (index >= 0 && index < ButtonCount)
        emit OnClick(index);
}

void TEMRFuncButtons::ButtonEnter(int index)
{
    if (index >= 0)
        emit OnEnter(index);
}

void TEMRFuncButtons::ButtonExit(int index)
{
    if (index >= 0)
        emit OnExit(index);
}

QSize TEMRFuncButtons::sizeHint() const
{
    const QSize button = FButtons[0]->sizeHint();
    // With the default gap of 5 this asks for 12 * 48 + 10 = 586 pixels.
    return {ButtonCount * 48 + 2 * FSpaceWidth, std::max(33, button.height())};
}

void TEMRFuncButtons::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutButtons();
}

void TEMRFuncButtons::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Starts at -1 to reach a subclass's ESC button; in this class ButtonAt(-1) is null and is
        // passed over.
        for (int i = -1; i < ButtonCount; ++i)
            if (TEMRDblLineButton *b = ButtonAt(i)) {
                QFont small = font();
                small.setPointSize(7);
                b->setFont(small);
                b->SetFont2(font());
            }
        updateGeometry();
    }
}

} // namespace mirume
