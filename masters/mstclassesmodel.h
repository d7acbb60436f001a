// masters/mstclassesmodel.h — the class master grid without widgets: class blocks, each with
// one row per division and an empty bottom row for a new division, an empty last row for a new
// class, and the save key's checks that turn the blocks into the class and division set.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "core/gridcells.h"
#include "core/idsetlist.h"
#include "model/masterfiles.h"

// std
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirume {

namespace classcol {
inline constexpr int ClassCd = 0, ClassName = 1, DivisionCd = 2, DivisionName = 3, Count = 4;
} // namespace classcol

// Grid rows [FFirst, FFirst + FRows) of one class; its code and name cells are merged over them.
struct TClassBlockRows
{
    int FFirst = 0;
    int FRows = 0;
    bool operator==(const TClassBlockRows &) const = default;
};

class TMstClassesModel
{
public:
    TMstClassesModel();
    // The grid differs from what was loaded: closing without saving loses an edit.
    bool Modified() const;

public: // loading
    // Block by block in set order; the dish list (which must outlive the model) is what the
    // save checks the new set against.
    void SetClassSet(const TIdSetStringList &classes, const TCookList &dishes);

public: // queries; grid rows from 1, row 0 being the header
    // The texts as the grid shows them: class cells on a block's first row only.
    TGridCells Cells() const;
    int RowCount() const;
    bool IsLastRow(int row) const { return row == RowCount() - 1; }
    std::vector<TClassBlockRows> Blocks() const;
    // The block a row belongs to; none for the last row.
    std::optional<TClassBlockRows> BlockOfRow(int row) const;
    bool IsBlockBottomRow(int row) const;
    // F7 in a division column deletes at once unless on a block's bottom row; in a class column
    // it asks first (ClassDeleteQuestion) unless on the last row.
    bool CanDeleteDivision(int row) const;
    bool CanDeleteClass(int row) const;
    // "<code> - <name>を削除します。\r\nよろしいですか？"
    std::string ClassDeleteQuestion(int row) const;

public: // commands
    // A typed text: a class cell names the row's block (the last row becomes a new block and a
    // new last row follows); a division cell of a block's bottom row adds a division row.
    // Row 0 and rows outside the grid are ignored.
    void SetCell(int col, int row, const std::string &text);
    bool DeleteDivision(int row);
    bool DeleteClass(int row);
    // Checks every block and the dishes against the result; the first bad row throws
    // EMasterRowError, a dish whose pair is gone throws Exception. Two blocks with one class
    // code would merge in the files, so a repeated code is refused like a repeated division.
    std::unique_ptr<TIdSetStringList> BuildClassSet() const;

    [[nodiscard]] TConnection OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

private:
    struct TDivision
    {
        std::string FCode, FName;
    };
    struct TBlock
    {
        std::string FCode, FName;
        std::vector<TDivision> FDivisions;   // the empty bottom row is not stored
    };
    // The block and the division index (FDivisions.size() for the bottom row) of a row.
    bool Locate(int row, std::size_t &block, std::size_t &division) const;

    std::vector<TBlock> FBlocks;
    const TCookList *FDishes = nullptr;
    TChangeNotifier FNotifier;
    // What was loaded, for Modified.
    TGridCells FLoaded{classcol::Count};
};

} // namespace mirume
