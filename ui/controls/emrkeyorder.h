// ui/controls/emrkeyorder.h — Enter moves to the next field, as the windows are driven by keyboard.
#pragma once

// own
#include "ui/controls/keyboardhook.h"

// Qt
#include <QObject>
#include <QPointer>

// std
#include <functional>
#include <set>

class QWidget;

namespace mirume {

enum class TMoveFocusAction { maSetFocus, maThrowNext, maCancel };

// Listens from creation to destruction. Acts only while its owner is shown in the active
// window, the key is SuccKey or PrevKey and no input-method composition is open; the
// candidates are the owner's descendants in tab order, starting after the focused control
// and wrapping around.
class TEMRKeyOrder : public QObject
{
    Q_OBJECT

public:
    // Action arrives as maSetFocus. maThrowNext proposes the next candidate; maCancel keeps
    // the focus where it is and lets the key reach the focused control (a memo's new line).
    using TMoveFocusEvent = std::function<void(TEMRKeyOrder *sender, QWidget *sourceFocus,
                                               QWidget *newFocus, TMoveFocusAction &action)>;

    explicit TEMRKeyOrder(QWidget *owner);

public: // properties
    // Qt key codes, -1 for none. Enter and the keypad's Enter count as one key.
    int PrevKey() const { return FPrevKey; }
    void SetPrevKey(int key) { FPrevKey = key; }
    int SuccKey() const { return FSuccKey; }
    void SetSuccKey(int key) { FSuccKey = key; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    void SetOnMoveFocus(TMoveFocusEvent handler) { FOnMoveFocus = std::move(handler); }

public: // commands
    // true when the key was taken (the focus moved)
    bool KeyEvent(int key, Qt::KeyboardModifiers flags);
    bool MovePrevious();
    bool MoveNext();

private:
    enum class TMoveResult { Moved, Cancelled, NoCandidate };

    bool IsActive() const;
    TMoveResult Move(bool forward);
    static bool SameKey(int a, int b);

    QPointer<QWidget> FOwner;
    int FPrevKey = -1;
    int FSuccKey = Qt::Key_Return;
    bool FEnabled = true;
    TMoveFocusEvent FOnMoveFocus;
    std::set<int> FPressedKeys;   // presses acted on, whose releases are swallowed too
    TKeyBoardHook::TSubscription FSubscription;
};

} // namespace mirume
