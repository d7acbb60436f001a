// own
#include "masters/mstclassesmodel.h"

// lower layers
#include "core/numberformat.h"
#include "core/rowerror.h"

// std
#include <set>

namespace mirume {

// Holds the class master as blocks, each a class with its divisions, and maps them to grid rows.
// Row 0 is the header, a block takes one row per division plus an empty bottom row, and a last row
// after the blocks starts a new class. RowCount, Blocks, Locate and Cells each walk this layout
// and must agree on it. Codes stay as typed text while editing; BuildClassSet parses and checks
// them at the end. Changes notify the window, which reads Cells again.
TMstClassesModel::TMstClassesModel() = default;

void TMstClassesModel::SetClassSet(const TIdSetStringList &classes, const TCookList &dishes)
{
    TChangeNotifier::TScope scope(FNotifier);
    // Only the address is kept, and BuildClassSet reads the dishes through it at save time.
    FDishes = &dishes;
    FBlocks.clear();
    for (TIdSetListCursor<std::string> cursor(classes); !cursor.Eof(); cursor.Next()) {
        const int classCd = cursor.Key(0);
        const int divisionCd = cursor.Key(1);
        const std::string &name = classes.GetString(cursor.Path());
        // Division 0 carries the class's own name and opens a block. Keys (3,0), (3,1), (3,2) give
        // one block "3" with two divisions; a (4,1) without (4,0) opens block "4" with an empty
        // name. A class's entries must follow one another, since only the last block is compared.
        if (divisionCd == 0 || FBlocks.empty() || FBlocks.back().FCode != std::to_string(classCd))
            FBlocks.push_back({std::to_string(classCd), divisionCd == 0 ? name : std::string(), {}});
        if (divisionCd != 0)
            FBlocks.back().FDivisions.push_back({std::to_string(divisionCd), name});
    }
    FNotifier.Notify();
    // The baseline for Modified, taken once all blocks are in.
    FLoaded = Cells();
}

// Two classes with 2 and 0 divisions give 2 + 3 + 1 = 6 rows: header, rows 1 to 3, row 4, and row
// 5 for a new class. No classes give 2.
int TMstClassesModel::RowCount() const
{
    int rows = 2;   // header and the last row
    for (const TBlock &block : FBlocks)
        rows += static_cast<int>(block.FDivisions.size()) + 1;
    return rows;
}

// One entry per block in the order of FBlocks, so an index from Locate fits both. Classes with 2
// and 0 divisions give {1, 3} and {4, 1}.
std::vector<TClassBlockRows> TMstClassesModel::Blocks() const
{
    std::vector<TClassBlockRows> blocks;
    int row = 1;
    for (const TBlock &block : FBlocks) {
        const int rows = static_cast<int>(block.FDivisions.size()) + 1;
        blocks.push_back({row, rows});
        row += rows;
    }
    return blocks;
}

// Finds the block whose rows contain row; division is the offset inside it and equals the number
// of divisions on the bottom row. With 2 and 0 divisions, row 3 is block 0, offset 2, and row 4 is
// block 1, offset 0: both bottom rows. The header and the last row return false and leave the
// outputs as they were, so callers must test the result before indexing.
bool TMstClassesModel::Locate(int row, std::size_t &block, std::size_t &division) const
{
    int first = 1;
    for (std::size_t b = 0; b < FBlocks.size(); ++b) {
        const int rows = static_cast<int>(FBlocks[b].FDivisions.size()) + 1;
        if (row >= first && row < first + rows) {
            block = b;
            division = static_cast<std::size_t>(row - first);
            return true;
        }
        first += rows;
    }
    return false;
}

std::optional<TClassBlockRows> TMstClassesModel::BlockOfRow(int row) const
{
    std::size_t block = 0, division = 0;
    if (!Locate(row, block, division))
        return std::nullopt;
    return Blocks()[block];
}

bool TMstClassesModel::IsBlockBottomRow(int row) const
{
    std::size_t block = 0, division = 0;
    return Locate(row, block, division) && division == FBlocks[block].FDivisions.size();
}

TGridCells TMstClassesModel::Cells() const
{
    TGridCells cells(classcol::Count);
    cells.SetRowCount(RowCount());
    int row = 1;
    for (const TBlock &block : FBlocks) {
        // Class texts stand only in the block's first row; the window merges the cells below into
        // it.
        cells.SetText(classcol::ClassCd, row, block.FCode);
        cells.SetText(classcol::ClassName, row, block.FName);
        for (const TDivision &division : block.FDivisions) {
            cells.SetText(classcol::DivisionCd, row, division.FCode);
            cells.SetText(classcol::DivisionName, row, division.FName);
            ++row;
        }
        // Steps over the empty bottom row, also for a class without divisions.
        ++row;
    }
    return cells;
}

// Writes one typed text into the blocks. A class column changes the class from whichever of its
// rows is given. Emptying a division's cells keeps its row; only DeleteDivision removes it. Rows
// and columns outside the grid, and the header, are ignored.
void TMstClassesModel::SetCell(int col, int row, const std::string &text)
{
    if (row < 1 || row >= RowCount() || col < 0 || col >= classcol::Count)
        return;
    std::size_t block = 0, division = 0;
    if (!Locate(row, block, division)) {
        // The last row: any text starts a new class block there.
        if (text.empty())
            return;
        FBlocks.push_back({});
        block = FBlocks.size() - 1;
        // The new block has no divisions, so a text in a division column goes on to the append
        // branch below. Typing 5 as division code in the last row gives a class with blank code
        // and name and one division 5, which BuildClassSet refuses until the class is filled in.
        division = 0;
    }
    TChangeNotifier::TScope scope(FNotifier);
    TBlock &target = FBlocks[block];
    if (col == classcol::ClassCd || col == classcol::ClassName) {
        (col == classcol::ClassCd ? target.FCode : target.FName) = text;
    } else if (division < target.FDivisions.size()) {
        TDivision &d = target.FDivisions[division];
        (col == classcol::DivisionCd ? d.FCode : d.FName) = text;
    } else if (!text.empty()) {
        // The bottom row takes the division, and the block grows a new empty bottom row.
        TDivision added;
        (col == classcol::DivisionCd ? added.FCode : added.FName) = text;
        target.FDivisions.push_back(std::move(added));
    }
    FNotifier.Notify();
}

bool TMstClassesModel::CanDeleteDivision(int row) const
{
    std::size_t block = 0, division = 0;
    // The bottom row's offset equals the division count, so it holds nothing to delete.
    return Locate(row, block, division) && division < FBlocks[block].FDivisions.size();
}

bool TMstClassesModel::CanDeleteClass(int row) const
{
    std::size_t block = 0, division = 0;
    return Locate(row, block, division);
}

std::string TMstClassesModel::ClassDeleteQuestion(int row) const
{
    std::size_t block = 0, division = 0;
    if (!Locate(row, block, division))
        return {};
    // Shows code and name as typed, so an unfinished class appears with blanks.
    return FBlocks[block].FCode + " - " + FBlocks[block].FName + "を削除します。\r\nよろしいですか？";
}

bool TMstClassesModel::DeleteDivision(int row)
{
    std::size_t block = 0, division = 0;
    if (!Locate(row, block, division) || division >= FBlocks[block].FDivisions.size())
        return false;
    TChangeNotifier::TScope scope(FNotifier);
    auto &divisions = FBlocks[block].FDivisions;
    // The offset in the block is also the index in the list: in a block at rows 1 to 3, row 2
    // erases index 1 and leaves rows 1 and 2.
    divisions.erase(divisions.begin() + static_cast<std::ptrdiff_t>(division));
    FNotifier.Notify();
    return true;
}

bool TMstClassesModel::DeleteClass(int row)
{
    std::size_t block = 0, division = 0;
    if (!Locate(row, block, division))
        return false;
    TChangeNotifier::TScope scope(FNotifier);
    // The divisions go with their class. Whether dishes still use them is not asked here but in
    // BuildClassSet.
    FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(block));
    FNotifier.Notify();
    return true;
}

// Builds the two-level set to save, or throws at the first problem found. Problems in a block
// carry their grid row, so the window can move the cursor there; a dish that uses a missing class
// has no row here and gets a plain Exception.
std::unique_ptr<TIdSetStringList> TMstClassesModel::BuildClassSet() const
{
    auto classes = std::make_unique<TIdSetStringList>(2);
    std::set<int> classCodes;
    int row = 1;
    for (const TBlock &block : FBlocks) {
        int current = row;
        try {
            // Unreadable text becomes -1 and so fails the same test as 0 or a negative code.
            const int classCd = TryParseInt(block.FCode).value_or(-1);
            if (classCd < 1)
                throw Exception("クラスコードが正しくありません。[" + block.FCode + "]");
            if (block.FName.empty())
                throw Exception("クラス名が入力されていません。");
            if (!classCodes.insert(classCd).second)
                throw Exception("クラスコード[" + block.FCode + "]が重複しています。");
            // The class name sits under division 0, the form SetClassSet reads, which is why real
            // division codes start at 1.
            classes->SetString({classCd, 0}, block.FName);
            // Made new for each class: division 1 may occur in several classes but only once in
            // each.
            std::set<int> divisionCodes;
            for (const TDivision &division : block.FDivisions) {
                const int divisionCd = TryParseInt(division.FCode).value_or(-1);
                if (!divisionCodes.insert(divisionCd).second)
                    throw Exception("分類コードが重複しています");
                if (divisionCd < 1)
                    throw Exception("分類コードが正しくありません。[" + division.FCode + "]");
                if (division.FName.empty())
                    throw Exception("分類名が入力されていません。");
                classes->SetString({classCd, divisionCd}, division.FName);
                // Counted up after a division has passed, so an error names its own row: for a
                // block starting at row 4, a fault in the second division is reported at row 5.
                ++current;
            }
        } catch (const EMasterRowError &) {
            // An error that already names its row passes unchanged, without a second row put
            // around it.
            throw;
        } catch (const Exception &e) {
            throw EMasterRowError::Processing(current, e, ":");
        }
        row += static_cast<int>(block.FDivisions.size()) + 1;
    }
    if (FDishes) {
        // Checked against the finished set, after the rows: deleting or renumbering a class or
        // division still in use stops the save here.
        for (const auto &dish : *FDishes) {
            if (!classes->Find({dish->FClassCd, dish->FDivisionCd}, true))
                throw Exception("料理[" + dish->FCookName + "]で、クラス[" + std::to_string(dish->FClassCd) + "]、分類[" +
                                std::to_string(dish->FDivisionCd) + "]が使われています。");
        }
    }
    return classes;
}

bool TMstClassesModel::Modified() const
{
    // Compares contents instead of keeping a flag, so a text changed and then typed back does not
    // count as an edit.
    return Cells() != FLoaded;
}

} // namespace mirume
