// own
#include "diagnosis/diagnosis.h"

// lower layers
#include "core/exceptions.h"
#include "core/logger.h"
#include "core/numberformat.h"
#include "model/dietcodes.h"
#include "model/servcookbean.h"

// std
#include <chrono>
#include <limits>
#include <string>
#include <utility>

namespace mirume {

namespace {

// Turns menus into eaten servings and nutrients for one day or for the average of all days,
// compares them with the targets and words the verdict. SumIntake adds up the dishes, ComputeScope
// pairs the sums with targets, and StoreServings puts the pairs into a chart. TDiagnosisResult
// runs this path on a copy of its chart, lets BuildDetails judge it, and publishes it through
// Commit. PrepareOverallResult takes the same path without the text. Food groups count from 1,
// while the arrays behind them start at 0.
std::string Elapsed(std::chrono::steady_clock::time_point start)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return std::to_string(ms.count()) + "ms.)";
}

// Targets and eaten servings of a scope, computed before anything is stored.
struct TScopeServings
{
    std::array<TServing, SvCount> Servings{};
    TNutritionData Intake;
};

TScopeServings ComputeScope(const TDiagnosisInput &input, const TSvTargets &targets, int scope)
{
    TScopeServings result;
    TServingSums sums;
    SumIntake(input.Menus, scope, result.Intake, sums);
    for (int group = 1; group <= SvCount; ++group) {
        CheckTarget(targets[group - 1]);
        result.Servings[group - 1] = {targets[group - 1], sums.Eaten(group)};
    }
    return result;
}

void StoreServings(const std::array<TServing, SvCount> &servings, TBalanceXInfo &chart)
{
    for (int group = 1; group <= SvCount; ++group)
        chart.SetServing(group, servings[group - 1]);
}

} // namespace

double TServingSums::Average(int group) const
{
    CheckCodeIndex(group, SvCount);
    return Totals[group - 1].ToDouble() / Days;
}

int TServingSums::Eaten(int group) const
{
    CheckCodeIndex(group, SvCount);
    const std::int64_t numerator = Totals[group - 1].Raw();
    // Raw values carry the factor Currency::Scale, so dividing by Days times Scale yields whole
    // servings per day. A total of 7 servings over 2 days gives 3 with a remainder, which is
    // rounded up to 4.
    const std::int64_t denominator = static_cast<std::int64_t>(Days) * Currency::Scale;
    // Division truncates towards zero, which is already the ceiling below zero.
    std::int64_t quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator > 0)
        ++quotient;
    // The range is tested on the 64-bit quotient, because the cast to int below would lose the
    // excess.
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        throw EMathError::Overflow();
    return static_cast<int>(quotient);
}

void SumIntake(const TMenuDays &menus, int scope, TNutritionData &intake, TServingSums &sums)
{
    const int dayCount = static_cast<int>(menus.size());
    // An empty menu list has to stop here, since the day count becomes a divisor for the all-days
    // scope.
    if (dayCount == 0)
        throw Exception("献立に日がありません。");
    if (scope < 0 || scope > dayCount)
        throw ERangeError("日の指定 " + std::to_string(scope) + " は範囲外です (0〜" + std::to_string(dayCount) + ")。");

    // Sums are built in locals and handed over at the end, so an exception leaves the caller's
    // intake and sums unchanged.
    TNutritionData total;
    TServingSums served;
    // Any scope other than AllDaysScope is a day counted from 1: scope 2 visits index 1 alone.
    const int first = scope == AllDaysScope ? 0 : scope - 1;
    const int last = scope == AllDaysScope ? dayCount : scope;
    for (int day = first; day < last; ++day) {
        for (int meal = 1; meal <= 3; ++meal) {
            for (const auto &dish : menus[static_cast<std::size_t>(day)]->GetMeal(meal)) {
                try {
                    total.AddCook(dish.get());
                    for (int group = 1; group <= SvCount; ++group)
                        served.Totals[group - 1] += dish->GetSv(group);
                } catch (const EMathError &) {
                    // The sum itself names nothing; the user needs the dish that broke it.
                    throw EMathError(std::to_string(day + 1) + "日目の料理「" + dish->FCookName +
                                         "」の値が大きすぎるため、合計できません。",
                                     "EOverflow");
                }
            }
        }
    }
    if (scope == AllDaysScope) {
        // Nutrients are averaged right here, but servings stay totals with their day count, so
        // that Eaten rounds just once, after the division.
        total.Divide(dayCount);
        served.Days = dayCount;
    }
    intake = total;
    sums = served;
}

void EvaluateScope(const TDiagnosisInput &input, int scope, TBalanceXInfo &chart, TNutritionData &intake)
{
    const TScopeServings result =
        ComputeScope(input, FindTargetServings(input.YearsOldServs, input.TargetEnergy), scope);
    StoreServings(result.Servings, chart);
    intake = result.Intake;
}

bool JudgeBalance(const TBalanceXInfo &chart)
{
    for (int group = 1; group <= SvCount; ++group) {
        const TServing s = chart.GetServing(group);
        // A group is in balance when the eaten servings equal the target or fall one short: for a
        // target of 6, 5 and 6 pass while 4 and 7 fail. BuildDetails applies the same limits, so
        // change both together.
        if (s.Target < s.Volume || s.Volume < s.Target - 1)
            return false;
    }
    return true;
}

// Besides returning the text, this stores the verdict in the chart, so the servings must be in
// place before the call.
std::string BuildDetails(Currency targetEnergy, TBalanceXInfo &chart, const TNutritionData &intake)
{
    std::string text;
    text += "摂取すべきと考えられるエネルギーは、" + ShortestDecimal(targetEnergy) + "kcalです。\r\n";
    text += "摂取した概算摂取三大栄養量は、以下のとおりです。\r\n";
    text += "  エネルギー: " + FormatFixed(intake.GetEnergy(), 0) + " kcal\r\n";
    text += "  たんぱく質: " + FormatFixed(intake.GetProtein(), 1) + " g\r\n";
    text += "  脂質　　　: " + FormatFixed(intake.GetFat(), 1) + " g\r\n";
    text += "\r\n";
    bool balance = true;
    for (int group = 1; group <= SvCount; ++group) {
        const TServing s = chart.GetServing(group);
        // Both tests run on their own: the wording of a group never depends on the other.
        if (s.Target < s.Volume) {
            text += SvName(group) + "が多すぎます\r\n";
            balance = false;
        }
        if (s.Volume < s.Target - 1) {
            text += SvName(group) + "が少なすぎます\r\n";
            balance = false;
        }
    }
    text += "\r\n";
    text += balance ? "食事のバランスはとても良いです。\r\n" : "食事のバランスが良くありません。\r\n";
    chart.SetBalance(balance);
    return text;
}

void OverrideTargets(const std::array<std::string, SvCount> &texts, TBalanceXInfo &chart)
{
    // All texts are parsed and checked before the chart is written, so one bad entry leaves every
    // target as it was. The eaten volumes are carried over unchanged.
    std::array<TServing, SvCount> servings{};
    for (int group = 1; group <= SvCount; ++group) {
        const int target = ParseInt(texts[group - 1]);
        CheckTarget(target);
        servings[group - 1] = {target, chart.GetVolume(group)};
    }
    StoreServings(servings, chart);
}

TTopAnimationParams TopAnimationParams(const TBalanceXInfo &chart)
{
    TTopAnimationParams params;
    for (int group = 1; group <= SvCount; ++group) {
        const TServing s = chart.GetServing(group);
        // The cast comes before the division, so 3 eaten of 4 gives 0.75 instead of 0.
        params.Ratios[group - 1] = static_cast<double>(s.Volume) / s.Target;
    }
    // The tilt follows the stored verdict and is not worked out from the servings, so the balance
    // must be set beforehand.
    params.TiltDegrees = chart.Balance() ? 0 : 120;
    return params;
}

void TDiagnosisResult::Evaluate(const TDiagnosisInput &input, int scope)
{
    TLogger &log = GlobalLogger();
    const auto start = std::chrono::steady_clock::now();
    log.Log(TLogLevel::Config, "---------- CP1");
    const TSvTargets targets = FindTargetServings(input.YearsOldServs, input.TargetEnergy);
    log.Log(TLogLevel::Config, "---------- CP2 (" + Elapsed(start));
    // A copy is filled first, so a failure anywhere leaves the tab's result as it was.
    const TScopeServings computed = ComputeScope(input, targets, scope);
    TBalanceXInfo chart = FChart;
    StoreServings(computed.Servings, chart);
    log.Log(TLogLevel::Config, "---------- CP3 (" + Elapsed(start));
    std::string details = BuildDetails(input.TargetEnergy, chart, computed.Intake);
    log.Log(TLogLevel::Config, "---------- CP4 (" + Elapsed(start));

    FScope = scope;
    // Energy and intake are kept because OverrideTargets later rebuilds the text from them,
    // without the menus.
    FTargetEnergy = input.TargetEnergy;
    FIntake = computed.Intake;
    FDetails = std::move(details);
    Commit(chart);
}

void TDiagnosisResult::OverrideTargets(const std::array<std::string, SvCount> &texts)
{
    TBalanceXInfo chart = FChart;
    // The qualifier is required: inside the class, the member of the same name hides the free
    // function.
    mirume::OverrideTargets(texts, chart);
    // BuildDetails must run before Commit, as it renews the verdict on the copy that Commit then
    // passes on.
    FDetails = BuildDetails(FTargetEnergy, chart, FIntake);
    Commit(chart);
}

void TDiagnosisResult::Commit(const TBalanceXInfo &chart)
{
    // Assign keeps the owner of the tab's chart; setting Balance then asks it to repaint.
    FChart.Assign(chart);
    FChart.SetBalance(chart.Balance());
}

TOverallResult PrepareOverallResult(const TDiagnosisInput &input)
{
    TOverallResult result;
    // The pointer is borrowed from the input's menus and is set only for a single day. An empty
    // list passes this test but ends in an exception in the evaluation below.
    if (input.Menus.size() == 1)
        result.SingleDay = input.Menus.front().get();
    EvaluateScope(input, AllDaysScope, result.Chart, result.Intake);
    // EvaluateScope fills in servings but no verdict, so it is judged and stored separately here.
    result.Chart.SetBalance(JudgeBalance(result.Chart));
    return result;
}

} // namespace mirume
