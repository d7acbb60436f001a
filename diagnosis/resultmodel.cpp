// own
#include "diagnosis/resultmodel.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"

// std
#include <utility>

namespace mirume {

// Menu, YearsOldServs and Settings are references inside the inputs, so moving the struct copies
// none of them: advice and layout are written straight into the caller's objects.
TResultModel::TResultModel(TResultModelInputs inputs) : FInputs(std::move(inputs)) {}

std::vector<std::string> TResultModel::TabCaptions() const
{
    std::vector<std::string> captions{"合計"};
    // Days count from 1, so the index of a caption is also its tab number: a menu of three days
    // gives four captions, day 3 at index 3.
    for (int day = 1; day <= FInputs.Menu.DayCount(); ++day)
        captions.push_back(std::to_string(day) + "日目");
    return captions;
}

int TResultModel::TabCount() const { return FInputs.Menu.DayCount() + 1; }

// The flag decides, not the content of FResult, because a failed evaluation leaves only the flag
// as a reliable sign.
std::string TResultModel::Details() const { return FEvaluated ? FResult.Details() : std::string(); }

std::string TResultModel::Advice() const { return FInputs.Menu.Advices().GetValue(FTab); }

std::array<std::string, SvCount> TResultModel::TargetTexts() const
{
    std::array<std::string, SvCount> texts;
    // Groups count from 1 and the array from 0; OverrideTargets takes its texts in an array of the
    // same type.
    for (int group = 1; group <= SvCount; ++group)
        texts[static_cast<std::size_t>(group - 1)] = std::to_string(Chart().GetTarget(group));
    return texts;
}

std::string TResultModel::ResultSheetFileName(int layout)
{
    switch (layout) {
    case 0: return "ResultSheet.pxs";
    case 1: return "ResultSheetH.pxs";
    default: throw Exception("不明な帳票種別です。");
    }
}

std::string TResultModel::ResultSheetPath() const
{
    return JoinPath(FInputs.ResourceFolder, ResultSheetFileName(FInputs.Settings.FResultSheetLayout));
}

TBreakdownModel TResultModel::Breakdown() const
{
    if (!FEvaluated)
        throw Exception("この結果は診断できていないため、内訳を表示できません。");
    // FTab can index the captions unchecked because SelectTab refused any number outside them.
    return TBreakdownModel(BuildBreakdown(FInputs.Menu.Menus(), FResult, FInputs.NutritionTargets),
                           TabCaptions()[static_cast<std::size_t>(FTab)], FTab == AllDaysScope);
}

void TResultModel::SelectDishOnClose(const TContributor &dish)
{
    FDishToSelect = dish;
}

TDiagnosisInput TResultModel::Input() const
{
    return {FInputs.Menu.Menus(), FInputs.TargetEnergy, FInputs.YearsOldServs};
}

void TResultModel::Open() { SelectTab(0); }

void TResultModel::SelectTab(int tab)
{
    // With three menu days the tabs 0 to 3 pass and 4 throws, while the old tab and its result are
    // still untouched.
    if (tab < 0 || tab >= TabCount())
        throw ERangeError("タブ " + std::to_string(tab) + " はありません。");
    TChangeNotifier::TScope scope(FNotifier);
    // The tab and its advice move together even when the evaluation fails, so advice typed
    // afterwards is never stored under another tab's number. The advice stays as the record
    // holds it: storing it again would refuse one longer than the screen stores, read from a
    // save file, and leave the tab undiagnosed.
    FTab = tab;
    // Cleared and announced before Evaluate, which may throw: a notification placed after it would
    // be skipped, and listeners would not learn that the tab had moved. The flag is set again only
    // once Evaluate has returned.
    FEvaluated = false;
    FNotifier.Notify();
    FResult.Evaluate(Input(), tab);
    FEvaluated = true;
}

std::string TResultModel::LimitAdviceLines(const std::string &text)
{
    std::string kept;
    // Counts the line being written, so text without a break is already one line.
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            kept += c;
            continue;
        }
        // A CR LF pair is one break; without this skip it would count as two lines and use up the
        // limit twice as fast.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (++lines > MaxAdviceLines)
            break;
        kept += "\r\n";
    }
    return kept;
}

std::string TResultModel::SetAdvice(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    std::string kept = LimitAdviceLines(text);
    // Stores before notifying, so listeners read the new text. What is stored can be shorter than
    // what was typed, hence the return value.
    FInputs.Menu.SetAdvice(FTab, kept);
    FNotifier.Notify();
    return kept;
}

void TResultModel::OverrideTargets(const std::array<std::string, SvCount> &texts)
{
    // Typed targets alter an existing result and nothing is evaluated again here, so there has to
    // be one; the next SelectTab evaluates anew and drops them.
    if (!FEvaluated)
        throw Exception("診断できていないため、目標を変更できません。");
    TChangeNotifier::TScope scope(FNotifier);
    FResult.OverrideTargets(texts);
    FNotifier.Notify();
}

void TResultModel::SetResultSheetLayout(int layout)
{
    // Called only for its exception on an unknown layout; the name is not used.
    ResultSheetFileName(layout);
    // The file is written from a copy, so if writing throws, the shared settings still hold the
    // old layout.
    TSettings changed = FInputs.Settings;
    changed.FResultSheetLayout = layout;
    WriteSettings(FInputs.SettingsPath, changed);
    TChangeNotifier::TScope scope(FNotifier);
    FInputs.Settings.FResultSheetLayout = layout;
    FNotifier.Notify();
}

TConnection TResultModel::OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

} // namespace mirume
