// media/xlsx/cellref.h — cell addresses of a sheet: "AB12" and back, 1-based rows and columns.
#pragma once

// std
#include <optional>
#include <string>
#include <string_view>

namespace mirume {

inline constexpr int MaxSheetColumns = 16384;     // XFD
inline constexpr int MaxSheetRows = 1048576;

struct TCellRef
{
    int Row = 1;   // 1-based
    int Col = 1;   // 1-based
    friend auto operator<=>(const TCellRef &, const TCellRef &) = default;
};

// A rectangle of cells, corners included.
struct TCellRange
{
    TCellRef First;
    TCellRef Last;
    bool Contains(TCellRef cell) const
    {
        return cell.Row >= First.Row && cell.Row <= Last.Row && cell.Col >= First.Col && cell.Col <= Last.Col;
    }
    friend bool operator==(const TCellRange &, const TCellRange &) = default;
};

// 1 → "A", 26 → "Z", 27 → "AA", 703 → "AAA"; empty for a column below 1.
std::string ColumnLetters(int col);
// "B12" (letters in either case, "$" signs allowed); nothing for any other text or a cell
// beyond XFD1048576.
std::optional<TCellRef> ParseCellRef(std::string_view text);
// "B2:D5" or a single cell; nothing otherwise. Corners are put in order.
std::optional<TCellRange> ParseCellRange(std::string_view text);
std::string CellRefText(TCellRef cell);

} // namespace mirume
