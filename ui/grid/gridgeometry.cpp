// own
#include "ui/grid/gridgeometry.h"

// lower layers
#include "core/exceptions.h"

// std
#include <algorithm>
#include <limits>

namespace mirume {

// ---------------------------------------------------------------------------------------------
// TGridGeometry

int TGridGeometry::Edge(const std::vector<int> &sizes, int frozen, int first, int lineWidth, int index)
{
    // Indexes past the end are edges after the last cell; they are only ever one past it.
    const int count = static_cast<int>(sizes.size());
    frozen = std::min(frozen, count);
    index = std::clamp(index, 0, count);
    first = std::clamp(first, frozen, count);
    int pos = 0;
    for (int i = 0; i < std::min(index, frozen); ++i)
        pos += sizes[i] + lineWidth;
    if (index <= frozen && !(index == frozen && first > frozen))
        return pos;
    if (index >= first) {
        for (int i = first; i < index; ++i)
            pos += sizes[i] + lineWidth;
    } else {
        for (int i = index; i < first; ++i)
            pos -= sizes[i] + lineWidth;
    }
    return pos;
}

std::optional<int> TGridGeometry::IndexAt(const std::vector<int> &sizes, int frozen, int first,
                                          int lineWidth, int pos)
{
    if (pos < 0)
        return std::nullopt;
    const int count = static_cast<int>(sizes.size());
    int edge = 0;
    for (int i = 0; i < frozen && i < count; ++i) {
        edge += sizes[i] + lineWidth;
        if (pos < edge)
            return i;
    }
    for (int i = first; i < count; ++i) {
        edge += sizes[i] + lineWidth;
        if (pos < edge)
            return i;
    }
    return std::nullopt;
}

int TGridGeometry::MaxFirst(const std::vector<int> &sizes, int frozen, int lineWidth, int client)
{
    const int count = static_cast<int>(sizes.size());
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

int TGridGeometry::FrozenWidth() const
{
    return Edge(FColWidths, FFrozenCols, FFrozenCols, FLineWidth, FFrozenCols);
}

int TGridGeometry::FrozenHeight() const
{
    return Edge(FRowHeights, FFrozenRows, FFrozenRows, FLineWidth, FFrozenRows);
}

int TGridGeometry::TotalWidth() const
{
    long long total = 0;
    for (int width : FColWidths)
        total += static_cast<long long>(width) + FLineWidth;
    return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

int TGridGeometry::MaxLeftCol() const
{
    return MaxFirst(FColWidths, FFrozenCols, FLineWidth, FClientWidth);
}

int TGridGeometry::MaxTopRow() const
{
    return MaxFirst(FRowHeights, FFrozenRows, FLineWidth, FClientHeight);
}

int TGridGeometry::ColX(int col) const
{
    return Edge(FColWidths, FFrozenCols, FLeftCol, FLineWidth, col);
}

int TGridGeometry::RowY(int row) const
{
    return Edge(FRowHeights, FFrozenRows, FTopRow, FLineWidth, row);
}

TPixelRect TGridGeometry::CellRect(TCell cell) const
{
    return {ColX(cell.Col), RowY(cell.Row), ColWidth(cell.Col), RowHeight(cell.Row)};
}

TPixelRect TGridGeometry::BlockRect(const TCellRect &rect) const
{
    const int x = ColX(rect.ColFr);
    const int y = RowY(rect.RowFr);
    const int right = ColX(rect.ColTo) + ColWidth(rect.ColTo);
    const int bottom = RowY(rect.RowTo) + RowHeight(rect.RowTo);
    return {x, y, std::max(0, right - x), std::max(0, bottom - y)};
}

std::optional<TCell> TGridGeometry::CellAt(int x, int y) const
{
    if (x >= FClientWidth || y >= FClientHeight)
        return std::nullopt;
    const auto col = IndexAt(FColWidths, FFrozenCols, FLeftCol, FLineWidth, x);
    const auto row = IndexAt(FRowHeights, FFrozenRows, FTopRow, FLineWidth, y);
    if (!col || !row)
        return std::nullopt;
    return TCell{*col, *row};
}

int TGridGeometry::LastVisibleCol() const
{
    int last = -1;
    for (int col = 0; col < std::min(FFrozenCols, ColCount()); ++col) {
        if (ColX(col) >= FClientWidth)
            return last;
        last = col;
    }
    for (int col = FLeftCol; col < ColCount() && ColX(col) < FClientWidth; ++col)
        last = col;
    return last;
}

int TGridGeometry::LastVisibleRow() const
{
    int last = -1;
    for (int row = 0; row < std::min(FFrozenRows, RowCount()); ++row) {
        if (RowY(row) >= FClientHeight)
            return last;
        last = row;
    }
    for (int row = FTopRow; row < RowCount() && RowY(row) < FClientHeight; ++row)
        last = row;
    return last;
}

bool TGridGeometry::IsInView(const TCellRect &rect) const
{
    if (rect.ColFr >= FFrozenCols && rect.ColFr < FLeftCol)
        return false;
    if (rect.RowFr >= FFrozenRows && rect.RowFr < FTopRow)
        return false;
    return ColX(rect.ColFr) < FClientWidth && RowY(rect.RowFr) < FClientHeight;
}

void TGridGeometry::SetColCount(int count, int defaultWidth)
{
    FColWidths.resize(static_cast<std::size_t>(std::max(0, count)), std::max(0, defaultWidth));
    Clamp();
}

void TGridGeometry::SetRowCount(int count, int defaultHeight)
{
    FRowHeights.resize(static_cast<std::size_t>(std::max(0, count)), std::max(0, defaultHeight));
    Clamp();
}

namespace {

std::size_t CheckedIndex(int index, int count, const char *what)
{
    if (index < 0 || index >= count)
        throw ERangeError(std::string(what) + " " + std::to_string(index) + " はありません (0〜" +
                          std::to_string(count - 1) + ")。");
    return static_cast<std::size_t>(index);
}

} // namespace

int TGridGeometry::ColWidth(int col) const
{
    return FColWidths[CheckedIndex(col, ColCount(), "列")];
}

int TGridGeometry::RowHeight(int row) const
{
    return FRowHeights[CheckedIndex(row, RowCount(), "行")];
}

void TGridGeometry::SetColWidth(int col, int width)
{
    FColWidths[CheckedIndex(col, ColCount(), "列")] = std::max(0, width);
    Clamp();
}

void TGridGeometry::SetRowHeight(int row, int height)
{
    FRowHeights[CheckedIndex(row, RowCount(), "行")] = std::max(0, height);
    Clamp();
}

void TGridGeometry::InsertRow(int index, int height)
{
    index = std::clamp(index, 0, RowCount());
    FRowHeights.insert(FRowHeights.begin() + index, std::max(0, height));
    Clamp();
}

void TGridGeometry::DeleteRow(int index)
{
    if (index < 0 || index >= RowCount())
        return;
    FRowHeights.erase(FRowHeights.begin() + index);
    Clamp();
}

void TGridGeometry::SetLineWidth(int width)
{
    FLineWidth = std::max(0, width);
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
    FLeftCol = col;
    Clamp();
}

void TGridGeometry::SetTopRow(int row)
{
    FTopRow = row;
    Clamp();
}

void TGridGeometry::Clamp()
{
    FLeftCol = std::clamp(FLeftCol, FFrozenCols, std::max(FFrozenCols, MaxLeftCol()));
    FTopRow = std::clamp(FTopRow, FFrozenRows, std::max(FFrozenRows, MaxTopRow()));
}

} // namespace mirume
