// masters/mstcookmodel.h — the dish master grid without widgets: one row per dish and an entry
// row, the class and division names filled in as codes change, the picker lists of F9, and
// the save key's checks that turn the rows into a dish list, and the search by name.
#pragma once

// own
#include "masters/selectmodel.h"

// lower layers
#include "core/changenotifier.h"
#include "core/gridcells.h"
#include "core/idsetlist.h"
#include "foods/recipe.h"
#include "model/masterfiles.h"

// std
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirume {

// Grid columns of the dish master.
namespace cookcol {
inline constexpr int Code = 0, Name = 1, ClassCd = 2, ClassName = 3, DivisionCd = 4, DivisionName = 5;
inline constexpr int FirstSv = 6, FirstNutrition = 11, Count = 25;
} // namespace cookcol

struct TDishFigures;
class TReadingMaker;

class TMstCookModel
{
public:
    TMstCookModel();
    // The grid differs from what was loaded: closing without saving loses an edit.
    bool Modified() const;

public: // loading; the class set is the main window's and must outlive this model
    // One row per dish (codes as integers, servings and nutrients as shortest decimals), then
    // the entry row; names filled from the class set.
    void LoadDishes(const TIdSetStringList &classes, const TCookList &dishes);
    // Fills the name columns of every dish row again, after the class set changed.
    void RefreshClassNames();

public: // queries; rows count from 1 as the grid's do, row 0 being the header
    const TGridCells &Cells() const { return FCells; }
    // Changes whenever a cell may have changed (the search changes none): a window shows and
    // marks the cells again only then.
    std::uint64_t CellsRevision() const { return FCellsRevision; }
    // What a single change did to the rows: rewrote rows [First, Last] in place (a typed cell,
    // figures taken over), or deleted row First, the rows below it moving up one.
    struct TRowsRevision
    {
        int First = 0;
        int Last = 0;
        bool Deleted = false;
    };
    // The change after `revision`, when it was the only one and one of those; none when any
    // row may have changed or moved.
    std::optional<TRowsRevision> RowsRevisedSince(std::uint64_t revision) const;
    int RowCount() const { return FCells.RowCount(); }
    bool IsEntryRow(int row) const { return row == RowCount() - 1; }
    bool IsEditable(int col) const { return col != cookcol::ClassName && col != cookcol::DivisionName; }
    bool CanDeleteRow(int row) const { return row >= 1 && !IsEntryRow(row); }
    static bool CanSearch(int col) { return col == cookcol::ClassCd || col == cookcol::DivisionCd; }
    // F9's items: every class in set order (column 2), or the divisions of the row's class
    // (column 4; a class cell that is not a number lists class 0's).
    TSelectItemsArray PickerItems(int col, int row) const;
    // The two-line header captions, "\n" between name and unit.
    static std::string HeaderCaption(int col);

public: // commands
    // A typed or chosen text: names follow the codes, and text in the entry row's code or name
    // adds a new entry row. Row 0, the name columns and rows outside the grid are ignored.
    void SetCell(int col, int row, const std::string &text);
    // False for the entry row.
    bool DeleteRow(int row);
    // The row's code, name, servings and nutrients as far as they read (0 where they do not),
    // to compare with a recipe; the class cells are left out.
    TCookBean RowFigures(int row) const;
    // Writes a recipe's figures into the row: the fourteen nutrients (「食品から計算」) and/or the
    // five suggested servings (「Svを採用」).
    void TakeOverFigures(int row, const TDishFigures &figures, bool nutrients, bool servings);
    // Checks every named row (rows without a name are skipped) and returns the dishes sorted by
    // class, division and code; the first bad row throws EMasterRowError. Codes may repeat.
    TCookList BuildDishes() const;

public: // the search by name (Ctrl+F): the main window's rule, over the rows as they are typed
    // The readings a dish is also found by (the recipe master being edited beside the grid), and
    // the reading maker of words typed with kanji; both must outlive the model or be replaced.
    // None: names only, words as typed.
    void SetRecipes(const TRecipeMaster *recipes, TReadingMaker *readings = nullptr);
    // Searches the dish rows again (the entry row never matches); the first match is current.
    void SetSearchText(const std::string &text);
    const std::string &SearchText() const { return FSearchText; }
    // A query with at least one term was typed.
    bool SearchActive() const;
    // The matching rows in grid order; edits and deleted rows are followed.
    const std::vector<int> &SearchMatches() const { return FSearchMatches; }
    bool IsSearchMatch(int row) const;
    // The row of the current match; none when nothing matches.
    std::optional<int> SearchRow() const;
    // The next match after the current one (the previous one backwards), round the ends.
    void NextMatch(bool backwards = false);
    // 「3件中1件目」 or 「該当する料理はありません」; empty while no query is typed.
    std::string SearchStatusText() const;

    [[nodiscard]] TConnection OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

private:
    // Every change of the cells goes through here, with what it did to the rows if it knows.
    void Revise(std::optional<TRowsRevision> rows = std::nullopt);
    void FillNames(int row);
    std::unique_ptr<TCookBean> ParseRow(int row) const;

    // After the rows changed: the matches again, the current one kept at its row or the next.
    void FindMatches();

    const TIdSetStringList *FClasses = nullptr;
    TGridCells FCells{cookcol::Count};
    std::uint64_t FCellsRevision = 0;
    std::optional<TRowsRevision> FRevisedRows;
    const TRecipeMaster *FRecipes = nullptr;
    TReadingMaker *FReadings = nullptr;
    std::string FSearchText;
    std::vector<int> FSearchMatches;
    int FSearchIndex = -1;
    TChangeNotifier FNotifier;
    // What was loaded, for Modified.
    TGridCells FLoaded{cookcol::Count};
};

} // namespace mirume
