// own
#include "ui/grid/gridnavigator.h"

// std
#include <algorithm>

namespace mirume {

namespace {

// Finds where a key moves the current cell of a grid and which rectangle is selected, asking
// TNavigableCells afresh for sizes, fixed cells and blocks. KeyTarget picks the start cell and
// passes it to Step for arrows and pages, to FirstOnLine for Home and End, or to TabTarget for
// tabs. Each of them looks for a block anchor that IsSelectable accepts, so a covered cell is not
// returned as a new position. Selection works from FCurrent and FAnchor, which the caller sets
// with Place; nothing here changes them, so the caller must place the result itself.
bool Inside(const TNavigableCells &cells, TCell cell)
{
    return cell.Col >= 0 && cell.Row >= 0 && cell.Col < cells.CellsColCount() && cell.Row < cells.CellsRowCount();
}

} // namespace

// A cell in no block stands for itself, so comparing the result with the cell tells whether it is
// covered by another, as TabTarget does.
TCell TGridNavigator::BlockAnchor(TCell cell) const
{
    const auto block = FCells.BlockAt(cell);
    return block ? block->Anchor() : cell;
}

bool TGridNavigator::IsSelectable(TCell cell) const
{
    // Inside comes first, so the two virtual queries are asked about cells of the grid alone.
    return Inside(FCells, cell) && !FCells.CellIsFixed(cell) && FCells.CellCanSelect(cell);
}

std::optional<TCell> TGridNavigator::Step(TCell from, int dCol, int dRow) const
{
    TCell pos = from;
    // With a block over columns 2–3, a step right from its anchor {2, 1} first jumps to column 3
    // and then to 4. Without the jump it would reach column 3, whose anchor is {2, 1} again, and
    // the move would stick.
    for (;;) {
        // Leave a block from its far edge in the direction of the move.
        if (const auto block = FCells.BlockAt(pos)) {
            if (dCol > 0) pos.Col = block->ColTo;
            if (dCol < 0) pos.Col = block->ColFr;
            if (dRow > 0) pos.Row = block->RowTo;
            if (dRow < 0) pos.Row = block->RowFr;
        }
        pos.Col += dCol;
        pos.Row += dRow;
        // Fixed cells end the move like the edge of the grid does, while a cell that refuses
        // selection is passed over.
        if (!Inside(FCells, pos) || FCells.CellIsFixed(pos))
            return std::nullopt;
        // Only the result goes to the anchor; pos stays on the line of the move. A block whose
        // anchor is refused is thus left from its far edge on the next turn, still along the same
        // row or column.
        const TCell anchor = BlockAnchor(pos);
        if (IsSelectable(anchor))
            return anchor;
    }
}

TCell TGridNavigator::FirstOnLine(TCell cell, int dCol, int dRow) const
{
    // From beyond the edge, step back inwards to the first selectable cell.
    TCell pos = cell;
    // The coordinate that does not move keeps its value, so the scan covers one line. Fixed cells
    // at its start are skipped here, unlike in Step, because the scan begins outside them.
    if (dCol != 0) pos.Col = dCol > 0 ? -1 : FCells.CellsColCount();
    if (dRow != 0) pos.Row = dRow > 0 ? -1 : FCells.CellsRowCount();
    for (;;) {
        pos.Col += dCol;
        pos.Row += dRow;
        if (!Inside(FCells, pos))
            return cell;
        const TCell anchor = BlockAnchor(pos);
        if (IsSelectable(anchor))
            return anchor;
    }
}

TCell TGridNavigator::KeyTarget(TNavKey key, bool shift, bool ctrl, bool rangeSelect, int pageRows) const
{
    const bool tab = key == TNavKey::Tab || key == TNavKey::Backtab;
    const TCell from = shift && rangeSelect && !tab ? FAnchor : FCurrent;
    switch (key) {
    case TNavKey::Left:
        return Step(from, -1, 0).value_or(from);
    case TNavKey::Right:
        return Step(from, 1, 0).value_or(from);
    case TNavKey::Up:
        return Step(from, 0, -1).value_or(from);
    case TNavKey::Down:
        return Step(from, 0, 1).value_or(from);
    case TNavKey::Home: {
        const TCell onRow = FirstOnLine(from, 1, 0);
        // The second scan runs along the column that the first one found: Ctrl+Home from {4, 4}
        // goes to {1, 4} and then to {1, 1}.
        return ctrl ? FirstOnLine(onRow, 0, 1) : onRow;
    }
    case TNavKey::End: {
        const TCell onRow = FirstOnLine(from, -1, 0);
        return ctrl ? FirstOnLine(onRow, 0, -1) : onRow;
    }
    case TNavKey::PageUp:
    case TNavKey::PageDown: {
        const int dRow = key == TNavKey::PageDown ? 1 : -1;
        TCell pos = from;
        // A page of zero or fewer rows still moves one step; a page longer than the way left ends
        // on the last cell reached.
        for (int i = std::max(1, pageRows); i > 0; --i) {
            const auto next = Step(pos, 0, dRow);
            if (!next)
                break;
            pos = *next;
        }
        return pos;
    }
    case TNavKey::Tab:
    case TNavKey::Backtab:
        return TabTarget(from, key == TNavKey::Tab ? 1 : -1);
    }
    return from;
}

TCell TGridNavigator::TabTarget(TCell from, int direction) const
{
    // Row by row, left to right, every block once at its anchor: stepping sideways out of a
    // block that spans rows would land back on an earlier row and never reach the cells
    // beside the block's lower rows.
    const int cols = FCells.CellsColCount();
    // Cells are numbered row by row in long long, as the product may exceed int. With 6 columns
    // {2, 1} is 8; Tab tries 9, which is {3, 1}, and then 10, which is {4, 1}. Without columns the
    // loop does not start, so nothing is divided by zero.
    const long long cells = static_cast<long long>(cols) * FCells.CellsRowCount();
    for (long long i = static_cast<long long>(from.Row) * cols + from.Col + direction; i >= 0 && i < cells;
         i += direction) {
        const TCell pos{static_cast<int>(i % cols), static_cast<int>(i / cols)};
        if (BlockAnchor(pos) == pos && IsSelectable(pos))
            return pos;
    }
    return from;
}

TCellRect TGridNavigator::Selection(TSelectionShape shape) const
{
    TCellRect rect{std::min(FCurrent.Col, FAnchor.Col), std::min(FCurrent.Row, FAnchor.Row),
                   std::max(FCurrent.Col, FAnchor.Col), std::max(FCurrent.Row, FAnchor.Row)};
    // Both corners are copied before the loop, so widening for the first does not move the second.
    // Current {5, 4} and anchor {3, 2} with a block over 2,1–3,2 give 2,1–5,4.
    for (const TCell corner : {TCell{rect.ColFr, rect.RowFr}, TCell{rect.ColTo, rect.RowTo}}) {
        if (const auto block = FCells.BlockAt(corner)) {
            rect.ColFr = std::min(rect.ColFr, block->ColFr);
            rect.RowFr = std::min(rect.RowFr, block->RowFr);
            rect.ColTo = std::max(rect.ColTo, block->ColTo);
            rect.RowTo = std::max(rect.RowTo, block->RowTo);
        }
    }
    if (shape.WholeRows) {
        // The probe runs along the first row below the fixed ones, because cells of a header row
        // are fixed in any column. It stops at the last column, which keeps ColFr inside the grid.
        rect.ColFr = 0;
        while (rect.ColFr < FCells.CellsColCount() - 1 && FCells.CellIsFixed({rect.ColFr, FCells.CellsFixedRows()}))
            ++rect.ColFr;
        rect.ColTo = FCells.CellsColCount() - 1;
    }
    if (shape.WholeCols) {
        rect.RowFr = FCells.CellsFixedRows();
        rect.RowTo = FCells.CellsRowCount() - 1;
    }
    return rect;
}

TCell TGridNavigator::FirstFree(TCell cell) const
{
    // Clamping needs at least one column and one row. The row is then moved off the fixed rows
    // before CellIsFixed is asked, so a cell still fixed is so by its column: {0, 0} becomes {0,
    // 1}, then {1, 1}.
    cell.Col = std::clamp(cell.Col, 0, FCells.CellsColCount() - 1);
    cell.Row = std::clamp(cell.Row, 0, FCells.CellsRowCount() - 1);
    if (cell.Row < FCells.CellsFixedRows())
        cell.Row = FCells.CellsFixedRows();
    if (FCells.CellIsFixed(cell))
        cell.Col = FCells.CellsFixedCols(); // fixed columns end here; fewer than the columns
    return BlockAnchor(cell);
}

} // namespace mirume
