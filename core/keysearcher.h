// core/keysearcher.h — the type-ahead buffer of keyboard search in lists: keys typed in quick
// succession build one search text, a pause starts a new one.
#pragma once

// std
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace mirume {

class TKeySearcher
{
public:
    // milliseconds from any fixed origin; only differences are used
    using TClock = std::function<std::uint64_t()>;
    static constexpr std::uint64_t ResetIntervalMs = 2000;

    // The clock defaults to the monotonic system clock; tests pass their own.
    explicit TKeySearcher(TClock clock = SteadyClockMs);

public: // queries
    // ASCII only: printable characters are the only ones ever added
    const std::string &SearchText() const noexcept { return FText; }

public: // commands
    // Returns true when the key was taken: Backspace (8) removes the last character, 33..126
    // is appended, DEL (127) empties the text. Anything else, a space included, is not taken.
    // More than ResetIntervalMs after the last taken key the text starts afresh first.
    bool KeyPress(char32_t key);
    // empties the text and forgets the time of the last key
    void Reset() noexcept;

    static std::uint64_t SteadyClockMs();

private:
    TClock FClock;
    std::string FText;
    std::optional<std::uint64_t> FLastKeyMs;
};

} // namespace mirume
