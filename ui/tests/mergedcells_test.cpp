// own
#include "ui/grid/gridgeometry.h"
#include "ui/grid/mergedcells.h"

// lower layers
#include "core/exceptions.h"

// std
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <vector>

namespace mirume {

// Failure messages name cells and rectangles readably (found by argument lookup).
std::ostream &operator<<(std::ostream &out, const TCell &cell)
{
    return out << "(" << cell.Col << ", " << cell.Row << ")";
}

std::ostream &operator<<(std::ostream &out, const TCellRect &r)
{
    return out << "[" << r.ColFr << "," << r.RowFr << " - " << r.ColTo << "," << r.RowTo << "]";
}

std::ostream &operator<<(std::ostream &out, const TPixelRect &r)
{
    // Position and size, whereas a cell rectangle above prints its first and last cell, both
    // included.
    return out << "{" << r.X << "," << r.Y << " " << r.Width << "x" << r.Height << "}";
}

namespace {

TEST(MergedCells, EveryCellOfABlockAnswersWithItsAnchor)
{
    struct Case { const char *why; std::vector<TCellRect> merges; TCell query, anchor; };
    // Bounds are inclusive, so a block ending on row 2 and one starting on row 3 touch without
    // overlapping. The cells just below and just right of a block guard against an index that runs
    // one too far.
    const Case cases[] = {
        {"an unmerged cell is its own anchor", {}, {2, 3}, {2, 3}},
        {"far corner of a 2-column, 3-row block", {{1, 1, 2, 3}}, {2, 3}, {1, 1}},
        {"the anchor itself", {{1, 1, 2, 3}}, {1, 1}, {1, 1}},
        {"the row just below the block", {{1, 1, 2, 3}}, {1, 4}, {1, 4}},
        {"the column just right of the block", {{1, 1, 2, 3}}, {3, 1}, {3, 1}},
        {"a meal label column: second of two blocks", {{0, 0, 0, 2}, {0, 3, 0, 5}}, {0, 4}, {0, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMergedCells cells;
        // Without a size every Merge below would throw.
        cells.SetSize(6, 8);
        for (const TCellRect &r : c.merges)
            cells.Merge(r);
        EXPECT_EQ(cells.AnchorOf(c.query), c.anchor);
        EXPECT_TRUE(cells.CheckInvariants());
    }
}

TEST(MergedCells, RefusedRectanglesLeaveTheMapAsItWas)
{
    // messageStart tells the two refusals apart, since both throw the same exception type.
    struct Case { const char *why; TCellRect rect; const char *messageStart; };
    // Against 6 columns and 8 rows, a last row of 8 is one too many. The rectangle 2,3–4,4 shares
    // just {2, 3} with the block, and the last one holds the block without having a corner in it.
    const Case cases[] = {
        {"reversed columns", {3, 1, 2, 1}, "範囲指定が正しくありません"},
        {"past the last row", {0, 6, 1, 8}, "範囲指定が正しくありません"},
        {"negative column", {-1, 0, 0, 0}, "範囲指定が正しくありません"},
        {"touching the existing block in one cell", {2, 3, 4, 4}, "他のコントロールの上にコントロールを作成することはできません"},
        {"covering the existing block entirely", {0, 0, 5, 7}, "他のコントロールの上にコントロールを作成することはできません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMergedCells cells;
        cells.SetSize(6, 8);
        cells.Merge({1, 1, 2, 3});
        try {
            cells.Merge(c.rect);
            // Reached when Merge accepts the rectangle. The failure is not fatal, so the state is
            // still checked below.
            ADD_FAILURE() << "accepted " << c.rect;
        } catch (const ERangeError &e) {
            // A search backwards from position 0 can match at the start alone, which makes this a
            // prefix test; the text of the rectangle follows the prefix.
            EXPECT_EQ(e.Message().rfind(c.messageStart, 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(RangeText(c.rect)), std::string::npos);
        }
        EXPECT_EQ(cells.Blocks().size(), 1u);
        // {2, 3} must still belong to the old block, and {4, 4}, which two of the refused
        // rectangles cover, must have stayed free: a refused Merge leaves no half-written index.
        EXPECT_EQ(cells.AnchorOf({2, 3}), (TCell{1, 1}));
        EXPECT_EQ(cells.AnchorOf({4, 4}), (TCell{4, 4}));
        EXPECT_TRUE(cells.CheckInvariants());
    }
}

// Many blocks and a short rectangle: the overlap is looked up row by row in the cell index
// rather than block by block, and must find the same blocks.
TEST(MergedCells, AShortRectangleAmongManyBlocksOverlapsExactlyTheBlocksItTouches)
{
    TMergedCells cells;
    cells.SetSize(10, 100);
    // These 50 blocks and the one below make 51. Overlaps takes the look-up by rows while the
    // rectangle has fewer rows than there are blocks, so the cases must stay under 51 rows; the
    // tallest has 41.
    for (int row = 0; row < 100; row += 2)
        cells.Merge({3, row, 5, row});   // columns 3-5 of every even row
    cells.Merge({7, 51, 8, 53});         // one block over odd rows too
    struct Case { const char *why; TCellRect rect; bool overlaps; };
    // The cases aim at the edges of the look-up. From {6, 51} the next covered cell is {7, 51}, on
    // the right row but past the last column. The rectangle from row -3 finds nothing on its
    // negative rows and has to go on to row 0.
    const Case cases[] = {
        {"the middle of a block", {4, 10, 4, 10}, true},
        {"from a block's last column to the right", {5, 10, 9, 12}, true},
        {"beside the blocks on their right", {6, 10, 6, 50}, false},
        {"a gap row across the whole width", {0, 11, 6, 11}, false},
        {"down onto a block's first column", {2, 11, 3, 12}, true},
        {"from above the grid onto row 0", {4, -3, 4, 0}, true},
        {"between two blocks of the lower right", {6, 51, 6, 53}, false},
        {"onto the tall block's lowest row", {8, 53, 9, 60}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(cells.Overlaps(c.rect), c.overlaps) << c.rect;
    }
    EXPECT_TRUE(cells.CheckInvariants());
}

TEST(MergedCells, ShrinkingDropsBlocksThatNoLongerFitAndListsBlocksInPositionOrder)
{
    TMergedCells cells;
    cells.SetSize(4, 10);
    // Merged from the bottom up, so the order read below comes from the map's sorting and not from
    // the order of the calls.
    cells.Merge({2, 7, 3, 9});
    cells.Merge({0, 5, 1, 5});
    cells.Merge({1, 0, 3, 1});
    std::vector<TCell> order;
    for (const auto &[anchor, rect] : cells.Blocks())
        order.push_back(anchor);
    EXPECT_EQ(order, (std::vector<TCell>{{1, 0}, {0, 5}, {2, 7}}));

    // One row fewer: the block on rows 7–9 no longer fits, since row 8 is now the last. It is
    // dropped whole, so {3, 8}, still inside the grid, becomes its own anchor.
    const std::vector<TCell> dropped = cells.SetSize(4, 9);
    EXPECT_EQ(dropped, (std::vector<TCell>{{2, 7}}));
    EXPECT_EQ(cells.AnchorOf({3, 8}), (TCell{3, 8}));
    EXPECT_EQ(cells.Blocks().size(), 2u);
    EXPECT_TRUE(cells.CheckInvariants());
    EXPECT_TRUE(cells.Unmerge({0, 5}));
    // The second call finds no block at that anchor and reports it without changing anything.
    EXPECT_FALSE(cells.Unmerge({0, 5}));
    EXPECT_EQ(cells.AnchorOf({1, 5}), (TCell{1, 5}));
    EXPECT_TRUE(cells.CheckInvariants());
}

TEST(MergedCells, BlocksFollowInsertedAndDeletedRows)
{
    struct Case { const char *why; TCellRect rect; int index; TCellRect inserted; std::optional<TCellRect> deleted; };
    // Both functions work on a bare rectangle, with no map involved. Inserting at row 4 of a block
    // on rows 3–5 stretches it to 3–6, while inserting at its first row 3 pushes it down to 4–6.
    // Deleting row 3 or row 4 shortens it to 3–4, and a block whose one row is deleted has no
    // rectangle left.
    const Case cases[] = {
        {"rows above the block", {0, 3, 0, 5}, 1, {0, 4, 0, 6}, TCellRect{0, 2, 0, 4}},
        {"a row inside the block", {0, 3, 0, 5}, 4, {0, 3, 0, 6}, TCellRect{0, 3, 0, 4}},
        {"at the block's first row", {0, 3, 0, 5}, 3, {0, 4, 0, 6}, TCellRect{0, 3, 0, 4}},
        {"below the block", {0, 3, 0, 5}, 6, {0, 3, 0, 5}, TCellRect{0, 3, 0, 5}},
        {"a one-row block loses its row", {1, 2, 3, 2}, 2, {1, 3, 3, 3}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(RectAfterRowInsert(c.rect, c.index), c.inserted);
        EXPECT_EQ(RectAfterRowDelete(c.rect, c.index), c.deleted);
    }
}

TEST(MergedCells, RangeTextNamesTheRectangleAsGiven)
{
    // The reversed columns 3 and 2 are printed unswapped, so the message shows the caller's own
    // values.
    EXPECT_EQ(RangeText({3, 1, 2, 7}), "\r\n\r\n<指定範囲>\r\nColFr=3, RowFr=1, ColTo=2, RowTo=7");
}

// A grid of 4 columns (widths 48, 100, 32, 60) and 10 rows of 20 pixels, lines of 1 pixel,
// one frozen column and row, in a client of 150 × 70 pixels.
TGridGeometry SmallGeometry()
{
    TGridGeometry g;
    g.SetLineWidth(1);
    // The counts come before the single widths, because a size can be set just for a column that
    // is there. The 64 is a filler that the four calls below replace.
    g.SetColCount(4, 64);
    g.SetRowCount(10, 20);
    g.SetColWidth(0, 48);
    g.SetColWidth(1, 100);
    g.SetColWidth(2, 32);
    g.SetColWidth(3, 60);
    g.SetFrozen(1, 1);
    g.SetClientSize(150, 70);
    return g;
}

TEST(GridGeometry, CellsAreLaidOutAfterTheFrozenOnesFromTheScrollPosition)
{
    struct Case { const char *why; int leftCol, topRow; TCell cell; TPixelRect rect; };
    // A cell takes its size plus one line pixel, so column 1 starts at 48 + 1 = 49 and column 2 at
    // 49 + 101 = 150. With column 2 scrolled to the frozen edge at 49, column 1 lies at 49 − 101 =
    // -52. With row 3 at the edge 21, row 1 lies two rows higher, at 21 − 42 = -21.
    const Case cases[] = {
        {"the frozen corner", 1, 1, {0, 0}, {0, 0, 48, 20}},
        {"first scrolled cell", 1, 1, {1, 1}, {49, 21, 100, 20}},
        {"third column, unscrolled", 1, 1, {2, 3}, {150, 63, 32, 20}},
        {"scrolled: column 2 next to the frozen one", 2, 1, {2, 1}, {49, 21, 32, 20}},
        {"scrolled away: column 1 left of the frozen edge", 2, 1, {1, 1}, {-52, 21, 100, 20}},
        {"scrolled down: row 1 above the header's edge", 1, 3, {1, 1}, {49, -21, 100, 20}},
        {"frozen column keeps its place when scrolled", 2, 3, {0, 4}, {0, 42, 48, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TGridGeometry g = SmallGeometry();
        g.SetClientSize(1000, 1000); // let any scroll position stand
        g.SetLeftCol(c.leftCol);
        g.SetTopRow(c.topRow);
        g.SetClientSize(150, 70);
        // The position is set again because its upper limit depends on the client size: in 150 ×
        // 70 pixels it is column 2 and row 8.
        g.SetLeftCol(c.leftCol);
        g.SetTopRow(c.topRow);
        // The position is asserted first, so that a clamped scroll is reported as such and not as
        // a wrong rectangle.
        ASSERT_EQ(g.LeftCol(), c.leftCol);
        ASSERT_EQ(g.TopRow(), c.topRow);
        EXPECT_EQ(g.CellRect(c.cell), c.rect);
    }
}

TEST(GridGeometry, PointsHitTheCellWhoseAreaOrTrailingLineTheyAreIn)
{
    struct Case { const char *why; int x, y; std::optional<TCell> cell; };
    // Column 0 covers x 0–47 and its line is x 48. Row 3 starts at 63, so y 69 is in it, and x 149
    // is the line after column 1. Column 2 would start at 150, but the client ends there and the
    // point hits nothing.
    const Case cases[] = {
        {"top-left pixel", 0, 0, TCell{0, 0}},
        {"the grid line right of column 0 belongs to it", 48, 5, TCell{0, 0}},
        {"first pixel of column 1", 49, 5, TCell{1, 0}},
        {"last client pixel is the line after column 1", 149, 69, TCell{1, 3}},
        {"outside the client area", 150, 10, std::nullopt},
        {"negative position", -1, 10, std::nullopt},
    };
    const TGridGeometry g = SmallGeometry();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(g.CellAt(c.x, c.y), c.cell);
    }
}

TEST(GridGeometry, ScrollingStopsWhenTheLastCellIsWhollyInView)
{
    TGridGeometry g = SmallGeometry();
    // 49 pixels of the client are frozen; 101 remain: the last two columns (33 + 61) fit,
    // the last two rows (21 + 21) fit in 70 − 21 = 49.
    EXPECT_EQ(g.MaxLeftCol(), 2);
    EXPECT_EQ(g.MaxTopRow(), 8);
    // Both positions lie past the last column and row on purpose; they are clamped to the limits
    // just checked, not refused.
    g.SetLeftCol(5);
    g.SetTopRow(100);
    EXPECT_EQ(g.LeftCol(), 2);
    EXPECT_EQ(g.TopRow(), 8);
    // A negative row is raised to 1, the first row after the frozen one, since the frozen row is
    // not part of the scrolled range.
    g.SetTopRow(-3);
    EXPECT_EQ(g.TopRow(), 1);
    EXPECT_EQ(g.LastVisibleCol(), 3); // columns 2 and 3 follow the frozen one
    EXPECT_EQ(g.LastVisibleRow(), 3); // back at the top: rows 0 to 3 reach into 70 pixels
}

TEST(GridGeometry, ABlockIsInViewOnlyWhileItsFirstCellIs)
{
    struct Case { const char *why; int topRow; TCellRect block; bool inView; };
    // With row 3 on top, rows 3, 4 and 5 start at 21, 42 and 63. Row 5 ends past the client height
    // of 70 and the block still counts as in view, because starting inside is enough. Row 4
    // unscrolled starts at 84, below the client.
    const Case cases[] = {
        {"a frozen-column block scrolled to its first row", 3, {0, 3, 0, 5}, true},
        {"a frozen-column block whose first row scrolled away", 4, {0, 3, 0, 5}, false},
        {"a header block is always in view", 8, {1, 0, 2, 0}, true},
        {"a block below the client area", 1, {1, 4, 1, 4}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TGridGeometry g = SmallGeometry();
        g.SetTopRow(c.topRow);
        EXPECT_EQ(g.IsInView(c.block), c.inView);
    }
    // Row 3 starts at 21 − 21 = 0. Three rows with the two lines between them are 3 × 20 + 2 = 62
    // high, and the line after the last one is left out.
    TGridGeometry g = SmallGeometry();
    g.SetTopRow(4);
    // Started one row above the scroll edge: it reaches up behind the header row.
    EXPECT_EQ(g.BlockRect({0, 3, 0, 5}), (TPixelRect{0, 0, 48, 62}));
}

// The plain definition of where cells lie, summed cell by cell: what the geometry's kept sums
// must agree with after any change of sizes, counts, lines or scroll position.
struct TPlainAxis
{
    std::vector<int> Sizes;

    int Edge(int frozen, int first, int lineWidth, int index) const
    {
        const int count = static_cast<int>(Sizes.size());
        // There may be fewer cells than are frozen; first is then held between the frozen edge and
        // the count, so the loops stay inside Sizes.
        frozen = std::min(frozen, count);
        first = std::clamp(first, frozen, count);
        int pos = 0;
        for (int i = 0; i < std::min(index, frozen); ++i)
            pos += Sizes[i] + lineWidth;
        if (index < frozen || (index == frozen && first == frozen))
            return pos;
        // At most one of these two loops runs: forward for a cell after first, backward for one
        // scrolled away before it.
        for (int i = first; i < index; ++i)
            pos += Sizes[i] + lineWidth;
        for (int i = index; i < first; ++i)
            pos -= Sizes[i] + lineWidth;
        return pos;
    }
    // The cell whose area or trailing line holds `pos`, the cells taken in client order:
    // the frozen ones, then the scrolled ones from `first`.
    std::optional<int> IndexAt(int frozen, int first, int lineWidth, int pos) const
    {
        const int count = static_cast<int>(Sizes.size());
        std::vector<int> order;
        for (int i = 0; i < std::min(frozen, count); ++i)
            order.push_back(i);
        // Cells between the frozen ones and first are left out, as they are scrolled away and
        // cannot be hit.
        for (int i = first; i < count; ++i)
            order.push_back(i);
        int edge = 0;
        for (int i : order) {
            edge += Sizes[i] + lineWidth;
            // The edge is the cell's end with its line. A cell of size 0 without a line does not
            // move the edge, so the point falls to the next cell that has pixels.
            if (pos >= 0 && pos < edge)
                return i;
        }
        return std::nullopt;
    }
    int LastVisible(int frozen, int first, int lineWidth, int client) const
    {
        // Stays -1 when no cell starts inside the client, for example at a client size of 0.
        int last = -1;
        const int count = static_cast<int>(Sizes.size());
        for (int i = 0; i < std::min(frozen, count); ++i) {
            if (Edge(frozen, first, lineWidth, i) >= client)
                return last;
            last = i;
        }
        // Edges do not decrease from first onwards, so the first cell that starts outside ends the
        // search. When no scrolled cell is visible, the last frozen one remains the answer.
        for (int i = first; i < count && Edge(frozen, first, lineWidth, i) < client; ++i)
            last = i;
        return last;
    }
};

TEST(GridGeometry, KeptSumsAgreeWithSummingCellByCellThroughAnyChange)
{
    // A fixed seed repeats the same run, and the traced step number then finds the failing change
    // again.
    std::mt19937 random(28);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    TGridGeometry g;
    // Each change of sizes below is made to the geometry and to one of these, so the two must stay
    // in step.
    TPlainAxis cols, rows;
    int line = 1;
    g.SetLineWidth(line);
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        // Sizes include 0 (hidden cells) so that equal edges follow each other.
        switch (pick(0, 9)) {
        case 0: {
            const int count = pick(0, 40), size = pick(0, 30);
            g.SetRowCount(count, size);
            // Resizing keeps the sizes that remain and gives the new size to added cells alone,
            // which is what SetRowCount promises.
            rows.Sizes.resize(static_cast<std::size_t>(count), size);
            break;
        }
        case 1: {
            const int count = pick(0, 12), size = pick(0, 80);
            g.SetColCount(count, size);
            cols.Sizes.resize(static_cast<std::size_t>(count), size);
            break;
        }
        case 2:
        case 3:
            // With no rows the range would be 0 to -1, which the distribution does not accept.
            if (!rows.Sizes.empty()) {
                const int row = pick(0, g.RowCount() - 1), height = pick(0, 30);
                g.SetRowHeight(row, height);
                rows.Sizes[row] = height;
            }
            break;
        case 4:
            if (!cols.Sizes.empty()) {
                const int col = pick(0, g.ColCount() - 1), width = pick(0, 80);
                g.SetColWidth(col, width);
                cols.Sizes[col] = width;
            }
            break;
        case 5: {
            // The index may equal the count, which appends a row and also covers inserting into an
            // empty grid.
            const int row = pick(0, g.RowCount()), height = pick(0, 30);
            g.InsertRow(row, height);
            rows.Sizes.insert(rows.Sizes.begin() + row, height);
            break;
        }
        case 6:
            if (!rows.Sizes.empty()) {
                const int row = pick(0, g.RowCount() - 1);
                g.DeleteRow(row);
                rows.Sizes.erase(rows.Sizes.begin() + row);
            }
            break;
        case 7:
            // A line width of 0 together with a size of 0 gives neighbouring cells the same start,
            // the hard case for a binary search.
            line = pick(0, 2);
            g.SetLineWidth(line);
            break;
        case 8:
            // More frozen columns or rows than exist are allowed here, hence the limits inside
            // TPlainAxis.
            g.SetFrozen(pick(0, 3), pick(0, 3));
            g.SetClientSize(pick(0, 400), pick(0, 300));
            break;
        default:
            // The values often lie beyond the limits, so clamping is exercised too.
            g.SetLeftCol(pick(0, 12));
            g.SetTopRow(pick(0, 40));
            break;
        }
        ASSERT_EQ(g.RowCount(), static_cast<int>(rows.Sizes.size()));
        // Frozen counts and scroll position are read back from the geometry after its clamping.
        // The model therefore checks where cells lie for that state, not how the state was
        // clamped.
        const int fc = g.FrozenCols(), fr = g.FrozenRows(), left = g.LeftCol(), top = g.TopRow();
        // The index equal to the count is included: it is the edge behind the last cell.
        for (int col = 0; col <= g.ColCount(); ++col)
            ASSERT_EQ(g.ColX(col), cols.Edge(fc, left, line, col)) << "column " << col;
        for (int row = 0; row <= g.RowCount(); ++row)
            ASSERT_EQ(g.RowY(row), rows.Edge(fr, top, line, row)) << "row " << row;
        ASSERT_EQ(g.LastVisibleCol(), cols.LastVisible(fc, left, line, g.ClientWidth()));
        ASSERT_EQ(g.LastVisibleRow(), rows.LastVisible(fr, top, line, g.ClientHeight()));
        // With nothing frozen and nothing scrolled, the edge behind the last column is the sum of
        // all widths and lines.
        ASSERT_EQ(g.TotalWidth(), cols.Edge(0, 0, line, g.ColCount()));
        for (int probe = 0; probe < 8; ++probe) {
            const int x = pick(-2, g.ClientWidth() + 2), y = pick(-2, g.ClientHeight() + 2);
            const auto col = cols.IndexAt(fc, left, line, x), row = rows.IndexAt(fr, top, line, y);
            // The model knows no client end, so it is tested here; the probes reach two pixels
            // past each side for that reason. Both directions must hit before there is a cell.
            const bool inside = x < g.ClientWidth() && y < g.ClientHeight() && col && row;
            ASSERT_EQ(g.CellAt(x, y), inside ? std::optional<TCell>(TCell{*col, *row}) : std::nullopt)
                << "point " << x << ", " << y;
        }
    }
}

// Scrolling a cell into view moves the least: back to a cell above, or down one row at a time
// until the cell ends inside the client area (or is the first one shown).
TEST(GridGeometry, ScrollingIntoViewMovesTheLeast)
{
    std::mt19937 random(12);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        TGridGeometry g;
        g.SetLineWidth(pick(0, 1));
        g.SetColCount(pick(1, 10), 40);
        g.SetRowCount(pick(1, 60), 20);
        for (int row = 0; row < g.RowCount(); ++row)
            g.SetRowHeight(row, pick(0, 50));
        for (int col = 0; col < g.ColCount(); ++col)
            g.SetColWidth(col, pick(0, 120));
        g.SetFrozen(pick(0, 2), pick(0, 2));
        g.SetClientSize(pick(10, 300), pick(10, 300));
        g.SetLeftCol(pick(0, 10));
        g.SetTopRow(pick(0, 60));
        // Only the first cell counts here; the two zeros are replaced in span, which reaches up to
        // one column and two rows further, cut at the grid's end.
        const TCellRect block{pick(0, g.ColCount() - 1), pick(0, g.RowCount() - 1), 0, 0};
        TCellRect span = block;
        span.ColTo = std::min(g.ColCount() - 1, block.ColFr + pick(0, 1));
        span.RowTo = std::min(g.RowCount() - 1, block.RowFr + pick(0, 2));
        // One step at a time, as a user pressing the arrow key would see it move.
        TGridGeometry stepped = g;
        // A block that starts in the frozen rows needs no vertical scroll, and the columns are
        // decided on their own below.
        if (span.RowFr >= stepped.FrozenRows()) {
            if (span.RowFr < stepped.TopRow())
                stepped.SetTopRow(span.RowFr);
            // Two ends for the scroll: the first row has become the top one, or the last row ends
            // inside the client. Its trailing line is not counted, so that pixel may be cut off.
            while (stepped.TopRow() < span.RowFr &&
                   stepped.RowY(span.RowTo) + stepped.RowHeight(span.RowTo) > stepped.ClientHeight()) {
                const int before = stepped.TopRow();
                stepped.SetTopRow(before + 1);
                // SetTopRow stops at its upper limit without an error; an unchanged position
                // therefore has to end the loop, which would otherwise run forever.
                if (stepped.TopRow() == before)
                    break;
            }
        }
        if (span.ColFr >= stepped.FrozenCols()) {
            if (span.ColFr < stepped.LeftCol())
                stepped.SetLeftCol(span.ColFr);
            while (stepped.LeftCol() < span.ColFr &&
                   stepped.ColX(span.ColTo) + stepped.ColWidth(span.ColTo) > stepped.ClientWidth()) {
                const int before = stepped.LeftCol();
                stepped.SetLeftCol(before + 1);
                if (stepped.LeftCol() == before)
                    break;
            }
        }
        // The copy was taken before any step, so both start from the same scroll position and must
        // end at the same one.
        g.ScrollIntoView(span);
        ASSERT_EQ(g.TopRow(), stepped.TopRow());
        ASSERT_EQ(g.LeftCol(), stepped.LeftCol());
    }
}

} // namespace
} // namespace mirume

namespace mirume {
namespace {

// A column or row that is not there is the project's range error with a Japanese message,
// never the standard library's out_of_range from a vector.
TEST(GridGeometry, IndicesOutsideTheGridAreRangeErrors)
{
    TGridGeometry geometry;
    geometry.SetColCount(3, 64);
    geometry.SetRowCount(2, 24);
    // Each call is stored and run later, inside EXPECT_THROW; made directly in the table, its
    // exception would end the test.
    struct Case { const char *why; std::function<void()> call; };
    // With 3 columns and 2 rows, column 3 and row 2 are the first ones missing, so a check that
    // lets the count itself pass would fail here.
    const Case cases[] = {
        {"a column past the last", [&] { (void)geometry.ColWidth(3); }},
        {"a negative row", [&] { (void)geometry.RowHeight(-1); }},
        {"setting a width past the last column", [&] { geometry.SetColWidth(5, 10); }},
        {"setting a height past the last row", [&] { geometry.SetRowHeight(2, 10); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(c.call(), ERangeError);
    }
    // {2, 1} is the last cell. The other two are each wrong in one coordinate, so both the upper
    // and the lower limit are tested alone.
    EXPECT_TRUE(geometry.Contains({2, 1}));
    EXPECT_FALSE(geometry.Contains({3, 0}));
    EXPECT_FALSE(geometry.Contains({0, -1}));
}

} // namespace
} // namespace mirume
