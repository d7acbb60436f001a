// ui/grid/gridgeometry.h — where every cell of a grid lies on screen, without a widget.
#pragma once

// own
#include "ui/grid/cellrect.h"

// std
#include <algorithm>
#include <optional>
#include <vector>

namespace mirume {

// Column widths, row heights and the scroll position of a grid, all in pixels. Every cell is
// followed by one grid line of LineWidth pixels to its right and below it. The first FrozenCols
// columns and FrozenRows rows never scroll; the others scroll cell by cell, LeftCol and TopRow
// being the first scrolled cells shown next to the frozen ones. Cells scrolled out to the left
// or top get positions left of or above the frozen edge, so blocks that begin there are placed
// consistently.
class TGridGeometry
{
public: // queries
    int ColCount() const { return FCols.Count(); }
    int RowCount() const { return FRows.Count(); }
    // ERangeError for a column / row that is not there, as for every index below.
    int ColWidth(int col) const;
    int RowHeight(int row) const;
    // The one test of "is this cell in the grid".
    bool Contains(TCell cell) const
    {
        return cell.Col >= 0 && cell.Row >= 0 && cell.Col < ColCount() && cell.Row < RowCount();
    }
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
    // Pixels every column takes with its line, nothing scrolled; at most INT_MAX.
    int TotalWidth() const;
    // The largest LeftCol / TopRow that still makes sense: the one that shows the last column /
    // row entirely, or the first scrolled one when everything fits.
    int MaxLeftCol() const;
    int MaxTopRow() const;
    // Left / top edge of a column / row in client pixels.
    int ColX(int col) const;
    int RowY(int row) const;
    // The cell's area without its trailing grid lines.
    TPixelRect CellRect(TCell cell) const;
    // A block's area: from its first cell to its last, the inner grid lines included.
    TPixelRect BlockRect(const TCellRect &rect) const;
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

    // Scrolls the least that brings the block into view: back to its first cell when it lies
    // before LeftCol / TopRow, else forward until its last cell ends inside the client area or
    // its first cell is the first shown. Frozen cells stay where they are.
    void ScrollIntoView(const TCellRect &block);

private:
    // The sizes of one direction with their start positions kept as prefix sums, so that any
    // edge is found in constant time and any position by a binary search. The sums are made
    // valid lazily up to the index asked: a grid sized or filled cell by cell sums once.
    class TAxis
    {
    public:
        int Count() const { return static_cast<int>(FSizes.size()); }
        int Size(int index) const { return FSizes[static_cast<std::size_t>(index)]; }
        const std::vector<int> &Sizes() const { return FSizes; }
        // Pixels of the cells before `index` (0..Count()) with their lines.
        long long Start(int index, int lineWidth) const;
        // The first index in [from, Count()] whose start lies beyond `pos` (or at it, with
        // orAt), or Count() + 1 when there is none.
        int FirstStart(int from, long long pos, bool orAt, int lineWidth) const;
        void Resize(int count, int size);
        void Set(int index, int size);
        void Insert(int index, int size);
        void Erase(int index);
        // Every start depends on the line width.
        void LinesChanged() { FValid = 0; }

    private:
        void Changed(int from) { FValid = std::min(FValid, from); }

        std::vector<int> FSizes;
        mutable std::vector<long long> FStarts{0};
        mutable int FValid = 0;   // FStarts[0..FValid] are sums of the sizes as they are
    };

    void Clamp();
    static int MaxFirst(const TAxis &axis, int frozen, int lineWidth, int client);
    static int Edge(const TAxis &axis, int frozen, int first, int lineWidth, int index);
    static std::optional<int> IndexAt(const TAxis &axis, int frozen, int first, int lineWidth, int pos);
    static int LastVisible(const TAxis &axis, int frozen, int first, int lineWidth, int client);
    static int FirstShowing(const TAxis &axis, int frozen, int first, int lineWidth, int client, int from, int to,
                            int maxFirst);

    TAxis FCols;
    TAxis FRows;
    int FLineWidth = 1;
    int FFrozenCols = 0;
    int FFrozenRows = 0;
    int FLeftCol = 0;
    int FTopRow = 0;
    int FClientWidth = 0;
    int FClientHeight = 0;
};

} // namespace mirume
