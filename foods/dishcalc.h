// foods/dishcalc.h — a dish computed from its recipe: the fourteen nutrients per serving and
// the servings of the food balance guide's five groups. The dish master, the command line and
// the generator of the shipped dish master all use this one computation.
#pragma once

// own
#include "foods/recipe.h"

// lower layers
#include "core/currency.h"
#include "model/dietcodes.h"

// std
#include <array>
#include <string>
#include <vector>

namespace mirume {

class TCookBean;
class TFoodTable;

struct TDishFigures
{
    // Per serving, each rounded half up to the decimals the table prints that nutrient with.
    std::array<Currency, NutritionCount> FNutritions{};
    // Per nutrient, the food numbers whose cell is "-" (not determined): the figure above
    // leaves them out and is incomplete.
    std::array<std::vector<std::string>, NutritionCount> FMissing{};
    // Per group, per serving: the guide's measure divided by one serving's amount, rounded
    // half up to one decimal (what the user is shown) and to the nearest 0.5 (the suggestion).
    std::array<Currency, SvCount> FSvOneDecimal{};
    std::array<Currency, SvCount> FSvSuggested{};
    // Food numbers of the recipe that the table does not hold; they add nothing.
    std::vector<std::string> FUnknownFoods;

    bool Incomplete(int nutritionIndex) const { return !FMissing[static_cast<std::size_t>(nutritionIndex - 1)].empty(); }
};

// Sums grams × value per 100 g ÷ 100 over the recipe's foods and divides by the servings it
// makes. Servings per group come from the main ingredients only: 主食 carbohydrate ÷ 40 g,
// 副菜 grams ÷ 70 g, 主菜 protein ÷ 6 g, 牛乳・乳製品 calcium ÷ 100 mg, 果物 grams ÷ 100 g, 100 %
// juice at half its grams, each group summed over the whole recipe before dividing (a boxed
// meal's small amounts count together). Exact decimal arithmetic throughout.
TDishFigures ComputeDish(const TRecipe &recipe, const TFoodTable &table);

// Where a dish's stored figures differ from its recipe's.
struct TRecipeDifference
{
    std::vector<int> FNutritions;   // nutrient indices 1–14
    std::vector<int> FSvs;          // SV indices 1–5 whose stored servings are not the suggestion

    bool Any() const { return !FNutritions.empty() || !FSvs.empty(); }
};
TRecipeDifference CompareWithRecipe(const TCookBean &dish, const TDishFigures &figures);

// Sets the dish's fourteen nutrients (and, when withServings, its five servings) to the
// recipe's figures: what 「食品から計算」 and the shipped master's generator do.
void TakeOverFigures(TCookBean &dish, const TDishFigures &figures, bool withServings);

} // namespace mirume
