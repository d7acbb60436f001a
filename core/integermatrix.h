// core/integermatrix.h — resizable two-dimensional matrices addressed (column, row); the grid
// controls keep their cell-to-control map in one.
#pragma once

// std
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mirume {

// A block of cells, columns Left..Right and rows Top..Bottom, both ends included.
struct TMatrixRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The operations both matrices share. Cells are stored in a block whose capacity grows by
// the step (or straight to the requested size when that is more), so a grid that gains one
// row at a time does not copy every cell each time. New cells hold Cell{} (0, "").
//
// The release hook sees every cell that leaves the matrix: cells cut off by a smaller count,
// cells of deleted rows or columns, and cells passed to ReleaseCells. Destruction does not call
// it. The hook must not change the matrix.
template <class Cell>
class TCustomMatrix
{
public:
    using TReleaseHook = std::function<void(int col, int row, const Cell &value)>;
    // More cells than this is refused rather than attempted.
    static constexpr std::int64_t MaxCells = std::int64_t{1} << 24;

    explicit TCustomMatrix(int colStep = 10, int rowStep = 10);
    virtual ~TCustomMatrix() = default;

public: // queries
    int ColCount() const noexcept { return FColCount; }
    int RowCount() const noexcept { return FRowCount; }

public: // commands
    // A smaller count releases the cells cut off. Negative or too large counts throw EMatrixError.
    void SetColCount(int count);
    void SetRowCount(int count);
    void SetReleaseHook(TReleaseHook hook) { FReleaseHook = std::move(hook); }
    // Calls the release hook for every cell of rect; clear then resets them to Cell{}.
    virtual void ReleaseCells(const TMatrixRect &rect, bool clear);
    void FillRect(int firstCol, int firstRow, int lastCol, int lastRow, const Cell &value);
    // Moves row index and the rows below it down by count; the new rows hold Cell{}. index must
    // be an existing row; count 0 does nothing.
    void InsertRows(int index, int count);
    void InsertCols(int index, int count);
    // Releases rows first..last and moves the rows below up.
    void DeleteRows(int first, int last);
    void DeleteCols(int first, int last);

protected:
    // throws EMatrixError outside the matrix
    const Cell &CellAt(int col, int row) const;
    Cell &CellAt(int col, int row);

private:
    // Makes the capacity hold cols × rows, keeping every cell at its (column, row).
    void Reserve(int cols, int rows);
    Cell &Raw(int col, int row) { return FCells[Offset(col, row)]; }
    std::size_t Offset(int col, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(FColCapacity) + static_cast<std::size_t>(col);
    }
    void CheckRect(const TMatrixRect &rect) const;

    int FColStep;
    int FRowStep;
    int FColCount = 0;
    int FRowCount = 0;
    int FColCapacity = 0;
    int FRowCapacity = 0;
    // FRowCapacity rows of FColCapacity cells; every cell outside the counts holds Cell{}
    std::vector<Cell> FCells;
    TReleaseHook FReleaseHook;
};

class TIntegerMatrix : public TCustomMatrix<std::int32_t>
{
public:
    using TCustomMatrix::TCustomMatrix;

    // throw EMatrixError outside the matrix
    std::int32_t GetCell(int col, int row) const { return CellAt(col, row); }
    void SetCell(int col, int row, std::int32_t value) { CellAt(col, row) = value; }
};

// Released cells give up their strings even when ReleaseCells is asked not to clear them.
class TStringMatrix : public TCustomMatrix<std::string>
{
public:
    using TCustomMatrix::TCustomMatrix;

    // throw EMatrixError outside the matrix
    const std::string &GetString(int col, int row) const { return CellAt(col, row); }
    void SetString(int col, int row, const std::string &text) { CellAt(col, row) = text; }
    void ReleaseCells(const TMatrixRect &rect, bool clear) override;
};

extern template class TCustomMatrix<std::int32_t>;
extern template class TCustomMatrix<std::string>;

} // namespace mirume
