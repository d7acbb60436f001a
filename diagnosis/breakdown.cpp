// own
#include "diagnosis/breakdown.h"

// lower layers
#include "model/servcookbean.h"

// std
#include <algorithm>

namespace mirume {

// Turns a menu and its diagnosis into one list of judged items, the food groups first and the
// nutrients after them. Each item takes its intake from the diagnosis result, while its
// contributing dishes are gathered separately by walking the menu days of the same scope. Groups
// are judged by a fixed rule on servings; nutrients go through Judge, which picks the side to test
// from the meaning looked up by nutrient index. That lookup also supplies the energy factor for
// the share, so the share must be set before the item is judged.
TTargetMeaning TargetMeaning(int nutritionIndex)
{
    // Goal ranges of the energy-producing nutrients (per cent of energy, from one year of age):
    // protein's upper end 20 (its lower end, 13–15 by age, is in its target), fat 20–30,
    // carbohydrate 50–65.
    switch (nutritionIndex) {
    case 1: return {};
    case 2: return {TTargetSense::Share, 0, 20, 4};
    case 3: return {TTargetSense::Share, 20, 30, 9};
    case 4: return {TTargetSense::Share, 50, 65, 4};
    case 12:
    case 14: return {TTargetSense::AtMost};
    default: return {TTargetSense::AtLeast};
    }
}

bool ExceedingAcceptable(int nutritionIndex)
{
    // False for energy and the share nutrients too, since both can be judged Over.
    return TargetMeaning(nutritionIndex).Sense == TTargetSense::AtLeast;
}

bool ShortfallAcceptable(int nutritionIndex)
{
    return TargetMeaning(nutritionIndex).Sense == TTargetSense::AtMost;
}

namespace {

template <class Amount>
std::vector<TContributor> Contributors(const TMenuDays &menus, int scope, Amount amountOf)
{
    std::vector<TContributor> list;
    Currency total;
    const int dayCount = static_cast<int>(menus.size());
    // A scope other than AllDaysScope is a 1-based day that must exist in menus: scope 2 gives
    // first 1 and last 2, so just the second day is walked.
    const int first = scope == AllDaysScope ? 0 : scope - 1;
    const int last = scope == AllDaysScope ? dayCount : scope;
    for (int day = first; day < last; ++day) {
        for (int meal = 1; meal <= 3; ++meal) {
            const auto &dishes = menus[static_cast<std::size_t>(day)]->GetMeal(meal);
            for (std::size_t slot = 0; slot < dishes.size(); ++slot) {
                const Currency amount = amountOf(*dishes[slot]);
                total += amount;
                if (amount == Currency())
                    continue;
                // The slot counts the skipped dishes as well, so it stays the dish's true position
                // in the meal.
                list.push_back({day + 1, meal, static_cast<int>(slot), dishes[slot]->FCookName, amount, 0});
            }
        }
    }
    // Shares need a second pass because the total is known only after the last dish: amounts 30
    // and 10 give 75 and 25.
    for (TContributor &c : list)
        c.Share = total == Currency() ? 0 : c.Amount.ToDouble() / total.ToDouble() * 100;
    std::stable_sort(list.begin(), list.end(),
                     [](const TContributor &a, const TContributor &b) { return a.Amount > b.Amount; });
    return list;
}

TDeviation Judge(const TBreakdownItem &item, const TTargetMeaning &meaning)
{
    if (!item.Target || *item.Target <= 0)
        return TDeviation::None;
    const double target = *item.Target;
    switch (meaning.Sense) {
    case TTargetSense::Both:
        return item.Intake > target ? TDeviation::Over : item.Intake < target ? TDeviation::Short : TDeviation::None;
    case TTargetSense::AtMost:
        // A goal of 「未満」: the target itself is already too much.
        return item.Intake >= target ? TDeviation::Over : TDeviation::None;
    case TTargetSense::AtLeast:
        return item.Intake < target ? TDeviation::Short : TDeviation::None;
    case TTargetSense::Share:
        break;
    }
    // A range's lower end in grams is the target itself where the range has no lower share.
    const bool lowByGrams = meaning.ShareLow == 0;
    // The gram floor is tested before the share, so it wins: with a target of 60 g, an intake of
    // 50 g is Short even at 25 per cent of the energy.
    if (lowByGrams && item.Intake < target)
        return TDeviation::Short;
    if (!item.EnergyShare)
        return TDeviation::None;
    // Both ends belong to the range: for fat, exactly 20 or 30 per cent gives None.
    if (*item.EnergyShare > meaning.ShareHigh)
        return TDeviation::Over;
    if (!lowByGrams && *item.EnergyShare < meaning.ShareLow)
        return TDeviation::Short;
    return TDeviation::None;
}

} // namespace

std::vector<TBreakdownItem> BuildBreakdown(const TMenuDays &menus, const TDiagnosisResult &result,
                                           const std::array<std::optional<double>, NutritionCount> &targets)
{
    std::vector<TBreakdownItem> items;
    for (int g = 1; g <= SvCount; ++g) {
        const TServing s = result.Chart().GetServing(g);
        TBreakdownItem item;
        item.Group = true;
        item.Index = g;
        item.Name = SvName(g);
        item.Unit = "SV";
        item.Intake = s.Volume;
        item.Target = s.Target;
        // With a target of 6, 7 is over, 5 and 6 are fine and 4 is short. With a target of 1,
        // eating none is not short.
        item.Deviation = s.Volume > s.Target ? TDeviation::Over
                         : s.Volume < s.Target - 1 ? TDeviation::Short : TDeviation::None;
        // Shares are taken of the dishes' own summed servings, not of the Volume judged above.
        item.Contributors = Contributors(menus, result.Scope(), [g](const TServCookBean &d) { return d.GetSv(g); });
        items.push_back(std::move(item));
    }
    const double energy = result.Intake().GetValue(1).ToDouble();
    for (int n = 1; n <= NutritionCount; ++n) {
        TBreakdownItem item;
        item.Index = n;
        item.Name = NutritionName(n);
        item.Unit = NutritionUnit(n);
        item.Intake = result.Intake().GetValue(n).ToDouble();
        item.Target = targets[static_cast<std::size_t>(n - 1)];
        const TTargetMeaning meaning = TargetMeaning(n);
        // Fat of 44.6 g at 9 kcal is 401.4 kcal, which is 27.9 per cent of 1440 kcal. Without
        // energy the share stays empty and Judge skips the range test.
        if (meaning.Sense == TTargetSense::Share && energy > 0)
            item.EnergyShare = item.Intake * meaning.KcalPerGram / energy * 100;
        item.Deviation = Judge(item, meaning);
        item.Contributors =
            Contributors(menus, result.Scope(), [n](const TServCookBean &d) { return d.GetNutrition(n); });
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace mirume
