// core/stringsearch.h — fast search of one pattern in many texts (a skip table built once).
#pragma once

// std
#include <array>
#include <cstddef>
#include <string>

namespace mirume {

// Byte-wise: an occurrence may begin inside a multi-byte character, as on the texts the
// system was first written for. Positions are 1-based; 0 means not found.
class TStringSearch
{
public:
    explicit TStringSearch(const std::string &pattern = std::string());

public: // queries
    const std::string &Pattern() const noexcept { return FPattern; }
    // ASCII letters match either case; other bytes match exactly (off at creation)
    bool IgnoreCase() const noexcept { return FIgnoreCase; }
    // The first occurrence at or after position start (below 1 counts as 1). An empty
    // pattern occurs at start itself when start lies within the text.
    std::size_t FindFrom(const std::string &text, std::size_t start) const;
    std::size_t Find(const std::string &text) const { return FindFrom(text, 1); }

public: // commands
    void SetPattern(const std::string &pattern);
    void SetIgnoreCase(bool ignoreCase);

private:
    void BuildSkipTable();
    unsigned char Fold(unsigned char c) const noexcept;

    std::string FPattern;
    bool FIgnoreCase = false;
    // how far the window may move when its last byte is b
    std::array<std::size_t, 256> FSkip{};
};

} // namespace mirume
