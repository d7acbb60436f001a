// own
#include "media/xlsx/cellref.h"

// std
#include <algorithm>

namespace mirume {

std::string ColumnLetters(int col)
{
    std::string letters;
    while (col > 0) {
        // The letters have no zero, so 1 is taken off before each division. For 703: 702 % 26 = 0
        // gives A and leaves 27, which gives A and leaves 1, which gives the last A.
        const int digit = (col - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        col = (col - 1) / 26;
    }
    return letters;
}

std::optional<TCellRef> ParseCellRef(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    long col = 0;
    const std::size_t lettersStart = i;
    while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) {
        // Setting bit 0x20 turns capitals into small letters, so "AB" and "ab" both give 1 * 26 +
        // 2 = 28. Checking the limit after every letter, and likewise every digit below, keeps
        // long input from overflowing.
        col = col * 26 + ((text[i] | 0x20) - 'a' + 1);
        if (col > MaxSheetColumns) return std::nullopt;
        ++i;
    }
    if (i == lettersStart) return std::nullopt;
    if (i < text.size() && text[i] == '$') ++i;
    long row = 0;
    const std::size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        row = row * 10 + (text[i] - '0');
        if (row > MaxSheetRows) return std::nullopt;
        ++i;
    }
    if (i == digitsStart || i != text.size() || row < 1) return std::nullopt;
    return TCellRef{static_cast<int>(row), static_cast<int>(col)};
}

std::optional<TCellRange> ParseCellRange(std::string_view text)
{
    const std::size_t colon = text.find(':');
    // Without a colon the position is npos, so substr takes the whole text and the single cell
    // becomes both corners.
    const std::optional<TCellRef> first = ParseCellRef(text.substr(0, colon));
    if (!first) return std::nullopt;
    std::optional<TCellRef> last = first;
    if (colon != std::string_view::npos) last = ParseCellRef(text.substr(colon + 1));
    if (!last) return std::nullopt;
    return TCellRange{{std::min(first->Row, last->Row), std::min(first->Col, last->Col)},
                      {std::max(first->Row, last->Row), std::max(first->Col, last->Col)}};
}

std::string CellRefText(TCellRef cell) { return ColumnLetters(cell.Col) + std::to_string(cell.Row); }

} // namespace mirume
