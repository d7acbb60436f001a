// own
#include "core/changenotifier.h"

// std
#include <algorithm>
#include <utility>

namespace mirume {

// Keeps the listeners in a state that the notifier owns and its connections reach through weak
// pointers, so a connection may outlive the notifier. Subscribe adds an entry, and the connection
// finds it again by id. While a TScope is open, Notify only marks a change as pending, and the end
// of the outermost scope runs the listeners.
struct TConnection::TState
{
    struct TEntry
    {
        std::uint64_t Id;
        // Shared with the snapshot in RunListeners, so a listener that ends its own subscription
        // is not destroyed while it runs.
        std::shared_ptr<std::function<void()>> Listener;
    };
    std::vector<TEntry> Entries;
    // Starts at 1 because id 0 marks a connection without a subscription.
    std::uint64_t NextId = 1;
};

TConnection::TConnection(TConnection &&other) noexcept : FState(std::move(other.FState)), FId(other.FId)
{
    other.FId = 0;
}

TConnection &TConnection::operator=(TConnection &&other) noexcept
{
    if (this != &other) {
        // Ends the subscription held so far; otherwise its entry would stay with no connection to
        // remove it.
        Reset();
        FState = std::move(other.FState);
        FId = other.FId;
        other.FId = 0;
    }
    return *this;
}

void TConnection::Reset()
{
    if (auto state = FState.lock()) {
        auto &entries = state->Entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const TState::TEntry &e) { return e.Id == FId; }),
                      entries.end());
    }
    FState.reset();
    FId = 0;
}

bool TConnection::Connected() const
{
    auto state = FState.lock();
    if (!state)
        return false;
    return std::any_of(state->Entries.begin(), state->Entries.end(),
                       [this](const TState::TEntry &e) { return e.Id == FId; });
}

TChangeNotifier::TChangeNotifier() : FState(std::make_shared<TConnection::TState>()) {}

TConnection TChangeNotifier::Subscribe(std::function<void()> listener)
{
    const std::uint64_t id = FState->NextId++;
    FState->Entries.push_back({id, std::make_shared<std::function<void()>>(std::move(listener))});
    return TConnection(FState, id);
}

void TChangeNotifier::Notify()
{
    if (FDepth > 0) {
        FPending = true;
        return;
    }
    RunListeners();
}

void TChangeNotifier::RunListeners()
{
    FPending = false;
    // A listener may subscribe or unsubscribe others: run over a snapshot and skip the ones
    // whose connection ended meanwhile.
    const auto snapshot = FState->Entries;
    for (const auto &entry : snapshot) {
        // Looked up afresh for each entry, since the listener before may have changed the list.
        const auto &entries = FState->Entries;
        const bool alive = std::any_of(entries.begin(), entries.end(),
                                       [&](const TConnection::TState::TEntry &e) { return e.Id == entry.Id; });
        if (alive)
            (*entry.Listener)();
    }
}

TChangeNotifier::TScope::TScope(TChangeNotifier &notifier)
    : FNotifier(notifier), FUncaught(std::uncaught_exceptions())
{
    ++FNotifier.FDepth;
    // Set on entry, so the listeners run even if the command never calls Notify.
    FNotifier.FPending = true;
}

namespace {
thread_local std::exception_ptr ListenerFailure;
}

TChangeNotifier::TScope::~TScope()
{
    // With two nested scopes the depth goes 2, 1, 0, and only the last step runs the listeners.
    if (--FNotifier.FDepth != 0 || !FNotifier.FPending)
        return;
    try {
        FNotifier.RunListeners();
    } catch (...) {
        // The command's own exception, when one is unwinding, is the one the user sees.
        if (!ListenerFailure && std::uncaught_exceptions() <= FUncaught)
            ListenerFailure = std::current_exception();
    }
}

std::exception_ptr TakeListenerFailure() noexcept
{
    // Empties the slot, so each failure is handed out once.
    return std::exchange(ListenerFailure, nullptr);
}

} // namespace mirume
