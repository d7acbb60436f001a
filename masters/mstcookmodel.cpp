// own
#include "masters/mstcookmodel.h"

// lower layers
#include "core/namesearch.h"
#include "core/numberformat.h"
#include "core/rowerror.h"
#include "foods/dishcalc.h"
#include "foods/dishmatch.h"
#include "model/dietcodes.h"

// std
#include <algorithm>

namespace mirume {

namespace {

// The dish master's own short captions; the save messages use the full nutrient names.
const char *const NutritionCaptions[NutritionCount] = {
    "ｴﾈﾙｷﾞｰ", "たんぱく質", "脂質",     "炭水化物", "カリウム", "カルシウム", "鉄",
    "レチ当量", "ﾋﾞﾀﾐﾝB1",  "ﾋﾞﾀﾐﾝB2", "ﾋﾞﾀﾐﾝC",  "ｺﾚｽﾃﾛｰﾙ", "繊維総量",   "食塩相当量"};

// Codes are read leniently while a row is being typed: an empty or non-numeric cell counts as 0
// and never throws. The strict check is ParseRow's.
int IntOrZero(const std::string &text)
{
    return TryParseInt(text).value_or(0);
}

// A class's own name is looked up with division 0, a division's with its real code. With no class
// set loaded, or a pair that is not in it, the result is empty text.
std::string ClassName(const TIdSetStringList *classes, int classCd, int divisionCd)
{
    if (!classes)
        return {};
    const std::string *name = classes->Find({classCd, divisionCd}, true);
    return name ? *name : std::string();
}

} // namespace

TMstCookModel::TMstCookModel()
{
    // The header and the entry row exist before any load, so IsEntryRow and SetCell already work
    // on row 1.
    FCells.SetRowCount(2);
}

std::string TMstCookModel::HeaderCaption(int col)
{
    // The name columns have empty captions because the window merges each of their header cells
    // with the code column to the left.
    static const char *const fixed[] = {"ID", "料理名", "クラス", "", "料理区分", ""};
    if (col >= 0 && col < cookcol::FirstSv)
        return fixed[col];
    if (col < cookcol::FirstNutrition)
        return "Sv" + std::to_string(col - cookcol::FirstSv + 1);
    if (col < cookcol::Count) {
        // Column 11 gives index 1. NutritionUnit takes that 1-based number, while the caption
        // table is read from 0.
        const int index = col - cookcol::FirstNutrition + 1;
        return std::string(NutritionCaptions[index - 1]) + "\n" + NutritionUnit(index);
    }
    return {};
}

void TMstCookModel::LoadDishes(const TIdSetStringList &classes, const TCookList &dishes)
{
    TChangeNotifier::TScope scope(FNotifier);
    // No rows are passed, so RowsRevisedSince reports none and the window copies and marks the
    // whole grid again.
    Revise();
    FClasses = &classes;
    // Going through zero rows drops the previous load's texts. The loop below never writes the
    // entry row, which could otherwise keep old ones.
    FCells.SetRowCount(0);
    // Three dishes make five rows: the header at 0, dishes at 1 to 3 and the entry row at 4.
    FCells.SetRowCount(static_cast<int>(dishes.size()) + 2);
    int row = 1;
    for (const auto &dish : dishes) {
        std::vector<std::string> cells(cookcol::Count);
        cells[cookcol::Code] = std::to_string(dish->FCookCd);
        cells[cookcol::Name] = dish->FCookName;
        cells[cookcol::ClassCd] = std::to_string(dish->FClassCd);
        cells[cookcol::DivisionCd] = std::to_string(dish->FDivisionCd);
        for (int k = 0; k < SvCount; ++k)
            cells[static_cast<std::size_t>(cookcol::FirstSv + k)] = ShortestDecimal(dish->FSvs[static_cast<std::size_t>(k)]);
        for (int k = 0; k < NutritionCount; ++k)
            cells[static_cast<std::size_t>(cookcol::FirstNutrition + k)] =
                ShortestDecimal(dish->FNutritions[static_cast<std::size_t>(k)]);
        FCells.SetRow(row, std::move(cells));
        // Needs the row stored first, since the codes are read back from the cells.
        FillNames(row);
        ++row;
    }
    FindMatches();
    FNotifier.Notify();
    // Taken after the names are filled, so a fresh load compares equal in Modified.
    FLoaded = FCells;
}

void TMstCookModel::Revise(std::optional<TRowsRevision> rows)
{
    ++FCellsRevision;
    // Only the latest change is remembered; a whole-grid change overwrites it with none.
    FRevisedRows = rows;
}

std::optional<TMstCookModel::TRowsRevision> TMstCookModel::RowsRevisedSince(std::uint64_t revision) const
{
    // A caller that last saw revision 7 gets the rows when the count is now 8. At 9 a change was
    // missed, so it gets none and must redo every row. A caller already up to date also gets none,
    // so it compares revisions first.
    return revision + 1 == FCellsRevision ? FRevisedRows : std::nullopt;
}

// The matches stay as they are, because the search looks at dish names and codes, not at class
// names.
void TMstCookModel::RefreshClassNames()
{
    TChangeNotifier::TScope scope(FNotifier);
    Revise();
    for (int row = 1; row < RowCount() - 1; ++row)
        FillNames(row);
    FNotifier.Notify();
}

void TMstCookModel::FillNames(int row)
{
    const int classCd = IntOrZero(FCells.Text(cookcol::ClassCd, row));
    const int divisionCd = IntOrZero(FCells.Text(cookcol::DivisionCd, row));
    FCells.SetText(cookcol::ClassName, row, ClassName(FClasses, classCd, 0));
    FCells.SetText(cookcol::DivisionName, row, ClassName(FClasses, classCd, divisionCd));
}

void TMstCookModel::SetCell(int col, int row, const std::string &text)
{
    if (row < 1 || row >= RowCount() || !IsEditable(col) || col >= cookcol::Count)
        return;
    // Committing an editor without a change ends here, so the revision stays and no listener runs.
    if (FCells.Text(col, row) == text)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FCells.SetText(col, row, text);
    if (col == cookcol::ClassCd || col == cookcol::DivisionCd)
        FillNames(row);
    // Worked out before the row count changes, because IsEntryRow depends on it. A class code or
    // an amount typed in the entry row adds no row.
    const bool grows = IsEntryRow(row) && !text.empty() && (col == cookcol::Code || col == cookcol::Name);
    if (grows)
        FCells.SetRowCount(RowCount() + 1);
    // With five rows, a name typed in row 4 makes a sixth, and rows 4 to 5 are reported so that
    // the new entry row is shown too.
    Revise(TRowsRevision{row, grows ? row + 1 : row});
    FindMatches();
    FNotifier.Notify();
}

bool TMstCookModel::DeleteRow(int row)
{
    if (!CanDeleteRow(row))
        return false;
    TChangeNotifier::TScope scope(FNotifier);
    Revise(TRowsRevision{row, row, true});
    FCells.DeleteRow(row);
    // The matches are row numbers, and those below the deleted row have moved up one.
    FindMatches();
    FNotifier.Notify();
    return true;
}

TSelectItemsArray TMstCookModel::PickerItems(int col, int row) const
{
    TSelectItemsArray items;
    if (!FClasses || !CanSearch(col))
        return items;
    if (col == cookcol::ClassCd) {
        for (int i = 0; i < FClasses->Count({}); ++i) {
            const int classCd = FClasses->IdAt({}, i);
            items.push_back({classCd, ClassName(FClasses, classCd, 0)});
        }
        return items;
    }
    const int classCd = IntOrZero(FCells.Text(cookcol::ClassCd, row));
    if (!FClasses->Exists({classCd}))
        return items;
    for (int i = 0; i < FClasses->Count({classCd}); ++i) {
        const int divisionCd = FClasses->IdAt({classCd}, i);
        // Division 0 holds the class's own name and is no choice for a dish.
        if (divisionCd != 0)
            items.push_back({divisionCd, ClassName(FClasses, classCd, divisionCd)});
    }
    return items;
}

TCookBean TMstCookModel::RowFigures(int row) const
{
    TCookBean dish;
    dish.FCookCd = TryParseInt(FCells.Text(cookcol::Code, row)).value_or(0);
    dish.FCookName = FCells.Text(cookcol::Name, row);
    // The setters count from 1, the columns from FirstSv: k = 1 reads column 6, k = 5 column 10.
    for (int k = 1; k <= SvCount; ++k)
        dish.SetSv(k, ParseCurrencyOrZero(FCells.Text(cookcol::FirstSv + k - 1, row)));
    for (int k = 1; k <= NutritionCount; ++k)
        dish.SetNutrition(k, ParseCurrencyOrZero(FCells.Text(cookcol::FirstNutrition + k - 1, row)));
    return dish;
}

void TMstCookModel::TakeOverFigures(int row, const TDishFigures &figures, bool nutrients, bool servings)
{
    if (row < 1 || row >= RowCount())
        return;
    TChangeNotifier::TScope scope(FNotifier);
    // Only this row changes and no row is added, even for the entry row. Code and name stay
    // untouched, so the matches need no new search.
    Revise(TRowsRevision{row, row});
    if (nutrients)
        for (int k = 1; k <= NutritionCount; ++k)
            FCells.SetText(cookcol::FirstNutrition + k - 1, row, ShortestDecimal(figures.FNutritions[static_cast<std::size_t>(k - 1)]));
    if (servings)
        for (int k = 1; k <= SvCount; ++k)
            FCells.SetText(cookcol::FirstSv + k - 1, row, ShortestDecimal(figures.FSvSuggested[static_cast<std::size_t>(k - 1)]));
    FNotifier.Notify();
}

// The first failing check decides the message, in the order code, class, division, servings,
// nutrients, and last whether the pair exists.
std::unique_ptr<TCookBean> TMstCookModel::ParseRow(int row) const
{
    auto dish = std::make_unique<TCookBean>();
    const auto code = TryParseInt(FCells.Text(cookcol::Code, row));
    if (!code)
        throw Exception("料理コードが正しく入力されていません。");
    dish->FCookCd = *code;
    dish->FCookName = FCells.Text(cookcol::Name, row);
    // A missing or unreadable code becomes -1, so the one test below 1 refuses it together with
    // zero and negative numbers.
    const int classCd = TryParseInt(FCells.Text(cookcol::ClassCd, row)).value_or(-1);
    if (classCd < 1)
        throw Exception("クラスコードが正しく入力されていません。");
    const int divisionCd = TryParseInt(FCells.Text(cookcol::DivisionCd, row)).value_or(-1);
    if (divisionCd < 1)
        throw Exception("料理区分が正しく入力されていません。");
    dish->FClassCd = classCd;
    dish->FDivisionCd = divisionCd;
    // An empty cell is 0; a text that is not a number counts as -1 and fails like a negative.
    const auto amount = [&](int col) {
        const std::string &text = FCells.Text(col, row);
        return text.empty() ? Currency() : TryParseCurrency(text).value_or(Currency(-1));
    };
    for (int k = 1; k <= SvCount; ++k) {
        const Currency value = amount(cookcol::FirstSv + k - 1);
        if (value < Currency())
            throw Exception("Sv" + std::to_string(k) + "値が正しく入力されていません。");
        dish->SetSv(k, value);
    }
    for (int k = 1; k <= NutritionCount; ++k) {
        const Currency value = amount(cookcol::FirstNutrition + k - 1);
        if (value < Currency())
            throw Exception(NutritionName(k) + "値が正しく入力されていません。");
        dish->SetNutrition(k, value);
    }
    // Two codes that are each positive may still not belong together. Without a class set every
    // row fails here.
    if (!FClasses || !FClasses->Find({classCd, divisionCd}, true))
        throw Exception("存在しないクラス、料理区分です。");
    return dish;
}

TCookList TMstCookModel::BuildDishes() const
{
    TCookList dishes;
    for (int row = 1; row < RowCount(); ++row) {
        // The loop reaches the entry row as well; typing a name there adds a new row below, so the
        // entry row itself has none and is skipped.
        if (FCells.Text(cookcol::Name, row).empty())
            continue;
        try {
            dishes.push_back(ParseRow(row));
        } catch (const Exception &e) {
            // The row number travels with the message, so the window can make the faulty row
            // current.
            throw EMasterRowError::Parsing(row, e);
        }
    }
    // Dishes with the same class, division and code keep their grid order.
    std::stable_sort(dishes.begin(), dishes.end(), [](const auto &a, const auto &b) {
        if (a->FClassCd != b->FClassCd)
            return a->FClassCd < b->FClassCd;
        if (a->FDivisionCd != b->FDivisionCd)
            return a->FDivisionCd < b->FDivisionCd;
        return a->FCookCd < b->FCookCd;
    });
    return dishes;
}

// Both pointers are kept, not copied, and either may be null. The cells' revision stays, as no
// cell changes.
void TMstCookModel::SetRecipes(const TRecipeMaster *recipes, TReadingMaker *readings)
{
    TChangeNotifier::TScope scope(FNotifier);
    FRecipes = recipes;
    FReadings = readings;
    FindMatches();
    FNotifier.Notify();
}

void TMstCookModel::SetSearchText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FSearchText = text;
    // Must come before FindMatches, which would otherwise carry on from the old query's current
    // row.
    FSearchIndex = -1;   // a new query starts at its first match
    FindMatches();
    FNotifier.Notify();
}

bool TMstCookModel::SearchActive() const
{
    return !SearchTerms(FSearchText).empty();
}

bool TMstCookModel::IsSearchMatch(int row) const
{
    // Relies on FindMatches collecting the rows in ascending order.
    return std::binary_search(FSearchMatches.begin(), FSearchMatches.end(), row);
}

std::optional<int> TMstCookModel::SearchRow() const
{
    if (FSearchIndex < 0 || FSearchIndex >= static_cast<int>(FSearchMatches.size()))
        return std::nullopt;
    return FSearchMatches[static_cast<std::size_t>(FSearchIndex)];
}

void TMstCookModel::NextMatch(bool backwards)
{
    const int count = static_cast<int>(FSearchMatches.size());
    if (count == 0)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    // Stepping back adds count - 1 so the sum never goes negative: of three matches, index 0 goes
    // back to (0 + 2) % 3 = 2, and index 2 goes forward to 0. The index is at least 0 here, as
    // FindMatches sets it whenever there are matches.
    FSearchIndex = (FSearchIndex + (backwards ? count - 1 : 1)) % count;
    FNotifier.Notify();
}

std::string TMstCookModel::SearchStatusText() const
{
    if (!SearchActive())
        return {};
    if (FSearchMatches.empty())
        return "該当する料理はありません";
    return std::to_string(FSearchMatches.size()) + "件中" + std::to_string(FSearchIndex + 1) + "件目";
}

void TMstCookModel::FindMatches()
{
    // Read before the list is cleared, since the row is found through it.
    const std::optional<int> was = SearchRow();
    FSearchMatches.clear();
    FSearchIndex = -1;
    const std::vector<TQueryTerm> terms = QueryTerms(FSearchText, FReadings);
    if (terms.empty())
        return;
    // Stands in when no recipes are set, so dishes are found by name alone.
    static const TRecipeMaster noRecipes;
    for (int row = 1; row < RowCount(); ++row) {
        const std::string &name = FCells.Text(cookcol::Name, row);
        if (IsEntryRow(row) || name.empty())
            continue;
        const int code = TryParseInt(FCells.Text(cookcol::Code, row)).value_or(0);
        if (DishMatches(name, code, FRecipes ? *FRecipes : noRecipes, terms))
            FSearchMatches.push_back(row);
    }
    if (FSearchMatches.empty())
        return;
    // With matches 2, 5 and 9 and row 5 current, row 5 stays current. If it no longer matches, 9
    // follows; if 9 was current and drops out, the search wraps to the first match.
    const auto at = was ? std::lower_bound(FSearchMatches.begin(), FSearchMatches.end(), *was) : FSearchMatches.begin();
    FSearchIndex = at == FSearchMatches.end() ? 0 : static_cast<int>(at - FSearchMatches.begin());
}

bool TMstCookModel::Modified() const
{
    // Compares contents, so typing a dish's old text back makes the grid unmodified again.
    return FCells != FLoaded;
}

} // namespace mirume
