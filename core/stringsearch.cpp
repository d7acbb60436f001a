// own
#include "core/stringsearch.h"
#include "core/asciicase.h"

namespace mirume {

TStringSearch::TStringSearch(const std::string &pattern) : FPattern(pattern) { BuildSkipTable(); }

void TStringSearch::SetPattern(const std::string &pattern)
{
    FPattern = pattern;
    BuildSkipTable();
}

void TStringSearch::SetIgnoreCase(bool ignoreCase)
{
    FIgnoreCase = ignoreCase;
    BuildSkipTable();
}

unsigned char TStringSearch::Fold(unsigned char c) const noexcept
{
    return FIgnoreCase ? static_cast<unsigned char>(AsciiLower(static_cast<char>(c))) : c;
}

void TStringSearch::BuildSkipTable()
{
    // Horspool: a byte that does not occur in the pattern (before its last byte) lets the
    // window jump its whole length. Both cases of a letter share the folded entry.
    const std::size_t m = FPattern.size();
    FSkip.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i)
        FSkip[Fold(static_cast<unsigned char>(FPattern[i]))] = m - 1 - i;
}

std::size_t TStringSearch::FindFrom(const std::string &text, std::size_t start) const
{
    if (start < 1)
        start = 1;
    const std::size_t n = text.size();
    const std::size_t m = FPattern.size();
    if (m == 0)
        return start <= n ? start : 0;
    if (start > n || m > n - (start - 1))
        return 0;
    const auto at = [](const std::string &s, std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t pos = start - 1; pos + m <= n;) {
        std::size_t k = m;
        while (k > 0 && Fold(at(text, pos + k - 1)) == Fold(at(FPattern, k - 1)))
            --k;
        if (k == 0)
            return pos + 1;
        pos += FSkip[Fold(at(text, pos + m - 1))];
    }
    return 0;
}

} // namespace mirume
