// own
#include "ui/grid/gridgeometry.h"

// lower layers
#include "core/exceptions.h"

// std
#include <algorithm>
#include <limits>

namespace mirume {

// ---------------------------------------------------------------------------------------------
// TGridGeometry::TAxis

long long TGridGeometry::TAxis::Start(int index, int lineWidth) const
{
    if (index > FValid) {
        if (FStarts.size() < FSizes.size() + 1)
            FStarts.resize(FSizes.size() + 1);
        for (int i = FValid; i < index; ++i)
            FStarts[static_cast<std::size_t>(i) + 1] = FStarts[static_cast<std::size_t>(i)] + FSizes[static_cast<std::size_t>(i)] + lineWidth;
        FValid = index;
    }
    return FStarts[static_cast<std::size_t>(index)];
}

int TGridGeometry::TAxis::FirstStart(int from, long long pos, bool orAt, int lineWidth) const
{
    if (from > Count())
        return Count() + 1;
    // The binary search below reads the sums directly, so they must first be filled to the end.
    Start(Count(), lineWidth);
    // The range includes the far edge of the last cell, so a search that finds nothing gives
    // Count() + 1.
    const auto begin = FStarts.begin(), end = begin + Count() + 1;
    return static_cast<int>((orAt ? std::lower_bound(begin + from, end, pos) : std::upper_bound(begin + from, end, pos)) -
                            begin);
}

void TGridGeometry::TAxis::Resize(int count, int size)
{
    // Called before the resize, while Count() is still the old one; starts up to the smaller count
    // do not depend on what changes.
    Changed(std::min(Count(), count));
    FSizes.resize(static_cast<std::size_t>(count), size);
}

void TGridGeometry::TAxis::Set(int index, int size)
{
    int &stored = FSizes[static_cast<std::size_t>(index)];
    if (stored == size)
        return;
    stored = size;
    // A cell's start sums only the sizes before it, so starts up to and including index survive
    // the change.
    Changed(index);
}

void TGridGeometry::TAxis::Insert(int index, int size)
{
    FSizes.insert(FSizes.begin() + index, size);
    Changed(index);
}

void TGridGeometry::TAxis::Erase(int index)
{
    FSizes.erase(FSizes.begin() + index);
    Changed(index);
}

// ---------------------------------------------------------------------------------------------
// TGridGeometry

namespace {

int Narrow(long long pos)
{
    // Sums are long long and can pass the int range; saturating keeps a far cell far away instead
    // of wrapping to the other side.
    return static_cast<int>(std::clamp<long long>(pos, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

int TGridGeometry::Edge(const TAxis &axis, int frozen, int first, int lineWidth, int index)
{
    // Indexes past the end are edges after the last cell; they are only ever one past it.
    const int count = axis.Count();
    // The frozen count may exceed the cells there are. It is lowered first so that the clamp of
    // first gets bounds in order.
    frozen = std::min(frozen, count);
    index = std::clamp(index, 0, count);
    first = std::clamp(first, frozen, count);
    const long long pos = axis.Start(std::min(index, frozen), lineWidth);
    if (index <= frozen && !(index == frozen && first > frozen))
        return Narrow(pos);
    // After the frozen cells come the scrolled ones from `first`; cells before it lie to the
    // left of / above the frozen edge.
    return Narrow(pos + axis.Start(index, lineWidth) - axis.Start(first, lineWidth));
}

std::optional<int> TGridGeometry::IndexAt(const TAxis &axis, int frozen, int first, int lineWidth, int pos)
{
    if (pos < 0)
        return std::nullopt;
    const int count = axis.Count();
    const int shown = std::min(frozen, count);
    // A cell holds the positions from its start up to its end, its line included.
    const int frozenEnd = axis.FirstStart(1, pos, false, lineWidth);
    // The first start past pos is the end of the cell holding it, hence the minus one.
    if (frozenEnd <= shown)
        return frozenEnd - 1;
    if (first >= count)
        return std::nullopt;
    const long long scrolled = pos - axis.Start(shown, lineWidth) + axis.Start(first, lineWidth);
    const int end = axis.FirstStart(first + 1, scrolled, false, lineWidth);
    if (end > count)
        return std::nullopt;
    return end - 1;
}

int TGridGeometry::MaxFirst(const TAxis &axis, int frozen, int lineWidth, int client)
{
    // Walked back from the end: it costs the cells that fit, and needs no sums, which a grid
    // being sized row by row would otherwise have to make again after every row.
    const std::vector<int> &sizes = axis.Sizes();
    const int count = axis.Count();
    if (count <= frozen)
        return frozen;
    int available = client;
    for (int i = 0; i < frozen; ++i)
        available -= sizes[i] + lineWidth;
    int first = count - 1; // the last cell is always reachable, even when it does not fit
    int used = sizes[first] + lineWidth;
    while (first > frozen && used + sizes[first - 1] + lineWidth <= available) {
        --first;
        used += sizes[first] + lineWidth;
    }
    return first;
}

int TGridGeometry::LastVisible(const TAxis &axis, int frozen, int first, int lineWidth, int client)
{
    const int count = axis.Count();
    const int shown = std::min(frozen, count);
    // A cell starting exactly at client is already out, while one cut off by the edge still counts
    // as visible.
    const int frozenOut = axis.FirstStart(0, client, true, lineWidth);
    if (frozenOut < shown)
        return frozenOut - 1;
    int last = shown - 1;
    if (first >= count)
        return last;
    first = std::max(first, shown);
    // Scrolled cell i starts at Start(shown) + Start(i) - Start(first).
    const long long limit = client - axis.Start(shown, lineWidth) + axis.Start(first, lineWidth);
    const int out = axis.FirstStart(first, limit, true, lineWidth);
    if (out > first)
        last = std::min(out, count) - 1;
    return last;
}

int TGridGeometry::FirstShowing(const TAxis &axis, int frozen, int first, int lineWidth, int client, int from, int to,
                                int maxFirst)
{
    if (to >= axis.Count())
        return first;
    // Scrolling back makes the block's first cell the first scrolled one. The caller must pass
    // maxFirst no smaller than frozen, as std::clamp requires.
    if (from < first)
        return std::clamp(from, frozen, maxFirst);
    // The block ends inside the client once the first scrolled cell starts at least this far.
    const int shown = std::min(frozen, axis.Count());
    const long long need =
        axis.Start(shown, lineWidth) + axis.Start(to, lineWidth) + axis.Size(to) - static_cast<long long>(client);
    const int fits = axis.FirstStart(first, need, true, lineWidth);
    // The cap at from keeps the head of a block too big for the client in view; the outer max
    // prevents scrolling back.
    return std::max(first, std::min({from, maxFirst, fits}));
}

int TGridGeometry::FrozenWidth() const
{
    // Giving the frozen count as first too makes Edge return the unscrolled edge, not the place of
    // a cell scrolled out behind it.
    return Edge(FCols, FFrozenCols, FFrozenCols, FLineWidth, FFrozenCols);
}

int TGridGeometry::FrozenHeight() const
{
    return Edge(FRows, FFrozenRows, FFrozenRows, FLineWidth, FFrozenRows);
}

int TGridGeometry::TotalWidth() const
{
    return static_cast<int>(std::min<long long>(FCols.Start(ColCount(), FLineWidth), std::numeric_limits<int>::max()));
}

int TGridGeometry::MaxLeftCol() const
{
    return MaxFirst(FCols, FFrozenCols, FLineWidth, FClientWidth);
}

int TGridGeometry::MaxTopRow() const
{
    return MaxFirst(FRows, FFrozenRows, FLineWidth, FClientHeight);
}

int TGridGeometry::ColX(int col) const
{
    return Edge(FCols, FFrozenCols, FLeftCol, FLineWidth, col);
}

int TGridGeometry::RowY(int row) const
{
    return Edge(FRows, FFrozenRows, FTopRow, FLineWidth, row);
}

TPixelRect TGridGeometry::CellRect(TCell cell) const
{
    // ColX and RowY clamp their index, but ColWidth and RowHeight throw ERangeError for a cell
    // outside the grid.
    return {ColX(cell.Col), RowY(cell.Row), ColWidth(cell.Col), RowHeight(cell.Row)};
}

TPixelRect TGridGeometry::BlockRect(const TCellRect &rect) const
{
    const int x = ColX(rect.ColFr);
    const int y = RowY(rect.RowFr);
    const int right = ColX(rect.ColTo) + ColWidth(rect.ColTo);
    const int bottom = RowY(rect.RowTo) + RowHeight(rect.RowTo);
    // A block from a frozen cell to one scrolled out can end left of its start: with x 0 and right
    // -11 + 10 = -1 the width becomes 0.
    return {x, y, std::max(0, right - x), std::max(0, bottom - y)};
}

std::optional<TCell> TGridGeometry::CellAt(int x, int y) const
{
    // Just the far bounds are tested here; IndexAt turns down negative positions.
    if (x >= FClientWidth || y >= FClientHeight)
        return std::nullopt;
    const auto col = IndexAt(FCols, FFrozenCols, FLeftCol, FLineWidth, x);
    const auto row = IndexAt(FRows, FFrozenRows, FTopRow, FLineWidth, y);
    if (!col || !row)
        return std::nullopt;
    return TCell{*col, *row};
}

int TGridGeometry::LastVisibleCol() const
{
    return LastVisible(FCols, FFrozenCols, FLeftCol, FLineWidth, FClientWidth);
}

int TGridGeometry::LastVisibleRow() const
{
    return LastVisible(FRows, FFrozenRows, FTopRow, FLineWidth, FClientHeight);
}

bool TGridGeometry::IsInView(const TCellRect &rect) const
{
    // The block is judged by its first column and row alone; frozen ones are exempt, as scrolling
    // does not move them.
    if (rect.ColFr >= FFrozenCols && rect.ColFr < FLeftCol)
        return false;
    if (rect.RowFr >= FFrozenRows && rect.RowFr < FTopRow)
        return false;
    return ColX(rect.ColFr) < FClientWidth && RowY(rect.RowFr) < FClientHeight;
}

void TGridGeometry::SetColCount(int count, int defaultWidth)
{
    FCols.Resize(std::max(0, count), std::max(0, defaultWidth));
    Clamp();
}

void TGridGeometry::SetRowCount(int count, int defaultHeight)
{
    FRows.Resize(std::max(0, count), std::max(0, defaultHeight));
    Clamp();
}

namespace {

std::size_t CheckedIndex(int index, int count, const char *what)
{
    // Thrown before a size is read or stored, so a bad index leaves the grid unchanged.
    if (index < 0 || index >= count)
        throw ERangeError(std::string(what) + " " + std::to_string(index) + " はありません (0〜" +
                          std::to_string(count - 1) + ")。");
    return static_cast<std::size_t>(index);
}

} // namespace

int TGridGeometry::ColWidth(int col) const
{
    return FCols.Size(static_cast<int>(CheckedIndex(col, ColCount(), "列")));
}

int TGridGeometry::RowHeight(int row) const
{
    return FRows.Size(static_cast<int>(CheckedIndex(row, RowCount(), "行")));
}

void TGridGeometry::SetColWidth(int col, int width)
{
    FCols.Set(static_cast<int>(CheckedIndex(col, ColCount(), "列")), std::max(0, width));
    Clamp();
}

void TGridGeometry::SetRowHeight(int row, int height)
{
    FRows.Set(static_cast<int>(CheckedIndex(row, RowCount(), "行")), std::max(0, height));
    Clamp();
}

void TGridGeometry::InsertRow(int index, int height)
{
    // An index outside the rows goes to the nearest end, so RowCount() appends.
    index = std::clamp(index, 0, RowCount());
    FRows.Insert(index, std::max(0, height));
    Clamp();
}

void TGridGeometry::DeleteRow(int index)
{
    if (index < 0 || index >= RowCount())
        return;
    FRows.Erase(index);
    Clamp();
}

void TGridGeometry::SetLineWidth(int width)
{
    FLineWidth = std::max(0, width);
    // The line width is part of the summed starts but is not kept with the sizes, so both axes
    // must be told that it changed.
    FCols.LinesChanged();
    FRows.LinesChanged();
    Clamp();
}

void TGridGeometry::SetFrozen(int cols, int rows)
{
    FFrozenCols = std::max(0, cols);
    FFrozenRows = std::max(0, rows);
    Clamp();
}

void TGridGeometry::SetClientSize(int width, int height)
{
    FClientWidth = std::max(0, width);
    FClientHeight = std::max(0, height);
    Clamp();
}

void TGridGeometry::SetLeftCol(int col)
{
    // Stored as given; Clamp then brings it between the frozen count and the last useful position.
    FLeftCol = col;
    Clamp();
}

void TGridGeometry::SetTopRow(int row)
{
    FTopRow = row;
    Clamp();
}

void TGridGeometry::ScrollIntoView(const TCellRect &block)
{
    // A block that begins in a frozen column needs no sideways scrolling. Each axis is decided
    // separately, and FirstShowing keeps the current first cell or picks one within the limits, so
    // no Clamp follows.
    if (block.ColFr >= FFrozenCols)
        FLeftCol = FirstShowing(FCols, FFrozenCols, FLeftCol, FLineWidth, FClientWidth, block.ColFr, block.ColTo,
                                std::max(FFrozenCols, MaxLeftCol()));
    if (block.RowFr >= FFrozenRows)
        FTopRow = FirstShowing(FRows, FFrozenRows, FTopRow, FLineWidth, FClientHeight, block.RowFr, block.RowTo,
                               std::max(FFrozenRows, MaxTopRow()));
}

void TGridGeometry::Clamp()
{
    // Counts, sizes, line width, frozen cells and client size all move these limits, which is why
    // their setters end here. The first scrolled cell is never a frozen one.
    FLeftCol = std::clamp(FLeftCol, FFrozenCols, std::max(FFrozenCols, MaxLeftCol()));
    FTopRow = std::clamp(FTopRow, FFrozenRows, std::max(FFrozenRows, MaxTopRow()));
}

} // namespace mirume
