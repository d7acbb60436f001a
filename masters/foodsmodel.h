// masters/foodsmodel.h — the food composition window without widgets: the foods that match the
// typed words within a food group, their fourteen nutrients per 100 g as the table prints them
// and per the grams typed, and every other column of the chosen food. The command line's
// `mirume foods` and this window search through the same TFoodSearch.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "core/currency.h"
#include "foods/foodcatalog.h"

// std
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

// List columns: number, name, the fourteen nutrients per 100 g in the dish master's order, and
// while grams are typed the fourteen again for those grams.
namespace foodcol {
inline constexpr int Number = 0, Name = 1, FirstNutrition = 2, Count = 16, FirstPerGrams = 16, CountWithGrams = 30;
} // namespace foodcol

struct TFoodDetailRow
{
    std::string FCaption;     // "たんぱく質 (g)"
    std::string FPer100g;     // as the table prints it
    std::string FPerGrams;    // for the grams typed; empty for a text column (備考) or without grams
};

class TFoodsModel
{
public:
    // The catalog outlives the model; its table is read on the first search.
    explicit TFoodsModel(TFoodCatalog &catalog);

public: // queries
    const std::string &Query() const { return FQuery; }
    int Group() const { return FGroup; }        // 0 every group, else 1–18
    const std::string &GramsText() const { return FGramsText; }
    std::optional<Currency> Grams() const { return FGrams; }
    const std::vector<const TFood *> &Matches() const { return FMatches; }
    int Selected() const { return FSelected; }   // index into Matches, -1 for none
    const TFood *SelectedFood() const;
    int ColumnCount() const { return FGrams ? foodcol::CountWithGrams : foodcol::Count; }
    std::string CellText(int row, int col) const;
    // "ｴﾈﾙｷﾞｰ\nkcal" as the dish master heads it; "150 g ｴﾈﾙｷﾞｰ\nkcal" for the grams columns.
    std::string ColumnCaption(int col) const;
    // 「すべて」 then the eighteen groups as "01 穀類".
    static std::vector<std::string> GroupCaptions();
    // The fourteen nutrients of the chosen food for the grams typed (empty without grams).
    std::vector<std::string> PerGrams() const;
    // Every column of the chosen food.
    std::vector<TFoodDetailRow> Details() const;
    // "2538件" / "該当する食品はありません"; a bad grams text says so.
    std::string StatusText() const;
    static std::string SourceText();   // 「出典: 日本食品標準成分表（八訂）増補2023年」

public: // commands; each notifies once
    // Throws Exception when the table cannot be read; the model stays empty then.
    void SetQuery(const std::string &query);
    void SetGroup(int group);
    // Empty clears the grams; a text that is no amount keeps the last grams and says so.
    void SetGrams(const std::string &text);
    void Select(int row);

    [[nodiscard]] TConnection OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

private:
    void Search();

    TFoodCatalog &FCatalog;
    std::string FQuery;
    int FGroup = 0;
    std::string FGramsText;
    std::optional<Currency> FGrams;
    bool FGramsBad = false;
    std::vector<const TFood *> FMatches;
    int FSelected = -1;
    TChangeNotifier FNotifier;
};

} // namespace mirume
