// diagnosis/breakdown.h — what made up a result: for each food group and nutrient of a scope,
// the intake against its target, whether it is over or short in a way that matters, and the
// dishes that gave the most, with their share. Qt-free; the breakdown window and
// `mirume diagnose --json` read it.
#pragma once

// own
#include "diagnosis/diagnosis.h"

// lower layers
#include "core/currency.h"

// std
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

// What a nutrient's target means, which decides the side an intake is judged on:
// - Both: energy, wrong on either side;
// - Share: protein, fat and carbohydrate, judged by their share of the energy eaten against
//   the goal range (ShareLow–ShareHigh per cent); protein's target is also its floor in grams,
//   as it is the larger of the recommended amount and the range's lower end;
// - AtMost: 食塩相当量 and コレステロール, meant to stay below the target (目標量「未満」);
// - AtLeast: the minerals, vitamins and fibre, whose 推奨量 or 目標量「以上」a larger intake
//   still meets.
// A target of 0 means "none" and is never judged. The printed sheet colours its bars by the same rule.
enum class TTargetSense { Both, Share, AtMost, AtLeast };
struct TTargetMeaning
{
    TTargetSense Sense = TTargetSense::Both;
    double ShareLow = 0, ShareHigh = 0;   // per cent of the energy eaten, for Share
    double KcalPerGram = 0;               // for Share
};
TTargetMeaning TargetMeaning(int nutritionIndex);
bool ExceedingAcceptable(int nutritionIndex);
bool ShortfallAcceptable(int nutritionIndex);

enum class TDeviation { None, Over, Short };

struct TContributor
{
    int Day = 0;        // 1-based
    int MealKind = 0;   // 1 breakfast, 2 lunch, 3 dinner
    int Slot = 0;       // position in the meal, from 0
    std::string Name;
    Currency Amount;    // served: the dish's value times its ratio
    double Share = 0;   // per cent of the scope's total, 0 when the total is 0
};

struct TBreakdownItem
{
    bool Group = false;   // a food group (servings) rather than a nutrient
    int Index = 0;        // SV index 1–5 or nutrient index 1–14
    std::string Name;
    std::string Unit;     // "SV" for a group
    double Intake = 0;    // a day's intake; the average day for the all-days scope
    std::optional<double> Target;
    // The share of the energy eaten, per cent, for a nutrient judged by its share; none when
    // nothing was eaten.
    std::optional<double> EnergyShare;
    TDeviation Deviation = TDeviation::None;
    // Largest share first; equal shares keep menu order (day, meal, position).
    std::vector<TContributor> Contributors;
};

// Groups compare the eaten servings the result shows (rounded up) with the target servings;
// over is more than the target, short is fewer than the target less one, as the balance rule
// allows. Nutrients are judged on the side their target means (TargetMeaning) where a target
// above 0 is typed. Dishes that
// give nothing are left out of a list.
std::vector<TBreakdownItem> BuildBreakdown(const TMenuDays &menus, const TDiagnosisResult &result,
                                           const std::array<std::optional<double>, NutritionCount> &targets);

} // namespace mirume
