// own
#include "foods/dishcalc.h"
#include "foods/foodtable.h"

// lower layers
#include "model/cookbean.h"

namespace mirume {

namespace {

__extension__ typedef __int128 TWide;   // sums of grams × hundredths over a whole recipe

// Units the sums are kept in: a figure's unit × 10^-8 (ten-thousandths of a gram times
// hundredths of the unit per 100 g). Weights are brought to the same scale.
constexpr std::int64_t SumScale = 100000000;

constexpr std::int64_t Pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// value / denominator rounded half up, for value >= 0 and denominator > 0.
std::int64_t RoundHalfUp(TWide value, TWide denominator)
{
    return static_cast<std::int64_t>((2 * value + denominator) / (2 * denominator));
}

// What one serving of each group is, in the group's own unit (hundredths for nutrients).
struct TBasis
{
    int FNutrient;          // nutrient index measured, 0 for the weight
    std::int64_t FAmount;   // one serving in the sum's scale
};
constexpr std::array<TBasis, SvCount> Bases = {{
    {4, 40 * SumScale},     // 主食: 40 g carbohydrate
    {0, 70 * SumScale},     // 副菜: 70 g
    {2, 6 * SumScale},      // 主菜: 6 g protein
    {6, 100 * SumScale},    // 牛乳・乳製品: 100 mg calcium
    {0, 100 * SumScale},    // 果物: 100 g
}};

} // namespace

TDishFigures ComputeDish(const TRecipe &recipe, const TFoodTable &table)
{
    TDishFigures figures;
    std::array<TWide, NutritionCount> sums{};
    std::array<TWide, SvCount> groups{};
    for (const TRecipeLine &line : recipe.FLines) {
        const TFood *food = table.Find(line.FFoodNumber);
        if (!food) {
            figures.FUnknownFoods.push_back(line.FFoodNumber);
            continue;
        }
        const TWide grams = line.FGrams.Raw();   // ten-thousandths of a gram
        for (std::size_t n = 0; n < NutritionCount; ++n) {
            const TFoodCell &cell = food->FNutritions[n];
            sums[n] += grams * cell.FHundredths;
            if (cell.FKind == TCellKind::NotDetermined)
                figures.FMissing[n].push_back(food->FNumber);
        }
        if (!line.FMain || food->FServing.FSvIndex == 0)
            continue;
        const std::size_t g = static_cast<std::size_t>(food->FServing.FSvIndex - 1);
        switch (food->FServing.FBasis) {
        case TServingBasis::Nutrient:
            groups[g] += grams * food->FNutritions[static_cast<std::size_t>(Bases[g].FNutrient - 1)].FHundredths;
            break;
        case TServingBasis::Weight: groups[g] += grams * 10000; break;
        case TServingBasis::HalfWeight: groups[g] += grams * 5000; break;
        case TServingBasis::None: break;
        }
    }
    const TWide serves = recipe.FServes > 0 ? recipe.FServes : 1;
    for (std::size_t n = 0; n < NutritionCount; ++n) {
        const int decimals = NutritionDecimals(static_cast<int>(n) + 1);
        const std::int64_t rounded = RoundHalfUp(sums[n], serves * Pow10(8 - decimals));
        figures.FNutritions[n] = Currency::FromRaw(rounded * Pow10(4 - decimals));
    }
    for (std::size_t g = 0; g < SvCount; ++g) {
        const TWide perServing = serves * Bases[g].FAmount;
        figures.FSvOneDecimal[g] = Currency::FromRaw(RoundHalfUp(groups[g] * 10, perServing) * 1000);
        figures.FSvSuggested[g] = Currency::FromRaw(RoundHalfUp(groups[g] * 2, perServing) * 5000);
    }
    return figures;
}

TRecipeDifference CompareWithRecipe(const TCookBean &dish, const TDishFigures &figures)
{
    TRecipeDifference difference;
    for (int n = 1; n <= NutritionCount; ++n)
        if (dish.FNutritions[static_cast<std::size_t>(n - 1)] != figures.FNutritions[static_cast<std::size_t>(n - 1)])
            difference.FNutritions.push_back(n);
    for (int g = 1; g <= SvCount; ++g)
        if (dish.FSvs[static_cast<std::size_t>(g - 1)] != figures.FSvSuggested[static_cast<std::size_t>(g - 1)])
            difference.FSvs.push_back(g);
    return difference;
}

void TakeOverFigures(TCookBean &dish, const TDishFigures &figures, bool withServings)
{
    dish.FNutritions = figures.FNutritions;
    if (withServings)
        dish.FSvs = figures.FSvSuggested;
}

} // namespace mirume
