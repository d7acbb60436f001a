// interview/interviewmodel.h — the person of the interview: every field as the text the user
// typed, the energy requirement by one of three methods and the fourteen nutrient targets.
// No widget, no QString: the interview window binds to it, the save file reads and writes it,
// the diagnosis and the command line read it.
#pragma once

// own
#include "interview/keychoice.h"
#include "interview/nutritiontargets.h"

// lower layers
#include "core/changenotifier.h"
#include "core/currency.h"
#include "core/datenum.h"
#include "model/dietcodes.h"

// std
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

class TMETsModel;

struct TSettings;

// Pages of the energy method, as stored in the settings and the save file.
inline constexpr int CalcPageIntake = 0;   // 食事摂取基準
inline constexpr int CalcPageTee = 1;      // TEE基準
inline constexpr int CalcPageMets = 2;     // METs基準
inline constexpr int CalcPageCount = 3;

// One line of the reference grid beside the factor boxes; a heading line has no value.
struct TReferenceRow
{
    std::string Name;
    std::string Value;
};
enum class TReferenceTable { ActivityFactors, StressFactors };
// 5 rows from "生活活動強度", 18 rows from "ストレス係数"; indented texts start with "　".
const std::vector<TReferenceRow> &ReferenceRows(TReferenceTable table);

class TInterviewModel
{
public:
    using TClock = std::function<double()>;   // the current date and time as a day number

    // targets and settings outlive the model (the main window owns both for the run). The
    // model starts as a new interview: no birthday, sex 男, factors "1.5" and "1.0", METs
    // "1.00", the settings' energy method, targets blank until a birthday is entered. A target
    // table that fails for a person of today does not stop the construction: its message is
    // kept in StartupMessage().
    TInterviewModel(const TNutritionTargets &targets, const TSettings &settings, TClock now = NowDateTime);

public: // the fixed item lists of the combos
    static const std::vector<TKeyItem> &SexItems();         // 1 男, 2 女
    // Ⅰ, Ⅱ, Ⅲ: the activity levels of a new or cleared interview, before a birthday is entered.
    static const std::vector<TKeyItem> &DesignedActivityLevels();
    static const std::vector<TKeyItem> &PregnancyItems();   // 0 妊娠していない … 3 妊娠末期
    static const std::vector<TKeyItem> &MilkItems();        // 0 していない, 1 している
    static const std::vector<TKeyItem> &InvasionItems();    // 0 超低度侵襲 … 3 高度侵襲
    static std::string PageCaption(int page);               // "食事摂取基準", "TEE基準", "METs基準"
    // "Ⅰ　低い", "Ⅱ　ふつう", "Ⅲ　高い" for 1..3.
    static std::string ActivityLevelCaption(int level);

public: // queries: the fields
    const std::string &Name() const { return FName; }
    // The day number, or NullDate while none has been entered.
    double Birthday() const { return FBirthday; }
    bool HasBirthday() const { return FBirthday != NullDate; }
    // Whole years and fractional age from the birthday to now; 0 without a birthday.
    int YearsOld() const;
    double ExactAge() const;
    // "40 歳", or "-- 歳" without a birthday or for one in the future.
    std::string AgeText() const;
    const TKeyChoice &Sex() const { return FSex; }
    const TKeyChoice &Pregnancy() const { return FPregnancy; }
    const TKeyChoice &Milk() const { return FMilk; }
    const TKeyChoice &Invasion() const { return FInvasion; }
    // Rebuilt on every birthday change: only the levels the target table has an energy for.
    const TKeyChoice &ActivityLevel() const { return FActivityLevel; }
    // Pregnancy and lactation are open only to 女; otherwise both stay at item 0.
    bool PregnancyEnabled() const;
    // A birthday after today: no age, so no targets to compare with.
    bool BirthdayInFuture() const;
    const std::string &HeightText() const { return FHeight; }
    const std::string &WeightText() const { return FWeight; }
    const std::string &NormalWeightText() const { return FNormalWeight; }
    const std::string &CircumText() const { return FCircum; }
    const std::string &ActivityFactorText() const { return FActivityFactor; }
    const std::string &StressFactorText() const { return FStressFactor; }
    const std::string &MetsText() const { return FMets; }
    int Page() const { return FPage; }
    bool Locked() const { return FLocked; }
    // Row 1..14 of the target grid (nutrient index); EListError outside.
    const std::string &TargetText(int row) const;
    TReferenceTable ShownReference() const { return FShownReference; }
    const std::string &StartupMessage() const { return FStartupMessage; }

public: // queries: what others compute from the fields
    // Row 1's text as Currency, 0 when it is not a number: a value typed over the computed one
    // is what the diagnosis compares against.
    Currency GetTargetEnergy() const;
    // Weight ÷ height² (kg, cm) to one decimal, halves up, worked out on the typed decimals so
    // that it is rounded once (156.0 cm and 44.9 kg are 18.45003: 18.5, not 18.4 by way of
    // 18.4500); every place that shows a BMI takes it from here. Nothing when either text is no
    // number, the height is not above 0 or the index lies beyond what a Currency holds.
    std::optional<Currency> Bmi() const;
    // The energy of the active page; throws for a bad target-table row or an overflow.
    Currency CalcEnergy() const;
    // The person as the target table sees it, at the current clock time.
    TTargetPerson TargetPerson() const;
    // The lines the closing check lists, in order; empty when the window may close at once.
    std::vector<std::string> ClosingMessages() const;
    // The closing check's lines for the fourteen target texts alone ("エネルギーに負の数値は
    // 指定できません。"): a target a report could not compare with. Empty when all are usable.
    std::vector<std::string> TargetMessages() const;

public: // commands named after what the user does; each runs the rule of that change
    void SetName(const std::string &text);
    // Rebuilds the activity-level list, then recalculates. NullDate takes the birthday away
    // again. EConvertError for a day number that is no date of years 1..9999; nothing changes
    // then.
    void SetBirthday(double dayNumber);
    // Select by key: the first item whose key is not below key; no such item keeps the selection.
    void SelectSex(int key);
    void SelectPregnancy(int key);   // ignored while pregnancy is closed (sex not 女)
    void SelectMilk(int key);        // likewise
    void SelectInvasion(int key);
    // A level 1..3 that the age does not offer takes the nearest offered one, and the closing
    // check names both.
    void SelectActivityLevel(int key);
    // Also recomputes the standard weight (height² × 22, "%.1f"; emptied when 0).
    void SetHeightText(const std::string &text);
    void SetWeightText(const std::string &text);
    void SetNormalWeightText(const std::string &text);   // no recalculation
    void SetCircumText(const std::string &text);         // no recalculation
    void SetActivityFactorText(const std::string &text);
    void SetStressFactorText(const std::string &text);
    void SetMetsText(const std::string &text);
    // The METs interview's average as the METs text when it has one ("決定" of that window);
    // without an average the text stays.
    void TakeMETsResult(const TMETsModel &mets);
    // 0..2; any other page throws Exception "栄養計算方法が不明です。" and nothing changes.
    void SetPage(int page);
    // Unlocking recalculates at once; locking keeps the grid as it is.
    void SetLock(bool locked);
    // The user's own value for row 1..14 (EListError outside); no recalculation.
    void SetTargetText(int row, const std::string &text);
    // Entering the activity-factor or stress-factor box shows that reference table.
    void ShowReference(TReferenceTable table);
    // Energy and all fourteen targets into the grid, "%.1f", unless locked; all blank without a
    // birthday, as no target applies to nobody in particular. On failure the grid keeps its
    // texts and the exception passes on.
    void Recalculate();
    // A new interview for a cleared work: lock off; name, height, weight, standard weight and
    // waist empty; no birthday; first items of sex, pregnancy, lactation and activity level;
    // invasion 0; the settings' energy method; factors and METs empty; then recalculates.
    void Reset();

    // Called once after every command that changed something, also when it then threw.
    [[nodiscard]] TConnection OnChanged(std::function<void()> listener);

private:
    void RebuildActivityLevels();
    void ApplySexRule();
    void UpdateNormalWeight();
    double Now() const;

    const TNutritionTargets &FTargets;
    const TSettings &FSettings;
    TClock FNow;
    TChangeNotifier FNotifier;
    bool FBuilding = true;

    std::string FName;
    double FBirthday = 0;
    TKeyChoice FSex;
    TKeyChoice FPregnancy;
    TKeyChoice FMilk;
    TKeyChoice FInvasion;
    TKeyChoice FActivityLevel;
    std::string FHeight, FWeight, FNormalWeight, FCircum;
    std::string FActivityFactor, FStressFactor, FMets;
    int FPage = CalcPageIntake;
    bool FLocked = false;
    std::array<std::string, NutritionCount> FTargetTexts;
    TReferenceTable FShownReference = TReferenceTable::ActivityFactors;
    std::string FStartupMessage;
    // Set when a stored activity level was not offered and another was chosen in its place.
    std::string FLevelNote;
};

} // namespace mirume
