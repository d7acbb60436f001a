// diagnosis/resultmodel.h — every rule of the result screen without a widget: one tab for the
// average day ("合計") and one per menu day, the diagnosis of the selected tab, the advice
// written per tab (kept in the menu's advice texts, at most seven lines), the typed targets
// that last until another tab is chosen, and the choice of result sheet. The window binds its
// controls to this; the tests and the command line drive it directly.
#pragma once

// own
#include "diagnosis/breakdownmodel.h"
#include "diagnosis/diagnosis.h"

// lower layers
#include "core/changenotifier.h"
#include "core/currency.h"
#include "model/menumodel.h"
#include "model/settings.h"
#include "model/yearsoldservbean.h"

// std
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

struct TResultModelInputs
{
    TMenuModel &Menu;                          // days read; advice texts read and written
    const TYearsOldServList &YearsOldServs;    // the SV target master
    Currency TargetEnergy;                     // the interview's, fixed while the screen is open
    TSettings &Settings;                       // ResultSheetLayout and Disable3D
    std::string SettingsPath;                  // where F2 writes the layout
    std::string ResourceFolder;                // where the result sheet templates lie
    // The interview's nutrient targets, none where a target is not a number: the breakdown's marks.
    std::array<std::optional<double>, NutritionCount> NutritionTargets{};
};

class TResultModel
{
public:
    static constexpr int MaxAdviceLines = 7;
    static constexpr const char *Disabled3DMessage = "3Dコマの描画しない設定です。";
    static constexpr const char *Failed3DMessage = "3Dコマの描画ができない環境です。";

    // Everything referred to must outlive the model. No tab is evaluated before Open.
    explicit TResultModel(TResultModelInputs inputs);

public: // queries
    // "合計", then "1日目" … one per menu day.
    std::vector<std::string> TabCaptions() const;
    int TabCount() const;
    int CurrentTab() const { return FTab; }
    // False before Open and after an evaluation failed; the chart and details are then empty.
    bool Evaluated() const { return FEvaluated; }
    const TDiagnosisResult &Result() const { return FResult; }
    const TBalanceXInfo &Chart() const { return FResult.Chart(); }
    // Lines end CR LF; empty while not evaluated.
    std::string Details() const;
    // The advice stored for the current tab, lines ending CR LF; empty when it has none.
    std::string Advice() const;
    // What the 3D top is given after the details are built.
    TTopAnimationParams Animation() const { return FResult.Animation(); }
    // Whether the 3D top may be made at all (the setting Disable3D turns it off).
    bool Animation3DEnabled() const { return !FInputs.Settings.FDisable3D; }
    // The five current targets as decimal texts, for the manual SV dialog.
    std::array<std::string, SvCount> TargetTexts() const;
    int ResultSheetLayout() const { return FInputs.Settings.FResultSheetLayout; }
    // "ResultSheet.pxs" for layout 0, "ResultSheetH.pxs" for 1; Exception "不明な帳票種別です。"
    // for any other layout.
    static std::string ResultSheetFileName(int layout);
    // The template of the chosen layout in the resource folder.
    std::string ResultSheetPath() const;
    // What made up the current tab's result (typed targets included); Exception while the tab
    // is not evaluated.
    TBreakdownModel Breakdown() const;
    // The dish the main window selects in its menu grid once the screen has closed.
    const std::optional<TContributor> &DishToSelect() const { return FDishToSelect; }

public: // commands; each notifies once
    // Selects tab 0 and evaluates it, as opening the screen does.
    void Open();
    // Evaluates the tab's scope from scratch (typed targets are dropped) and gives the tab its
    // stored advice, entering an empty one when it had none. An evaluation that fails (a target
    // of 0 or less in the SV master) still moves to the tab, leaves it unevaluated and throws.
    // ERangeError for a tab that is not there, before anything changes.
    void SelectTab(int tab);
    // Stores the advice of the current tab, cut to its first seven lines; returns what was kept
    // (lines ending CR LF; a lone LF or CR counts as a line break too).
    std::string SetAdvice(const std::string &text);
    // The five typed targets replace the current ones until another tab is selected. A text
    // that is not an integer throws EConvertError, a value of 0 or less ERangeError; either
    // way nothing changes.
    void OverrideTargets(const std::array<std::string, SvCount> &texts);
    // Stores the layout and writes the settings file. The layout is checked first (see
    // ResultSheetFileName), and the setting changes only once the file is written.
    void SetResultSheetLayout(int layout);
    // A dish chosen in the breakdown; the last choice counts.
    void SelectDishOnClose(const TContributor &dish);
    [[nodiscard]] TConnection OnChanged(std::function<void()> listener);

public: // helpers the window and the tests share
    // The first seven lines of text, line breaks made CR LF.
    static std::string LimitAdviceLines(const std::string &text);

private:
    TDiagnosisInput Input() const;

    TResultModelInputs FInputs;
    TDiagnosisResult FResult;
    int FTab = 0;
    bool FEvaluated = false;
    std::optional<TContributor> FDishToSelect;
    TChangeNotifier FNotifier;
};

} // namespace mirume
