// diagnosis/diagnosis.h — what the menu provides against what the person needs, for one day
// or for the average day: nutrient intake, eaten and target servings, the balance judgement
// and the details text. Qt-free: the result screen, the media output and the command line
// run the same functions on the same inputs.
#pragma once

// own
#include "diagnosis/balancexinfo.h"

// lower layers
#include "core/currency.h"
#include "model/menumodel.h"
#include "model/nutritiondata.h"
#include "model/yearsoldservbean.h"

// std
#include <array>
#include <string>

namespace mirume {

// Scope of an evaluation: 0 is the average day over all days (the screen's "合計"); k ≥ 1 is
// day k of the menu.
inline constexpr int AllDaysScope = 0;

// The three inputs; all are only read, and must outlive the call.
struct TDiagnosisInput
{
    const TMenuDays &Menus;
    Currency TargetEnergy;                    // the interview's GetTargetEnergy
    const TYearsOldServList &YearsOldServs;   // the SV target master
};

// The servings of the five groups over a scope, kept exact: the sum over the scope's days and
// the number of days it is averaged over.
struct TServingSums
{
    std::array<Currency, SvCount> Totals{};
    int Days = 1;

    // Total ÷ days as a real, for display.
    double Average(int group) const;
    // The smallest integer not below total ÷ days, computed exactly (4.5 → 5, 2.0 → 2), so
    // servings that add up to a whole number never count one more. EMathError beyond int.
    int Eaten(int group) const;
};

// Fills intake and sums from every served dish of the scope (ratios applied), meals 1, 2, 3
// in order; the all-days scope divides both by the number of days. A scope outside
// 0 … days throws ERangeError; a menu without days throws Exception.
void SumIntake(const TMenuDays &menus, int scope, TNutritionData &intake, TServingSums &sums);

// Target servings for the target energy and the eaten servings of the scope into the chart,
// the intake into intake. Everything is computed before anything is stored, so a failure (a
// target of 0 or less from a faulty master row: "目標値にゼロ以下は指定できません。") leaves
// chart and intake as they were.
void EvaluateScope(const TDiagnosisInput &input, int scope, TBalanceXInfo &chart, TNutritionData &intake);

// True when every group has V = T or V = T − 1 (T target, V eaten).
bool JudgeBalance(const TBalanceXInfo &chart);

// The details text, lines ending CR LF; sets the chart's Balance.
std::string BuildDetails(Currency targetEnergy, TBalanceXInfo &chart, const TNutritionData &intake);

// The user's five typed targets, each an integer above 0. All five are checked first: a text
// that is not an integer throws EConvertError, a value of 0 or less ERangeError, and the chart
// stays as it was. The eaten servings are kept.
void OverrideTargets(const std::array<std::string, SvCount> &texts, TBalanceXInfo &chart);

// What the 3D spinning top is given after the details are built.
struct TTopAnimationParams
{
    std::array<double, SvCount> Ratios{};   // eaten ÷ target per group
    double TiltDegrees = 0;                 // 0 in balance, 120 out of it
};
TTopAnimationParams TopAnimationParams(const TBalanceXInfo &chart);

// The result of one scope as a result tab holds it.
class TDiagnosisResult
{
public: // queries
    int Scope() const { return FScope; }
    Currency TargetEnergy() const { return FTargetEnergy; }
    const TBalanceXInfo &Chart() const { return FChart; }
    TBalanceXInfo &Chart() { return FChart; }
    const TNutritionData &Intake() const { return FIntake; }
    const std::string &Details() const { return FDetails; }
    TTopAnimationParams Animation() const { return TopAnimationParams(FChart); }

public: // commands
    // EvaluateScope and BuildDetails from scratch, an earlier override included. Writes the
    // trace lines CP1 … CP4 (elapsed milliseconds) to the global logger at level 0x3000.
    // On failure everything stays as it was.
    void Evaluate(const TDiagnosisInput &input, int scope);
    // OverrideTargets, then the details again; on failure nothing changes.
    void OverrideTargets(const std::array<std::string, SvCount> &texts);

private:
    void Commit(const TBalanceXInfo &chart);

    int FScope = AllDaysScope;
    Currency FTargetEnergy;
    TBalanceXInfo FChart;
    TNutritionData FIntake;
    std::string FDetails;
};

// The overall result the media output reads: the all-days scope of EvaluateScope without the
// details text. Balance is judged as well, so the overall chart never shows a stale flag.
struct TOverallResult
{
    TBalanceXInfo Chart;
    TNutritionData Intake;
    const TMenuBean *SingleDay = nullptr;   // the menu's day when it has exactly one
};
TOverallResult PrepareOverallResult(const TDiagnosisInput &input);

} // namespace mirume
