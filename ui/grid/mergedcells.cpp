// own
#include "ui/grid/mergedcells.h"

// lower layers
#include "core/exceptions.h"

// std
#include <algorithm>

namespace mirume {

TCellRect RectAfterRowInsert(const TCellRect &rect, int index)
{
    TCellRect moved = rect;
    if (rect.RowFr >= index) {
        ++moved.RowFr;
        ++moved.RowTo;
    } else if (rect.RowTo >= index) {
        ++moved.RowTo;
    }
    return moved;
}

std::optional<TCellRect> RectAfterRowDelete(const TCellRect &rect, int index)
{
    if (rect.RowTo < index)
        return rect;
    TCellRect moved = rect;
    if (rect.RowFr > index) {
        --moved.RowFr;
        --moved.RowTo;
        return moved;
    }
    if (rect.RowFr == rect.RowTo)
        return std::nullopt;
    --moved.RowTo;
    return moved;
}

std::string RangeText(const TCellRect &rect)
{
    std::string text = "\r\n\r\n<指定範囲>\r\nColFr=";
    text += std::to_string(rect.ColFr);
    text += ", RowFr=";
    text += std::to_string(rect.RowFr);
    text += ", ColTo=";
    text += std::to_string(rect.ColTo);
    text += ", RowTo=";
    text += std::to_string(rect.RowTo);
    return text;
}

// ---------------------------------------------------------------------------------------------
// TMergedCells

TCell TMergedCells::AnchorOf(TCell cell) const
{
    const auto it = FCovered.find(cell);
    return it == FCovered.end() ? cell : it->second;
}

std::optional<TCellRect> TMergedCells::BlockAt(TCell cell) const
{
    const auto it = FCovered.find(cell);
    if (it == FCovered.end())
        return std::nullopt;
    return FBlocks.at(it->second);
}

bool TMergedCells::Overlaps(const TCellRect &rect) const
{
    // Blocks are few compared with the cells of a large rectangle, so test the blocks.
    return std::any_of(FBlocks.begin(), FBlocks.end(),
                       [&rect](const auto &entry) { return entry.second.Intersects(rect); });
}

bool TMergedCells::CheckInvariants() const
{
    std::size_t area = 0;
    for (const auto &[anchor, rect] : FBlocks) {
        if (anchor != rect.Anchor() || rect.IsReversed() || rect.ColFr < 0 || rect.RowFr < 0 ||
            rect.ColTo >= FColCount || rect.RowTo >= FRowCount)
            return false;
        for (int row = rect.RowFr; row <= rect.RowTo; ++row) {
            for (int col = rect.ColFr; col <= rect.ColTo; ++col) {
                const auto it = FCovered.find({col, row});
                if (it == FCovered.end() || it->second != anchor)
                    return false;
            }
        }
        area += static_cast<std::size_t>(rect.ColTo - rect.ColFr + 1) *
                static_cast<std::size_t>(rect.RowTo - rect.RowFr + 1);
    }
    // Every indexed cell was found inside its own block above; equal counts leave no stray cell.
    return area == FCovered.size();
}

std::vector<TCell> TMergedCells::SetSize(int colCount, int rowCount)
{
    FColCount = std::max(0, colCount);
    FRowCount = std::max(0, rowCount);
    std::vector<TCell> dropped;
    for (const auto &[anchor, rect] : FBlocks) {
        if (rect.ColTo >= FColCount || rect.RowTo >= FRowCount)
            dropped.push_back(anchor);
    }
    for (const TCell &anchor : dropped)
        Unmerge(anchor);
    return dropped;
}

void TMergedCells::Merge(const TCellRect &rect)
{
    if (rect.IsReversed() || rect.ColFr < 0 || rect.RowFr < 0 || rect.ColTo >= FColCount ||
        rect.RowTo >= FRowCount)
        throw ERangeError("範囲指定が正しくありません" + RangeText(rect));
    if (Overlaps(rect))
        throw ERangeError("他のコントロールの上にコントロールを作成することはできません" + RangeText(rect));
    FBlocks.emplace(rect.Anchor(), rect);
    Index(rect);
}

bool TMergedCells::Unmerge(TCell anchor)
{
    const auto it = FBlocks.find(anchor);
    if (it == FBlocks.end())
        return false;
    const TCellRect rect = it->second;
    for (int row = rect.RowFr; row <= rect.RowTo; ++row)
        for (int col = rect.ColFr; col <= rect.ColTo; ++col)
            FCovered.erase({col, row});
    FBlocks.erase(it);
    return true;
}

void TMergedCells::Clear()
{
    FBlocks.clear();
    FCovered.clear();
}

void TMergedCells::Index(const TCellRect &rect)
{
    for (int row = rect.RowFr; row <= rect.RowTo; ++row)
        for (int col = rect.ColFr; col <= rect.ColTo; ++col)
            FCovered[{col, row}] = rect.Anchor();
}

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

TPxRect TGridGeometry::CellRect(TCell cell) const
{
    return {ColX(cell.Col), RowY(cell.Row), ColWidth(cell.Col), RowHeight(cell.Row)};
}

TPxRect TGridGeometry::BlockRect(const TCellRect &rect) const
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

void TGridGeometry::SetColWidth(int col, int width)
{
    FColWidths.at(col) = std::max(0, width);
    Clamp();
}

void TGridGeometry::SetRowHeight(int row, int height)
{
    FRowHeights.at(row) = std::max(0, height);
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
