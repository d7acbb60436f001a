// interview/changenotifier.h — the OnChanged listeners of a model, told once per command.
#pragma once

// std
#include <exception>
#include <functional>
#include <vector>

namespace mirume {

class TChangeNotifier
{
public:
    void Add(std::function<void()> listener) { FListeners.push_back(std::move(listener)); }

    // Every command holds one; the listeners run when the outermost ends, so a command that
    // runs others is seen as one change, and a command that threw still shows what it changed.
    class TScope
    {
    public:
        explicit TScope(TChangeNotifier &notifier) : FNotifier(notifier), FUncaught(std::uncaught_exceptions())
        {
            ++FNotifier.FDepth;
        }
        ~TScope() noexcept(false)
        {
            if (--FNotifier.FDepth != 0)
                return;
            if (std::uncaught_exceptions() > FUncaught) {
                // Already unwinding: a listener's exception would end the program.
                try {
                    FNotifier.Notify();
                } catch (...) {
                }
            } else {
                FNotifier.Notify();
            }
        }
        TScope(const TScope &) = delete;
        TScope &operator=(const TScope &) = delete;

    private:
        TChangeNotifier &FNotifier;
        int FUncaught;
    };

private:
    void Notify()
    {
        for (const auto &listener : FListeners)
            listener();
    }

    std::vector<std::function<void()>> FListeners;
    int FDepth = 0;
};

} // namespace mirume
