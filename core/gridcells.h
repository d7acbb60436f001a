// core/gridcells.h — the texts of a grid as its model keeps them: rows of cells, row 0
// being the header row the window draws. Models change these; windows copy them out.
#pragma once

// std
#include <string>
#include <vector>

namespace mirume {

class TGridCells
{
public:
    explicit TGridCells(int colCount) : FColCount(colCount) {}

public: // queries
    int ColCount() const { return FColCount; }
    int RowCount() const { return static_cast<int>(FRows.size()); }
    // Empty outside the rows and columns, so rules may look one row beyond without checks.
    const std::string &Text(int col, int row) const
    {
        static const std::string empty;
        if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount)
            return empty;
        return FRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    }
    const std::vector<std::string> &Row(int row) const { return FRows.at(static_cast<std::size_t>(row)); }

public: // commands; a row outside the rows is ignored
    void SetText(int col, int row, std::string text)
    {
        if (row >= 0 && row < RowCount() && col >= 0 && col < FColCount)
            FRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(text);
    }
    void SetRowCount(int count)
    {
        FRows.resize(static_cast<std::size_t>(count < 0 ? 0 : count), std::vector<std::string>(FColCount));
    }
    void InsertRow(int before)
    {
        FRows.insert(FRows.begin() + before, std::vector<std::string>(FColCount));
    }
    void DeleteRow(int row) { FRows.erase(FRows.begin() + row); }
    void SetRow(int row, std::vector<std::string> cells)
    {
        cells.resize(static_cast<std::size_t>(FColCount));
        FRows.at(static_cast<std::size_t>(row)) = std::move(cells);
    }

    bool operator==(const TGridCells &) const = default;

private:
    int FColCount;
    std::vector<std::vector<std::string>> FRows;
};

} // namespace mirume
