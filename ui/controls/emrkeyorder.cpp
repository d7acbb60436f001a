// own
#include "ui/controls/emrkeyorder.h"

// Qt
#include <QApplication>
#include <QWidget>

namespace mirume {

// Moves the focus to another control of the owner when a chosen key is pressed. The listener hands
// a press to KeyEvent, which checks the key and the window before Move walks the focus chain; the
// result decides whether the key is swallowed. FPressedKeys links a press to its later release.
TEMRKeyOrder::TEMRKeyOrder(QWidget *owner)
    : QObject(owner)
    , FOwner(owner)
{
    TKeyBoardHook::TSubscriber s;
    s.OnKey = [this](const TKeyBoardHook::TKeyMessage &m) {
        if (m.Press)
            return KeyEvent(m.Key, m.Modifiers);
        if (FPressedKeys.erase(m.Key) > 0)
            return true;
        return false;
    };
    FSubscription = TKeyBoardHook::TSubscription(std::move(s));
}

bool TEMRKeyOrder::SameKey(int a, int b)
{
    auto norm = [](int k) { return k == Qt::Key_Enter ? int(Qt::Key_Return) : k; };
    // -1 matches nothing, not even another -1, so an unset key stays without effect.
    return a != -1 && b != -1 && norm(a) == norm(b);
}

bool TEMRKeyOrder::IsActive() const
{
    return FEnabled && FOwner && FOwner->isVisible() && FOwner->window()->isActiveWindow()
        && !TKeyBoardHook::IsComposing();
}

bool TEMRKeyOrder::KeyEvent(int key, Qt::KeyboardModifiers flags)
{
    Q_UNUSED(flags);
    const bool next = SameKey(key, FSuccKey);
    // If both properties hold the same key, forward wins.
    const bool previous = !next && SameKey(key, FPrevKey);
    if ((!next && !previous) || !IsActive())
        return false;
    const TMoveResult result = Move(next);
    // Nothing is recorded here, so both the press and its release go on to the focused control.
    if (result == TMoveResult::NoCandidate)
        return false;
    FPressedKeys.insert(key);
    return result == TMoveResult::Moved;
}

bool TEMRKeyOrder::MovePrevious()
{
    return Move(false) == TMoveResult::Moved;
}

bool TEMRKeyOrder::MoveNext()
{
    return Move(true) == TMoveResult::Moved;
}

TEMRKeyOrder::TMoveResult TEMRKeyOrder::Move(bool forward)
{
    QWidget *source = QApplication::focusWidget();
    if (!FOwner || source == nullptr || !FOwner->isAncestorOf(source))
        return TMoveResult::NoCandidate;
    // The focus chain is a ring over the whole window; a bound guards against a chain
    // that a half-built window left open.
    int guard = 10000;
    // Coming back to the source ends the walk, so an owner with a single usable field yields
    // NoCandidate.
    for (QWidget *w = forward ? source->nextInFocusChain() : source->previousInFocusChain();
         w != nullptr && w != source && guard-- > 0;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        const bool candidate = FOwner->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)
            && w->isEnabled() && w->isVisible() && w->focusProxy() == nullptr;
        if (!candidate)
            continue;
        TMoveFocusAction action = TMoveFocusAction::maSetFocus;
        if (FOnMoveFocus)
            FOnMoveFocus(this, source, w, action);
        if (action == TMoveFocusAction::maCancel)
            return TMoveResult::Cancelled;
        // maThrowNext matches neither test, so the loop goes on and offers the next candidate to
        // the handler.
        if (action == TMoveFocusAction::maSetFocus) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return TMoveResult::Moved;
        }
    }
    return TMoveResult::NoCandidate;
}

} // namespace mirume
