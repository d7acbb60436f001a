// own
#include "core/keysearcher.h"

// std
#include <chrono>

namespace mirume {

TKeySearcher::TKeySearcher(TClock clock) : FClock(clock ? std::move(clock) : TClock(SteadyClockMs)) {}

std::uint64_t TKeySearcher::SteadyClockMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool TKeySearcher::KeyPress(char32_t key)
{
    const std::uint64_t now = FClock();
    // A clock that went backwards counts as a long pause, never as a negative one.
    if (FLastKeyMs && (now < *FLastKeyMs || now - *FLastKeyMs > ResetIntervalMs))
        Reset();
    if (key == 8) {
        if (!FText.empty())
            FText.pop_back();
    } else if (key >= 33 && key <= 126) {
        FText += static_cast<char>(key);
    } else if (key == 127) {
        FText.clear();
    } else {
        return false;
    }
    FLastKeyMs = now;
    return true;
}

void TKeySearcher::Reset() noexcept
{
    FText.clear();
    FLastKeyMs.reset();
}

} // namespace mirume
