// own
#include "core/integermatrix.h"
#include "core/exceptions.h"

// std
#include <algorithm>
#include <utility>

namespace mirume {

namespace {

EMatrixError OutOfRange() { return EMatrixError("範囲外アクセスはできません。"); }

// A capacity that holds count: one step more, or count itself when the step is not enough.
std::int64_t Grown(int capacity, int step, int count)
{
    // Worked in 64 bits, since capacity plus step may pass the int range. With capacity 10 and
    // step 10, a count of 11 gives 20 and a count of 25 gives 25; a count that already fits
    // returns the capacity unchanged, so it never shrinks.
    return count <= capacity ? capacity : std::max<std::int64_t>(std::int64_t{capacity} + step, count);
}

} // namespace

// A negative step counts as 0, and the block then grows to exactly the requested size. Nothing is
// allocated until a count is set.
template <class Cell>
TCustomMatrix<Cell>::TCustomMatrix(int colStep, int rowStep)
    : FColStep(std::max(colStep, 0)), FRowStep(std::max(rowStep, 0))
{
}

// The new block is filled aside and swapped in at the end, so a refused size leaves the matrix as
// it was.
template <class Cell>
void TCustomMatrix<Cell>::Reserve(int cols, int rows)
{
    if (cols <= FColCapacity && rows <= FRowCapacity)
        return;
    std::int64_t newCols = Grown(FColCapacity, FColStep, cols);
    std::int64_t newRows = Grown(FRowCapacity, FRowStep, rows);
    // Near the limit the step is dropped before the request is refused.
    if (newCols * newRows > MaxCells) {
        // Say 4090 columns by 4096 rows are reserved and 4096 columns are asked for: with step 10
        // that is 4100 × 4096, over the limit, while the bare request of 4096 × 4096 is exactly
        // MaxCells and passes.
        newCols = std::max(FColCapacity, cols);
        newRows = std::max(FRowCapacity, rows);
    }
    if (newCols * newRows > MaxCells)
        throw EMatrixError("行列が大きすぎます。 (" + std::to_string(cols) + "列 × " + std::to_string(rows) + "行)");
    std::vector<Cell> cells(static_cast<std::size_t>(newCols * newRows));
    // The target index uses the new row width while Raw still reads with the old FColCapacity, so
    // the capacities may change only after this loop. Cells outside the counts need no move, being
    // Cell{} in both blocks.
    for (int row = 0; row < FRowCount; ++row)
        for (int col = 0; col < FColCount; ++col)
            cells[static_cast<std::size_t>(row * newCols + col)] = std::move(Raw(col, row));
    FCells.swap(cells);
    FColCapacity = static_cast<int>(newCols);
    FRowCapacity = static_cast<int>(newRows);
}

template <class Cell>
void TCustomMatrix<Cell>::SetColCount(int count)
{
    if (count < 0)
        throw EMatrixError("列数に負の値は指定できません。 (" + std::to_string(count) + ")");
    // Releasing comes before the count drops, because CheckRect tests against the current counts.
    // Without rows the rectangle would end at row -1 and be refused, hence the second condition.
    if (count < FColCount && FRowCount > 0)
        ReleaseCells({count, 0, FColCount - 1, FRowCount - 1}, true);
    Reserve(count, FRowCount);
    FColCount = count;
}

template <class Cell>
void TCustomMatrix<Cell>::SetRowCount(int count)
{
    if (count < 0)
        throw EMatrixError("行数に負の値は指定できません。 (" + std::to_string(count) + ")");
    if (count < FRowCount && FColCount > 0)
        ReleaseCells({0, count, FColCount - 1, FRowCount - 1}, true);
    Reserve(FColCount, count);
    FRowCount = count;
}

template <class Cell>
void TCustomMatrix<Cell>::CheckRect(const TMatrixRect &rect) const
{
    // Once the ends are known to be in order, testing the low end against 0 and the high end
    // against the count covers all four. An empty matrix therefore refuses every rectangle.
    if (rect.Right < rect.Left || rect.Bottom < rect.Top)
        throw EMatrixError("範囲指定が正しくありません。");
    if (rect.Left < 0 || rect.Top < 0 || rect.Right >= FColCount || rect.Bottom >= FRowCount)
        throw OutOfRange();
}

template <class Cell>
void TCustomMatrix<Cell>::ReleaseCells(const TMatrixRect &rect, bool clear)
{
    CheckRect(rect);
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
        for (int col = rect.Left; col <= rect.Right; ++col) {
            if (FReleaseHook) {
                // A copy, so the hook never holds a reference into the block.
                const Cell value = Raw(col, row);
                FReleaseHook(col, row, value);
            }
            // Cleared after the hook has seen the old value. A cell that is not cleared keeps its
            // value and can reach the hook again.
            if (clear)
                Raw(col, row) = Cell{};
        }
    }
}

// Overwritten values are not passed to the release hook.
template <class Cell>
void TCustomMatrix<Cell>::FillRect(int firstCol, int firstRow, int lastCol, int lastRow, const Cell &value)
{
    CheckRect({firstCol, firstRow, lastCol, lastRow});
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = firstCol; col <= lastCol; ++col)
            Raw(col, row) = value;
}

// Appending after the last row is refused here and is done with SetRowCount. The hook is not
// called, as no cell leaves the matrix.
template <class Cell>
void TCustomMatrix<Cell>::InsertRows(int index, int count)
{
    if (count < 0)
        throw EMatrixError("追加する行数は正の値でなくてはなりません。" + std::to_string(count) + ")");
    if (index < 0 || index >= FRowCount)
        throw EMatrixError("範囲外の行は指定できません。 (" + std::to_string(index) + ")");
    if (count == 0)
        return;
    // Checked in 64 bits before the int sum below, which could otherwise overflow.
    if (std::int64_t{FRowCount} + count > MaxCells)
        throw EMatrixError("行列が大きすぎます。 (" + std::to_string(FColCount) + "列 × "
                           + std::to_string(std::int64_t{FRowCount} + count) + "行)");
    Reserve(FColCount, FRowCount + count);
    // From the bottom up, so no row is overwritten before it has moved. With 5 rows, index 1 and
    // count 2, row 4 goes to 6, 3 to 5, 2 to 4 and 1 to 3; the exchange leaves rows 1 and 2 empty.
    for (int row = FRowCount - 1; row >= index; --row)
        for (int col = 0; col < FColCount; ++col)
            Raw(col, row + count) = std::exchange(Raw(col, row), Cell{});
    FRowCount += count;
}

template <class Cell>
void TCustomMatrix<Cell>::InsertCols(int index, int count)
{
    if (count < 0)
        throw EMatrixError("追加する列数は正の値でなくてはなりません。" + std::to_string(count) + ")");
    if (index < 0 || index >= FColCount)
        throw EMatrixError("範囲外の列は指定できません。 (" + std::to_string(index) + ")");
    if (count == 0)
        return;
    if (std::int64_t{FColCount} + count > MaxCells)
        throw EMatrixError("行列が大きすぎます。 (" + std::to_string(std::int64_t{FColCount} + count) + "列 × "
                           + std::to_string(FRowCount) + "行)");
    Reserve(FColCount + count, FRowCount);
    // Right to left for the same reason as the row order in InsertRows.
    for (int row = 0; row < FRowCount; ++row)
        for (int col = FColCount - 1; col >= index; --col)
            Raw(col + count, row) = std::exchange(Raw(col, row), Cell{});
    FColCount += count;
}

template <class Cell>
void TCustomMatrix<Cell>::DeleteRows(int first, int last)
{
    // Checked here as well as in CheckRect, which is not reached when there are no columns.
    if (first < 0 || last < first || last >= FRowCount)
        throw EMatrixError("削除範囲が正しくありません。");
    if (FColCount > 0)
        ReleaseCells({0, first, FColCount - 1, last}, true);
    const int count = last - first + 1;
    // From the top down, each row lands in a place already emptied. Deleting rows 1..2 of 6 moves
    // 3 to 1, 4 to 2 and 5 to 3, and leaves 4 and 5 as Cell{}, which later growth relies on.
    for (int row = last + 1; row < FRowCount; ++row)
        for (int col = 0; col < FColCount; ++col)
            Raw(col, row - count) = std::exchange(Raw(col, row), Cell{});
    FRowCount -= count;
}

template <class Cell>
void TCustomMatrix<Cell>::DeleteCols(int first, int last)
{
    if (first < 0 || last < first || last >= FColCount)
        throw EMatrixError("削除範囲が正しくありません。");
    if (FRowCount > 0)
        ReleaseCells({first, 0, last, FRowCount - 1}, true);
    const int count = last - first + 1;
    for (int row = 0; row < FRowCount; ++row)
        for (int col = last + 1; col < FColCount; ++col)
            Raw(col - count, row) = std::exchange(Raw(col, row), Cell{});
    FColCount -= count;
}

template <class Cell>
const Cell &TCustomMatrix<Cell>::CellAt(int col, int row) const
{
    // Tested against the counts, not the capacity: a column past the count could still fall inside
    // the block.
    if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
        throw OutOfRange();
    return FCells[Offset(col, row)];
}

template <class Cell>
Cell &TCustomMatrix<Cell>::CellAt(int col, int row)
{
    return const_cast<Cell &>(std::as_const(*this).CellAt(col, row));
}

// The member bodies are visible only here, so another cell type needs its own line here and an
// extern declaration in the header.
template class TCustomMatrix<std::int32_t>;
template class TCustomMatrix<std::string>;

void TStringMatrix::ReleaseCells(const TMatrixRect &rect, bool)
{
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override.
    TCustomMatrix::ReleaseCells(rect, true);
}

} // namespace mirume
