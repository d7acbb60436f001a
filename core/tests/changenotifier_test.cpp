// own
#include "core/changenotifier.h"

// std
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace mirume;

// Exercises a notifier whose listeners live as long as the connection Subscribe returns. Notify
// calls them at once, but inside a TScope the call waits until the outermost scope ends. An
// exception thrown by a listener at that point is stored for TakeListenerFailure, since it may not
// leave a destructor.
TEST(ChangeNotifier, ListenersStopWhenTheirConnectionEnds)
{
    TChangeNotifier notifier;
    int first = 0, second = 0;
    TConnection a = notifier.Subscribe([&] { ++first; });
    {
        TConnection b = notifier.Subscribe([&] { ++second; });
        notifier.Notify();
    }
    notifier.Notify();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1) << "a destroyed connection is never called again";

    // Moving hands the subscription over without ending it, so only resetting the new holder
    // silences the listener.
    TConnection moved = std::move(a);
    EXPECT_FALSE(a.Connected());
    EXPECT_TRUE(moved.Connected());
    moved.Reset();
    notifier.Notify();
    EXPECT_EQ(first, 2);
}

TEST(ChangeNotifier, NestedScopesTellOnceAndAThrowingCommandStillTells)
{
    TChangeNotifier notifier;
    int calls = 0;
    TConnection c = notifier.Subscribe([&] { ++calls; });
    {
        TChangeNotifier::TScope outer(notifier);
        {
            TChangeNotifier::TScope inner(notifier);
            notifier.Notify();
        }
        EXPECT_EQ(calls, 0) << "nothing is told before the outermost command ends";
    }
    EXPECT_EQ(calls, 1);
    // No Notify is called here: ending the scope is enough to tell listeners, even while an
    // exception unwinds, because the command may have changed something before it failed.
    try {
        TChangeNotifier::TScope scope(notifier);
        throw std::runtime_error("refused");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(calls, 2);
}

TEST(ChangeNotifier, AListenersFailureAtTheEndOfAScopeIsKeptForTheGuardNotThrownFromADestructor)
{
    TChangeNotifier notifier;
    TConnection failing = notifier.Subscribe([] { throw std::runtime_error("refresh failed"); });
    EXPECT_NO_THROW({ TChangeNotifier::TScope scope(notifier); notifier.Notify(); });
    const std::exception_ptr kept = TakeListenerFailure();
    ASSERT_TRUE(kept);
    EXPECT_THROW(std::rethrow_exception(kept), std::runtime_error);
    EXPECT_FALSE(TakeListenerFailure()) << "taken once";

    // While a command's own exception unwinds, that one is what the user sees.
    try {
        // The listener fails here as well, but its exception is dropped instead of kept, so it
        // cannot surface later as a second error.
        TChangeNotifier::TScope scope(notifier);
        throw std::logic_error("command refused");
    } catch (const std::logic_error &) {
    }
    EXPECT_FALSE(TakeListenerFailure());
    // Outside a scope the caller gets it directly.
    EXPECT_THROW(notifier.Notify(), std::runtime_error);
}

TEST(ChangeNotifier, AConnectionOutlivingItsNotifierIsHarmless)
{
    TConnection c;
    {
        TChangeNotifier notifier;
        c = notifier.Subscribe([] {});
        EXPECT_TRUE(c.Connected());
    }
    EXPECT_FALSE(c.Connected());
    c.Reset();
}

TEST(ChangeNotifier, AListenerMayEndAnotherListenersConnection)
{
    TChangeNotifier notifier;
    int later = 0;
    // Held by pointer so that the first listener can capture it before the second subscription
    // exists and destroy it in the middle of a notification.
    auto victim = std::make_unique<TConnection>();
    TConnection killer = notifier.Subscribe([&] { victim.reset(); });
    *victim = notifier.Subscribe([&] { ++later; });
    notifier.Notify();
    EXPECT_EQ(later, 0);
}
