// ui/grid/gridnavigator.h — where the current cell of a grid goes on a key and what is selected,
// without widgets: the grid widget asks it and only scrolls, paints and fires its events.
#pragma once

// own
#include "ui/grid/cellrect.h"

// std
#include <optional>

namespace mirume {

// What navigation needs to know of a grid's cells.
class TNavigableCells
{
public:
    virtual ~TNavigableCells() = default;
    virtual int CellsColCount() const = 0;
    virtual int CellsRowCount() const = 0;
    virtual int CellsFixedCols() const = 0;
    virtual int CellsFixedRows() const = 0;
    // Fixed rows and columns (header cells) are never current.
    virtual bool CellIsFixed(TCell cell) const = 0;
    // The cell's own "may be selected" flag.
    virtual bool CellCanSelect(TCell cell) const = 0;
    // The merged area or control rectangle the cell belongs to; none for a plain cell.
    virtual std::optional<TCellRect> BlockAt(TCell cell) const = 0;
};

enum class TNavKey { Left, Right, Up, Down, Home, End, PageUp, PageDown, Tab, Backtab };

// How a selection is widened beyond the rectangle between the current cell and the anchor.
struct TSelectionShape
{
    bool WholeRows = false;  // from the first non-fixed column to the last
    bool WholeCols = false;  // from the first non-fixed row to the last
};

class TGridNavigator
{
public:
    explicit TGridNavigator(const TNavigableCells &cells) : FCells(cells) {}

public: // state
    const TCell &Current() const { return FCurrent; }
    // The other corner of the selection; the current cell when one cell is selected.
    const TCell &Anchor() const { return FAnchor; }
    void Place(TCell current, TCell anchor)
    {
        FCurrent = current;
        FAnchor = anchor;
    }

public: // queries
    // The cell that stands for a block when moving: the anchor of any block.
    TCell BlockAnchor(TCell cell) const;
    bool IsSelectable(TCell cell) const;
    // The next selectable block anchor from `from` one step in the direction, leaving a block
    // from its far edge; none at the edge of the grid or its fixed cells.
    std::optional<TCell> Step(TCell from, int dCol, int dRow) const;
    // Where a key moves: from the anchor when the selection is being extended (shift with
    // range selection, not for Tab), else from the current cell. Home and End go to the first
    // and last selectable cell of the row, with ctrl of the grid; PageUp/PageDown move
    // pageRows steps; Tab and Backtab go to the next or previous selectable cell row by row,
    // every block once at its anchor. A key that cannot move gives its start.
    TCell KeyTarget(TNavKey key, bool shift, bool ctrl, bool rangeSelect, int pageRows) const;
    // The selected rectangle: between current cell and anchor, widened so that no block at
    // a corner is half selected, then to whole rows or columns as the shape says.
    TCellRect Selection(TSelectionShape shape) const;
    // The nearest cell that may be current: inside the grid, below the fixed rows, right of
    // the fixed columns, at its block's anchor.
    TCell FirstFree(TCell cell) const;

private:
    TCell FirstOnLine(TCell cell, int dCol, int dRow) const;
    TCell TabTarget(TCell from, int direction) const;

    const TNavigableCells &FCells;
    TCell FCurrent{1, 1};
    TCell FAnchor{1, 1};
};

} // namespace mirume
