// own
#include "ui/controls/keyboardhook.h"
#include "ui/commandguard.h"

// Qt
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

// std
#include <utility>

namespace mirume {

namespace {

// Offers key messages to a list of subscribers through a single application event filter that
// exists only while it is needed. Subscribe creates the object behind Instance and hands out an
// id, which a TSubscription holds and gives back through Unsubscribe. eventFilter follows
// input-method composition and passes a key event bound for FirstKeyReceiver to Dispatch, whose
// answer decides whether Qt delivers it further. Instance is plain shared state, so all of this
// belongs on the GUI thread.
TKeyBoardHook *Instance = nullptr;

} // namespace

// The result is null when no window of the application is active; no delivery matches it then, and
// no subscriber is asked.
QWidget *FirstKeyReceiver()
{
    if (QWidget *grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

TKeyBoardHook::TSubscription::TSubscription(TSubscriber subscriber)
    : FId(TKeyBoardHook::Subscribe(std::move(subscriber)))
{
}

// Id 0 means "holds nothing", and real ids start at 1. Zeroing the source keeps its destructor
// from cancelling the subscription that has just moved here.
TKeyBoardHook::TSubscription::TSubscription(TSubscription &&other) noexcept
    : FId(std::exchange(other.FId, 0))
{
}

TKeyBoardHook::TSubscription &TKeyBoardHook::TSubscription::operator=(TSubscription &&other) noexcept
{
    if (this != &other) {
        // The incoming subscription is still registered at this point, so dropping the old one
        // does not tear the hook down in between.
        if (FId != 0)
            TKeyBoardHook::Unsubscribe(FId);
        FId = std::exchange(other.FId, 0);
    }
    return *this;
}

TKeyBoardHook::TSubscription::~TSubscription()
{
    if (FId != 0)
        TKeyBoardHook::Unsubscribe(FId);
}

TKeyBoardHook::TKeyBoardHook() = default;

bool TKeyBoardHook::IsComposing()
{
    return Instance != nullptr && Instance->FComposing;
}

bool TKeyBoardHook::IsInstalled()
{
    return Instance != nullptr;
}

std::uint64_t TKeyBoardHook::Subscribe(TSubscriber subscriber)
{
    if (Instance == nullptr) {
        Instance = new TKeyBoardHook();
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->installEventFilter(Instance);
    }
    const std::uint64_t id = Instance->FNextId++;
    Instance->FEntries.push_back({id, std::make_shared<TSubscriber>(std::move(subscriber))});
    return id;
}

void TKeyBoardHook::Unsubscribe(std::uint64_t id)
{
    if (Instance == nullptr)
        return;
    // Erasing here is allowed during a dispatch, because Dispatch walks its own list of ids and
    // not FEntries across callbacks.
    std::erase_if(Instance->FEntries, [id](const TEntry &e) { return e.Id == id; });
    RemoveIfUnused();
}

void TKeyBoardHook::RemoveIfUnused()
{
    // A callback may close the last listening window; the filter goes once dispatch is over.
    if (Instance == nullptr || !Instance->FEntries.empty() || Instance->FDispatchDepth > 0)
        return;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(Instance);
    // Instance is cleared before the object is deleted, so the pointer is never left dangling and
    // the next Subscribe starts afresh.
    delete std::exchange(Instance, nullptr);
}

bool TKeyBoardHook::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::InputMethod:
        // An empty preedit string means the composition was committed or cancelled. The event is
        // only observed and goes on to the control.
        FComposing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        return false;
    case QEvent::FocusIn:
        FComposing = false;
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (watched != FirstKeyReceiver())
            return false;
        return Dispatch(*static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}

bool TKeyBoardHook::Dispatch(const QKeyEvent &event)
{
    TKeyMessage message;
    message.Key = event.key();
    message.Modifiers = event.modifiers();
    message.Press = event.type() == QEvent::KeyPress;
    message.AutoRepeat = event.isAutoRepeat();

    // Subscribers may come and go inside a callback, so walk a snapshot and keep each
    // subscriber alive while it runs.
    std::vector<std::uint64_t> ids;
    ids.reserve(FEntries.size());
    for (const TEntry &e : FEntries)
        ids.push_back(e.Id);

    // A counter and not a flag, since a callback may run a nested event loop, such as a modal
    // dialog, in which further keys are dispatched.
    ++FDispatchDepth;
    bool handled = false;
    // A listener that fails has not handled the key; its message is shown like any command's.
    const bool ran = RunGuarded(QApplication::activeWindow(), [&] {
        for (std::uint64_t id : ids) {
            std::shared_ptr<TSubscriber> s;
            for (const TEntry &e : FEntries)
                if (e.Id == id)
                    s = e.Subscriber;
            // An earlier callback removed this subscriber. One added meanwhile is not in ids and
            // first hears the next key.
            if (!s)
                continue;
            // OnKey is asked first, and the narrower callbacks only if it declines. While a key is
            // held down, OnKey gets every repeat but OnKeyDown just the first press.
            if (s->OnKey && s->OnKey(message))
                handled = true;
            else if (message.Press && !message.AutoRepeat && s->OnKeyDown && s->OnKeyDown(message))
                handled = true;
            else if (!message.Press && s->OnKeyUp && s->OnKeyUp(message))
                handled = true;
            if (handled)
                break;
        }
    });
    if (!ran)
        handled = false;
    --FDispatchDepth;
    // This object may be the one removed here; nothing of it is touched afterwards.
    RemoveIfUnused();
    return handled;
}

} // namespace mirume
