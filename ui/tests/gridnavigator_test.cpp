// own
#include "ui/grid/gridnavigator.h"
#include "ui/grid/mergedcells.h"

// std
#include <set>

// GoogleTest
#include <gtest/gtest.h>

using namespace mirume;

namespace {

// Six columns and five rows, column 0 and row 0 fixed, one block over columns 2–3 of rows
// 1–2 and one cell that may not be selected: small enough to draw, with every kind of cell.
//
//        0   1   2   3   4   5
//   0    #   #   #   #   #   #
//   1    #   .  [B...B]  .   .
//   2    #   .  [B...B]  .   .
//   3    #   .   .   .   x   .
//   4    #   .   .   .   .   .
class TSmallGrid : public TNavigableCells
{
public:
    TSmallGrid()
    {
        // The size has to come first: a new map is 0 × 0 and Merge would throw. The rectangle
        // reads first column, first row, last column, last row.
        FMerged.SetSize(6, 5);
        FMerged.Merge({2, 1, 3, 2});
    }
    int CellsColCount() const override { return 6; }
    int CellsRowCount() const override { return 5; }
    int CellsFixedCols() const override { return 1; }
    int CellsFixedRows() const override { return 1; }
    bool CellIsFixed(TCell cell) const override { return cell.Col < 1 || cell.Row < 1; }
    // Header cells answer true here as well; the navigator excludes them through CellIsFixed, so
    // the two reasons for refusing a cell stay apart.
    bool CellCanSelect(TCell cell) const override { return !FLocked.count(cell); }
    // Blocks come from a real TMergedCells, so the navigator is tested together with the map's own
    // answers.
    std::optional<TCellRect> BlockAt(TCell cell) const override { return FMerged.BlockAt(cell); }

private:
    TMergedCells FMerged;
    // The cell marked x in the drawing.
    std::set<TCell> FLocked{{4, 3}};
};

} // namespace

TEST(GridNavigator, KeysMoveOverBlocksFixedAndLockedCells)
{
    struct Case
    {
        const char *why;
        TCell from;
        TNavKey key;
        bool ctrl;
        TCell to;
    };
    // Down from {4, 2} meets the locked {4, 3} and goes on to {4, 4}. PageUp from {2, 4} takes {2,
    // 3}, then enters the block at {2, 2} and lands on {2, 1}; the next step meets the fixed row
    // and ends the page. Home starts on the locked cell {4, 3}, as a start need not be selectable.
    const Case cases[] = {
        {"right into a block lands on its anchor", {1, 2}, TNavKey::Right, false, {2, 1}},
        {"right out of a block leaves from its far edge", {2, 1}, TNavKey::Right, false, {4, 1}},
        {"down out of a block leaves from its bottom row", {2, 1}, TNavKey::Down, false, {2, 3}},
        {"up into a block from below lands on its anchor", {3, 3}, TNavKey::Up, false, {2, 1}},
        {"left stops before the fixed column", {1, 3}, TNavKey::Left, false, {1, 3}},
        {"up stops below the fixed row", {4, 1}, TNavKey::Up, false, {4, 1}},
        {"a cell that may not be selected is passed over", {4, 2}, TNavKey::Down, false, {4, 4}},
        {"right at the last column stays", {5, 1}, TNavKey::Right, false, {5, 1}},
        {"Home: first selectable cell of the row", {4, 3}, TNavKey::Home, false, {1, 3}},
        {"End: last cell of the row", {1, 1}, TNavKey::End, false, {5, 1}},
        {"Ctrl+Home: first cell of the grid", {4, 4}, TNavKey::Home, true, {1, 1}},
        {"Ctrl+End: last cell of the grid", {1, 1}, TNavKey::End, true, {5, 4}},
        {"PageDown goes as far as the page and stops at the last row", {1, 1}, TNavKey::PageDown, false, {1, 4}},
        {"PageUp walks up through the block's anchor", {2, 4}, TNavKey::PageUp, false, {2, 1}},
    };
    const TSmallGrid grid;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TGridNavigator nav(grid);
        nav.Place(c.from, c.from);
        // Without shift the start is the current cell even though range selection is on. A page of
        // 10 is longer than the grid, so the page keys stop at an obstacle and not by count.
        EXPECT_EQ(nav.KeyTarget(c.key, false, c.ctrl, true, 10), c.to);
    }
}

TEST(GridNavigator, TabVisitsEveryCellOnceRowByRowAndBlocksAtTheirAnchor)
{
    const TSmallGrid grid;
    TGridNavigator nav(grid);
    // Of the 5 × 4 cells that are not fixed, three are covered by the block and one is locked,
    // which leaves these 16. Row 2 goes from {1, 2} straight to {4, 2}, because the block was
    // visited on row 1.
    const std::vector<TCell> order = {{1, 1}, {2, 1}, {4, 1}, {5, 1}, {1, 2}, {4, 2}, {5, 2}, {1, 3},
                                      {2, 3}, {3, 3}, {5, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}};
    TCell at = order.front();
    // Each target becomes the next start, so one wrong step shows up in those that follow.
    for (std::size_t i = 1; i < order.size(); ++i) {
        nav.Place(at, at);
        at = nav.KeyTarget(TNavKey::Tab, false, false, true, 1);
        EXPECT_EQ(at, order[i]) << "Tab number " << i;
    }
    nav.Place(at, at);
    EXPECT_EQ(nav.KeyTarget(TNavKey::Tab, false, false, true, 1), at) << "the last cell keeps the focus";
    // The way back begins at the last cell, where the Tab loop ended, and must give the same list
    // reversed: Backtab from {4, 2} passes both covered cells of row 2 and reaches {1, 2}.
    for (std::size_t i = order.size() - 1; i > 0; --i) {
        nav.Place(at, at);
        at = nav.KeyTarget(TNavKey::Backtab, false, false, true, 1);
        EXPECT_EQ(at, order[i - 1]) << "Backtab number " << order.size() - i;
    }
}

TEST(GridNavigator, SelectionWidensOverBlocksAndToWholeRowsOrColumns)
{
    struct Case
    {
        const char *why;
        TCell current, anchor;
        TSelectionShape shape;
        TCellRect selected;
    };
    // Current {1, 2} and anchor {2, 1} span 1,1–2,2; the lower right corner {2, 2} is in the
    // block, which widens the span to column 3. In the whole-row case the rows stay as selected
    // and just the columns are replaced; the whole-column case does the reverse.
    const Case cases[] = {
        {"one cell", {4, 3}, {4, 3}, {}, {4, 3, 4, 3}},
        {"a corner on the block takes the whole block", {1, 2}, {2, 1}, {}, {1, 1, 3, 2}},
        {"shift extends from the anchor the other way", {5, 4}, {3, 2}, {}, {2, 1, 5, 4}},
        {"whole rows start after the fixed column", {4, 3}, {4, 3}, {true, false}, {1, 3, 5, 3}},
        {"whole columns start below the fixed row", {4, 3}, {5, 3}, {false, true}, {4, 1, 5, 4}},
    };
    const TSmallGrid grid;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TGridNavigator nav(grid);
        nav.Place(c.current, c.anchor);
        EXPECT_EQ(nav.Selection(c.shape), c.selected);
    }
    TGridNavigator nav(grid);
    // KeyTarget changes no state, so both calls start from this one placement. With shift the move
    // runs from {1, 3} to {1, 2}; without it, from {3, 3} into the block and so to {2, 1}.
    nav.Place({3, 3}, {1, 3});
    EXPECT_EQ(nav.KeyTarget(TNavKey::Up, true, false, true, 1), (TCell{1, 2})) << "shift moves the anchor";
    EXPECT_EQ(nav.KeyTarget(TNavKey::Up, false, false, true, 1), (TCell{2, 1})) << "without shift, the current cell";
}

TEST(GridNavigator, FirstFreeIsTheNearestCellThatMayBeCurrent)
{
    struct Case
    {
        const char *why;
        TCell cell, free;
    };
    // {0, 0} is moved down first and then right. {9, 9} is clamped in both directions, and {3, 2}
    // needs no move except to its anchor.
    const Case cases[] = {
        {"a header cell moves below and right of the fixed cells", {0, 0}, {1, 1}},
        {"beyond the grid is clamped to its last cell", {9, 9}, {5, 4}},
        {"a covered cell gives its block's anchor", {3, 2}, {2, 1}},
    };
    const TSmallGrid grid;
    const TGridNavigator nav(grid);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(nav.FirstFree(c.cell), c.free);
    }
}
