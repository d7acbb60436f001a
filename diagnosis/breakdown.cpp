// own
#include "diagnosis/breakdown.h"

// lower layers
#include "model/servcookbean.h"

// std
#include <algorithm>

namespace mirume {

bool ExceedingAcceptable(int nutritionIndex)
{
    return nutritionIndex >= 9 && nutritionIndex <= 11;
}

bool ShortfallAcceptable(int nutritionIndex)
{
    return nutritionIndex == 14;
}

namespace {

// Lists the dishes of a scope that gave something, with amountOf choosing the measured value. A
// scope is AllDaysScope or a day counted from 1, and that day must exist in menus: scope 3 visits
// index 2 alone.
template <class Amount>
std::vector<TContributor> Contributors(const TMenuDays &menus, int scope, Amount amountOf)
{
    std::vector<TContributor> list;
    Currency total;
    const int dayCount = static_cast<int>(menus.size());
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
                // The share stays 0 for now, because the total is known only after the last dish.
                list.push_back({day + 1, meal, static_cast<int>(slot), dishes[slot]->FCookName, amount, 0});
            }
        }
    }
    // An amount of 2 in a total of 8 gives 25. The total is the sum over the listed dishes, not
    // the item's intake, and a zero total must not be divided by.
    for (TContributor &c : list)
        c.Share = total == Currency() ? 0 : c.Amount.ToDouble() / total.ToDouble() * 100;
    std::stable_sort(list.begin(), list.end(),
                     [](const TContributor &a, const TContributor &b) { return a.Amount > b.Amount; });
    return list;
}

} // namespace

std::vector<TBreakdownItem> BuildBreakdown(const TMenuDays &menus, const TDiagnosisResult &result,
                                           const std::array<std::optional<double>, NutritionCount> &targets)
{
    std::vector<TBreakdownItem> items;
    // Groups come first and nutrients follow, each in index order.
    for (int g = 1; g <= SvCount; ++g) {
        const TServing s = result.Chart().GetServing(g);
        TBreakdownItem item;
        item.Group = true;
        item.Index = g;
        item.Name = SvName(g);
        item.Unit = "SV";
        item.Intake = s.Volume;
        item.Target = s.Target;
        // With a target of 7, eating 8 is Over, 7 and 6 are None, and 5 is Short.
        item.Deviation = s.Volume > s.Target ? TDeviation::Over
                         : s.Volume < s.Target - 1 ? TDeviation::Short : TDeviation::None;
        item.Contributors = Contributors(menus, result.Scope(), [g](const TServCookBean &d) { return d.GetSv(g); });
        items.push_back(std::move(item));
    }
    for (int n = 1; n <= NutritionCount; ++n) {
        TBreakdownItem item;
        item.Index = n;
        item.Name = NutritionName(n);
        item.Unit = NutritionUnit(n);
        item.Intake = result.Intake().GetValue(n).ToDouble();
        item.Target = targets[static_cast<std::size_t>(n - 1)];
        // Without a target the deviation stays None. An intake equal to the target is None as
        // well, since both comparisons are strict. Index 10 can only be Short and index 14 only
        // Over.
        if (item.Target) {
            if (item.Intake > *item.Target && !ExceedingAcceptable(n))
                item.Deviation = TDeviation::Over;
            else if (item.Intake < *item.Target && !ShortfallAcceptable(n))
                item.Deviation = TDeviation::Short;
        }
        // Uses the same scope as the result, so the dishes belong to the days the intake was taken
        // from.
        item.Contributors =
            Contributors(menus, result.Scope(), [n](const TServCookBean &d) { return d.GetNutrition(n); });
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace mirume
