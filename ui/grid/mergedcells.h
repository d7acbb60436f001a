// ui/grid/mergedcells.h — the widget-free half of the grid: which cells are covered by a block
// (a merged area or a cell control) and where every cell lies on screen. The grid widget asks
// these two classes and only paints, scrolls and hosts editors.
#pragma once

// std
#include <compare>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// The covered-cell map: non-overlapping blocks inside a grid of ColCount × RowCount cells.
// Every covered cell answers with its block's anchor (top-left cell); uncovered cells are their
// own anchor.
class TMergedCells
{
public: // queries
    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    TCell AnchorOf(TCell cell) const;
    std::optional<TCellRect> BlockAt(TCell cell) const;
    // True when any cell of `rect` already belongs to a block.
    bool Overlaps(const TCellRect &rect) const;
    // Blocks by anchor, in position order (row by row, left to right).
    const std::map<TCell, TCellRect> &Blocks() const { return FBlocks; }
    // True when the cell index and the block list agree with each other and with the size.
    bool CheckInvariants() const;

public: // commands
    // Blocks that no longer fit entirely are dropped; their former anchors are returned.
    std::vector<TCell> SetSize(int colCount, int rowCount);
    // Adds a block. Throws ERangeError for a rectangle that is reversed, outside the size or
    // overlapping another block; nothing changes then.
    void Merge(const TCellRect &rect);
    // Removes the block anchored at `anchor`; false when there is none.
    bool Unmerge(TCell anchor);
    void Clear();

private:
    void Index(const TCellRect &rect);

    int FColCount = 0;
    int FRowCount = 0;
    std::map<TCell, TCellRect> FBlocks;
    // covered cell → anchor; holds only covered cells, so memory follows the merged area
    std::map<TCell, TCell> FCovered;
};

// A rectangle in the grid's client (viewport) pixels.
struct TPxRect
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TPxRect &) const = default;
    int Right() const { return X + Width; }   // one past the last pixel
    int Bottom() const { return Y + Height; } // one past the last pixel
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
};

// Column widths, row heights and the scroll position of a grid, all in pixels. Every cell is
// followed by one grid line of LineWidth pixels to its right and below it. The first FrozenCols
// columns and FrozenRows rows never scroll; the others scroll cell by cell, LeftCol and TopRow
// being the first scrolled cells shown next to the frozen ones. Cells scrolled out to the left
// or top get positions left of or above the frozen edge, so blocks that begin there are placed
// consistently.
class TGridGeometry
{
public: // queries
    int ColCount() const { return static_cast<int>(FColWidths.size()); }
    int RowCount() const { return static_cast<int>(FRowHeights.size()); }
    int ColWidth(int col) const { return FColWidths.at(col); }
    int RowHeight(int row) const { return FRowHeights.at(row); }
    int LineWidth() const { return FLineWidth; }
    int FrozenCols() const { return FFrozenCols; }
    int FrozenRows() const { return FFrozenRows; }
    int LeftCol() const { return FLeftCol; }
    int TopRow() const { return FTopRow; }
    int ClientWidth() const { return FClientWidth; }
    int ClientHeight() const { return FClientHeight; }

    // Pixels taken by the frozen columns / rows, their lines included.
    int FrozenWidth() const;
    int FrozenHeight() const;
    // The largest LeftCol / TopRow that still makes sense: the one that shows the last column /
    // row entirely, or the first scrolled one when everything fits.
    int MaxLeftCol() const;
    int MaxTopRow() const;
    // Left / top edge of a column / row in client pixels.
    int ColX(int col) const;
    int RowY(int row) const;
    // The cell's area without its trailing grid lines.
    TPxRect CellRect(TCell cell) const;
    // A block's area: from its first cell to its last, the inner grid lines included.
    TPxRect BlockRect(const TCellRect &rect) const;
    // The cell under a client point, when there is one.
    std::optional<TCell> CellAt(int x, int y) const;
    // The last column / row of which at least one pixel is inside the client area.
    int LastVisibleCol() const;
    int LastVisibleRow() const;
    // True when every cell of the block is in view horizontally and vertically (frozen cells
    // are always in view; scrolled ones must lie at or after LeftCol / TopRow and start inside
    // the client area).
    bool IsInView(const TCellRect &rect) const;

public: // commands; counts keep the sizes of the cells that remain
    void SetColCount(int count, int defaultWidth);
    void SetRowCount(int count, int defaultHeight);
    void SetColWidth(int col, int width);   // negative widths count as 0
    void SetRowHeight(int row, int height);
    void InsertRow(int index, int height);
    void DeleteRow(int index);
    void SetLineWidth(int width);
    void SetFrozen(int cols, int rows);
    void SetClientSize(int width, int height);
    // Clamped to [FrozenCols, MaxLeftCol()] / [FrozenRows, MaxTopRow()].
    void SetLeftCol(int col);
    void SetTopRow(int row);

private:
    void Clamp();
    static int MaxFirst(const std::vector<int> &sizes, int frozen, int lineWidth, int client);
    static int Edge(const std::vector<int> &sizes, int frozen, int first, int lineWidth, int index);
    static std::optional<int> IndexAt(const std::vector<int> &sizes, int frozen, int first,
                                      int lineWidth, int pos);

    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    int FLineWidth = 1;
    int FFrozenCols = 0;
    int FFrozenRows = 0;
    int FLeftCol = 0;
    int FTopRow = 0;
    int FClientWidth = 0;
    int FClientHeight = 0;
};

// The text that follows every control-rectangle message: the rectangle as the caller gave it.
std::string RangeText(const TCellRect &rect);

} // namespace mirume
