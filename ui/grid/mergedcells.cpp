// own
#include "ui/grid/mergedcells.h"

// lower layers
#include "core/exceptions.h"

// std
#include <algorithm>

namespace mirume {

// ---------------------------------------------------------------------------------------------
// TMergedCells

TCell TMergedCells::AnchorOf(TCell cell) const
{
    // A miss is an ordinary answer: the index lists covered cells alone, so a cell outside the
    // grid is its own anchor too.
    const auto it = FCovered.find(cell);
    return it == FCovered.end() ? cell : it->second;
}

std::optional<TCellRect> TMergedCells::BlockAt(TCell cell) const
{
    const auto it = FCovered.find(cell);
    if (it == FCovered.end())
        return std::nullopt;
    // The look-up by anchor succeeds because Merge and Unmerge change both maps together.
    return FBlocks.at(it->second);
}

bool TMergedCells::Overlaps(const TCellRect &rect) const
{
    // Whichever is fewer: the rectangle's rows, each one look-up of the first covered cell
    // from its left edge (the index runs row by row), or the blocks, each tested whole. A
    // window laying thousands of blocks one by one would otherwise test every earlier block.
    const long long rows = static_cast<long long>(rect.RowTo) - rect.RowFr + 1;
    if (rect.IsReversed() || rows >= static_cast<long long>(FBlocks.size()))
        return std::any_of(FBlocks.begin(), FBlocks.end(),
                           [&rect](const auto &entry) { return entry.second.Intersects(rect); });
    for (int row = rect.RowFr; row <= rect.RowTo; ++row) {
        // The cell found may lie on a later row or right of the rectangle, so both are tested.
        // From {0, 11} with blocks on even rows the next covered cell is on row 12, which says
        // nothing about row 11.
        const auto it = FCovered.lower_bound({rect.ColFr, row});
        if (it != FCovered.end() && it->first.Row == row && it->first.Col <= rect.ColTo)
            return true;
    }
    return false;
}

bool TMergedCells::CheckInvariants() const
{
    std::size_t area = 0;
    for (const auto &[anchor, rect] : FBlocks) {
        // Reversed rectangles are refused before the area is computed, so both factors below are
        // positive.
        if (anchor != rect.Anchor() || rect.IsReversed() || rect.ColFr < 0 || rect.RowFr < 0 ||
            rect.ColTo >= FColCount || rect.RowTo >= FRowCount)
            return false;
        for (int row = rect.RowFr; row <= rect.RowTo; ++row) {
            for (int col = rect.ColFr; col <= rect.ColTo; ++col) {
                // Two blocks sharing a cell fail here, since the index holds one anchor for it.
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
    // Anchors are gathered first because Unmerge erases from FBlocks, which would invalidate the
    // iterator of this loop. A block is dropped whole, not cut: one ending on row 9 goes when 9
    // rows remain, as the last is then row 8.
    for (const auto &[anchor, rect] : FBlocks) {
        if (rect.ColTo >= FColCount || rect.RowTo >= FRowCount)
            dropped.push_back(anchor);
    }
    for (const TCell &anchor : dropped)
        Unmerge(anchor);
    return dropped;
}

void TMergedCells::CheckMergeable(const TCellRect &rect) const
{
    // The bounds are tested before the overlap, so a rectangle that fails both gets the range
    // message. A new map has size 0 × 0 and refuses every block until SetSize is called.
    if (rect.IsReversed() || rect.ColFr < 0 || rect.RowFr < 0 || rect.ColTo >= FColCount ||
        rect.RowTo >= FRowCount)
        throw ERangeError("範囲指定が正しくありません" + RangeText(rect));
    if (Overlaps(rect))
        throw ERangeError("他のコントロールの上にコントロールを作成することはできません" + RangeText(rect));
}

void TMergedCells::Merge(const TCellRect &rect)
{
    // The check throws before either map is touched. After it the anchor is known to be uncovered,
    // so emplace finds no entry with that key.
    CheckMergeable(rect);
    FBlocks.emplace(rect.Anchor(), rect);
    Index(rect);
}

bool TMergedCells::Unmerge(TCell anchor)
{
    // Blocks are keyed by anchor, so another cell of the block gives false and removes nothing.
    // Callers that hold such a cell go through AnchorOf first.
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
    // The size stays, so new blocks can be merged at once.
    FBlocks.clear();
    FCovered.clear();
}

void TMergedCells::Index(const TCellRect &rect)
{
    // Assignment would silently take over a cell of another block; Merge has ruled that out
    // beforehand.
    for (int row = rect.RowFr; row <= rect.RowTo; ++row)
        for (int col = rect.ColFr; col <= rect.ColTo; ++col)
            FCovered[{col, row}] = rect.Anchor();
}

} // namespace mirume
