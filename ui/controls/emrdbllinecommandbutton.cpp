// own
#include "ui/controls/emrdbllinecommandbutton.h"

namespace mirume {

// Turns a press of the button's own key, reported by the keyboard hook, into a click. KeyPressed
// returns false for any key it does not take.
TEMRDblLineCommandButton::TEMRDblLineCommandButton(QWidget *parent)
    : TEMRDblLineButton(parent)
{
    TKeyBoardHook::TSubscriber s;
    s.OnKey = [this](const TKeyBoardHook::TKeyMessage &m) { return KeyPressed(m); };
    FSubscription = TKeyBoardHook::TSubscription(std::move(s));
}

bool TEMRDblLineCommandButton::KeyPressed(const TKeyBoardHook::TKeyMessage &message)
{
    constexpr Qt::KeyboardModifiers modifierKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (!message.Press || FVirtualKey == -1 || message.Key != FVirtualKey || (message.Modifiers & modifierKeys))
        return false;
    // While an input method is composing, the key belongs to the text being entered.
    if (!isEnabled() || !isVisible() || !window()->isActiveWindow() || TKeyBoardHook::IsComposing())
        return false;
    // Queued on this button, so the call is dropped if the button is destroyed first.
    QMetaObject::invokeMethod(this, [this] { click(); }, Qt::QueuedConnection);
    return true;
}

} // namespace mirume
