// core/changenotifier.h — how a model tells its windows that it changed: listeners subscribe
// and get a connection that ends the subscription when it goes away, so a window that is
// destroyed is never called back.
#pragma once

// std
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace mirume {

class TChangeNotifier;

// Ends its subscription when destroyed or reset; movable, not copyable. A window keeps one
// per model it listens to, as a member declared after the widgets its listener touches.
class TConnection
{
public:
    TConnection() = default;
    TConnection(TConnection &&other) noexcept;
    TConnection &operator=(TConnection &&other) noexcept;
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;
    ~TConnection() { Reset(); }

    void Reset();
    bool Connected() const;

private:
    friend class TChangeNotifier;
    struct TState;
    TConnection(std::weak_ptr<TState> state, std::uint64_t id) : FState(std::move(state)), FId(id) {}
    std::weak_ptr<TState> FState;
    std::uint64_t FId = 0;
};

class TChangeNotifier
{
public:
    TChangeNotifier();
    TChangeNotifier(const TChangeNotifier &) = delete;
    TChangeNotifier &operator=(const TChangeNotifier &) = delete;

    // The listener runs after every command that changed something, until the connection ends.
    [[nodiscard]] TConnection Subscribe(std::function<void()> listener);

    // Every command holds one; the listeners run when the outermost ends, so a command that
    // runs others is seen as one change, and a command that threw still shows what it changed.
    // A destructor may not throw, so a listener's exception there is kept for the command
    // guard (TakeListenerFailure) instead of leaving the scope.
    class TScope
    {
    public:
        explicit TScope(TChangeNotifier &notifier);
        ~TScope();
        TScope(const TScope &) = delete;
        TScope &operator=(const TScope &) = delete;

    private:
        TChangeNotifier &FNotifier;
        int FUncaught;
    };

    // Tells the listeners now, or at the end of the outermost scope when one is open. Outside
    // a scope a listener's exception reaches the caller.
    void Notify();

private:
    void RunListeners();
    std::shared_ptr<TConnection::TState> FState;
    int FDepth = 0;
    bool FPending = false;
};

// The first exception a listener threw at the end of a scope on this thread since the last
// call, or null. The command guard reports it as a failure of the command that ran.
std::exception_ptr TakeListenerFailure() noexcept;

} // namespace mirume
