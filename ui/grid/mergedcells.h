// ui/grid/mergedcells.h — which cells are covered by a block (a merged area or a cell
// control), without a widget. With TGridGeometry it is the half of the grid that the widget
// only asks: the widget paints, scrolls and hosts editors.
#pragma once

// own
#include "ui/grid/cellrect.h"

// std
#include <map>
#include <optional>
#include <vector>

namespace mirume {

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
    // ERangeError when the block would leave the grid, be reversed or overlap another; the
    // same checks Merge makes, for callers that must refuse before they change anything.
    void CheckMergeable(const TCellRect &rect) const;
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

} // namespace mirume
