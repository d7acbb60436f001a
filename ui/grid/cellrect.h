// ui/grid/cellrect.h — positions and rectangles of grid cells, in cells and in pixels, and how
// a block moves when rows come and go.
#pragma once

// std
#include <compare>
#include <optional>
#include <string>

namespace mirume {

// A cell position, column first as everywhere in the grid API.
struct TCell
{
    int Col = 0;
    int Row = 0;

    bool operator==(const TCell &) const = default;
    // Position order: row by row, left to right — the order in which blocks are listed.
    std::strong_ordering operator<=>(const TCell &other) const
    {
        if (Row != other.Row)
            return Row <=> other.Row;
        return Col <=> other.Col;
    }
};

// An inclusive rectangle of cells: first column, first row, last column, last row.
struct TCellRect
{
    int ColFr = 0;
    int RowFr = 0;
    int ColTo = 0;
    int RowTo = 0;

    bool operator==(const TCellRect &) const = default;
    TCell Anchor() const { return {ColFr, RowFr}; }
    bool Contains(TCell cell) const
    {
        return cell.Col >= ColFr && cell.Col <= ColTo && cell.Row >= RowFr && cell.Row <= RowTo;
    }
    bool Intersects(const TCellRect &other) const
    {
        return ColFr <= other.ColTo && other.ColFr <= ColTo && RowFr <= other.RowTo && other.RowFr <= RowTo;
    }
    bool IsReversed() const { return ColFr > ColTo || RowFr > RowTo; }
    bool IsSingleCell() const { return ColFr == ColTo && RowFr == RowTo; }
};

// Where a block ends up when a row is inserted before `index` (rows at and below it move down;
// a block the new row falls inside grows by one).
TCellRect RectAfterRowInsert(const TCellRect &rect, int index);
// Where a block ends up when row `index` is deleted; nothing when the block was that row alone.
std::optional<TCellRect> RectAfterRowDelete(const TCellRect &rect, int index);

// A rectangle in the grid's client (viewport) pixels. (The report engine's TPxRect is another type:
// report units, edges rather than a size.)
struct TPixelRect
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TPixelRect &) const = default;
    int Right() const { return X + Width; }   // one past the last pixel
    int Bottom() const { return Y + Height; } // one past the last pixel
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
};

// The text that follows every control-rectangle message: the rectangle as the caller gave it.
std::string RangeText(const TCellRect &rect);

} // namespace mirume
