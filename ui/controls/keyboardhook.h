// ui/controls/keyboardhook.h — the keyboard listener shared by the function-key bars, the
// Enter-key focus order and the command buttons.
#pragma once

// Qt
#include <QObject>

// std
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

namespace mirume {

// The widget that receives a key message first. Qt hands a key event to the window, then to
// this widget, then to its parents while nobody accepts it; an application filter sees every
// one of those deliveries, so only this one counts as "the key message". Every application
// key filter (function-key bars, help) uses it, so that their installation order decides.
QWidget *FirstKeyReceiver();

// One application event filter serves every subscriber of the thread. Each key message is
// offered once, before the focused control sees it, to the subscribers in the order they
// subscribed; the first that answers "handled" swallows it. The filter is installed with
// the first subscription and removed with the last.
class TKeyBoardHook : public QObject
{
    Q_OBJECT

public:
    struct TKeyMessage
    {
        int Key = 0;                         // Qt::Key
        Qt::KeyboardModifiers Modifiers;
        bool Press = true;                   // false for the release
        bool AutoRepeat = false;
    };
    // true = handled: the key goes no further.
    using TCallback = std::function<bool(const TKeyMessage &)>;
    struct TSubscriber
    {
        TCallback OnKey;       // every press and release
        TCallback OnKeyDown;   // the first press of a key; auto-repeats are left out
        TCallback OnKeyUp;     // the release
    };

    // Unsubscribes when destroyed; owned by the control that listens.
    class TSubscription
    {
    public:
        TSubscription() = default;
        explicit TSubscription(TSubscriber subscriber);
        TSubscription(TSubscription &&other) noexcept;
        TSubscription &operator=(TSubscription &&other) noexcept;
        TSubscription(const TSubscription &) = delete;
        TSubscription &operator=(const TSubscription &) = delete;
        ~TSubscription();

    private:
        std::uint64_t FId = 0;
    };

public: // queries
    // True while an input-method composition is open in the focused control: keys then
    // belong to the input method, not to the listeners.
    static bool IsComposing();
    static bool IsInstalled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TEntry
    {
        std::uint64_t Id;
        std::shared_ptr<TSubscriber> Subscriber;
    };

    TKeyBoardHook();
    static std::uint64_t Subscribe(TSubscriber subscriber);
    static void Unsubscribe(std::uint64_t id);
    static void RemoveIfUnused();
    bool Dispatch(const QKeyEvent &event);

    std::vector<TEntry> FEntries;
    std::uint64_t FNextId = 1;
    int FDispatchDepth = 0;
    bool FComposing = false;
};

} // namespace mirume
