// core/asciicase.h — case folding of ASCII letters only. Names in files (class names,
// property names, INI sections and keys) compare this way; bytes above 0x7F never fold,
// so CP932 and UTF-8 text is left exactly as it is.
#pragma once

// std
#include <string>
#include <string_view>

namespace mirume {

constexpr char AsciiLower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowerCopy(std::string_view text)
{
    std::string folded(text);
    for (char &c : folded) c = AsciiLower(c);
    return folded;
}

inline bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

} // namespace mirume
