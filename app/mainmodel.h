// app/mainmodel.h — what the main window shows and changes, without a widget: the masters held
// for the run, the menu, the class and day tabs, the rows of the menu grid and every rule of
// adding, moving, editing and clearing dishes. The window binds its controls to this; the
// tests drive it directly.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "core/idsetlist.h"
#include "record/workfile.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "interview/nutritiontargets.h"
#include "model/cdvalue.h"
#include "model/commentbean.h"
#include "model/masterfiles.h"
#include "model/dragcook.h"
#include "model/menumodel.h"
#include "model/yearsoldservbean.h"

// std
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

class TServCookBean;
struct TSettings;

inline constexpr const char *NewDayTabCaption = "(新規)";

// One class tab: its code and name.
struct TClassTab
{
    int FClassCd = 0;
    std::string FName;
};

// One division node of the dish tree with its dishes, which point into FCooks and stay
// valid until the dish master is loaded again.
struct TDishTreeDivision
{
    int FDivisionCd = 0;
    std::string FName;
    std::vector<const TCookBean *> FDishes;
};

// The rows of one meal in the menu grid: [FFirst, FEnd).
struct TMealRows
{
    int FFirst = 0;
    int FEnd = 0;
    bool operator==(const TMealRows &) const = default;
};

// Where a grid row's dish lives in the menu.
struct TMenuSlot
{
    int FDay = 0;        // from 0
    int FMealKind = 0;   // 1..3
    int FSlot = 0;       // position in the meal
};

// The masters as the maintenance windows edit them in place: each saves its master to the data
// folder, reads it back into these lists and has the main window rebuild what shows them.
struct TEditableMasters
{
    TCookList &Cooks;
    TIdSetStringList &Classes;
    TYearsOldServList &YearsOldServs;
    TCdValueList &CommentClasses;
    TCommentList &Comments;
};

// What each popup may offer at the moment it opens.
struct TGridPopupState
{
    bool FDeleteDish = false;
    bool FClearDay = false;     // also the three meal clears
    bool FDeleteDay = false;
    bool FCopyMeal = false;     // the row's meal has dishes
};
struct TDaysPopupState
{
    bool FDeleteDay = false;
    bool FClearDay = false;
    bool FDuplicateDay = false;
};

// A day a meal may be copied into: its number from 0 (the day count for a new day) and how
// the copy dialog names it.
struct TCopyTarget
{
    int FDay = 0;
    std::string FCaption;
};

class TMainModel
{
public:
    // One empty day on tab "1日目", empty masters.
    TMainModel();
    TMainModel(const TMainModel &) = delete;
    TMainModel &operator=(const TMainModel &) = delete;

public: // the data of the run; other windows read the masters and the record here
    const TCookList &Cooks() const { return FCooks; }                  // by class, division, dish code
    const TIdSetStringList &Classes() const { return FClasses; }       // (class, 0) and (class, division)
    const TYearsOldServList &YearsOldServs() const { return FYearsOldServs; }
    const TCdValueList &CommentClasses() const { return FCommentClasses; }
    const TCommentList &Comments() const { return FComments; }
    const TNutritionTargets &NutritionTargets() const { return FNutritionTargets; }
    // The days and the advice texts; a change made through it is seen as a change of the record.
    TMenuModel &Menu() { return FMenu; }
    const TMenuModel &Menu() const { return FMenu; }
    TMETsModel &METs() { return FMETs; }
    const TMETsModel &METs() const { return FMETs; }
    // The person record; null until CreateInterview.
    TInterviewModel *Interview() const { return FInterview.get(); }
    // The interview's fourteen nutrient targets as numbers; none where the typed text is not a
    // number, and all none before CreateInterview.
    std::array<std::optional<double>, NutritionCount> NutritionTargetValues() const;
    // The folders LoadMasters read from; empty before.
    const std::string &DataFolder() const { return FDataFolder; }
    const std::string &ResourceFolder() const { return FResourceFolder; }

public: // loading
    // Empties every master, then reads them in the fixed order from the data folder (class and
    // division, dish, SV target, comment class, comment masters) and NutsMaster.txt from the
    // resource folder, which it keeps for the later commands. The first failure passes on; the
    // masters after it stay empty and the one that failed keeps what it read before the bad line.
    void LoadMasters(const std::string &dataFolder, const std::string &resourceFolder);
    // For the maintenance windows only; the menu keeps its own copies of the dishes it serves.
    TEditableMasters EditableMasters();

    // The METs master of the data folder into METs(); a failure passes on.
    void LoadMETsMaster();
    // Makes the person record over the loaded target table and the settings (which must live
    // for the run); returns its start-up message, empty when there is none.
    std::string CreateInterview(const TSettings &settings);
    // The state the save file holds. Exception before CreateInterview.
    TWorkState WorkState();

public: // the record's file commands and the masters' backup
    // Reads a save file into the record as LoadWorkFile does (a refused file changes nothing);
    // the day tabs follow the days as SyncDayTabs says. Returns the load's warnings.
    // A file that opened becomes the record's file, unmodified.
    std::vector<std::string> OpenWork(const std::string &path, const TSettings &settings);
    // Saves the record to path, which becomes its file, unmodified. Returns what the status
    // line says: where it was saved.
    std::string SaveWork(const std::string &path);
    // Empties the menu, the interview and the METs grid; day 1 selected afterwards. The record
    // is then a new one, without a file and unmodified.
    void ClearWork();
    std::string ClearWorkQuestion() const;

public: // whether the record needs saving
    // True when the record differs from what it was when opened, saved, cleared or made: a
    // change typed back to what it was is no change. Always false before CreateInterview.
    bool Modified() const;
    // The file the record was opened from or saved to; empty for a new record.
    const std::string &WorkFileName() const { return FWorkFileName; }
    // "ミルメ - yamada.mls *": the file's name and a mark while modified.
    std::string WindowTitle() const;
    // What closing, 読み込み and クリア ask before the changes would be lost.
    static std::string SaveChangesQuestion();
    // Called once after each change of the record (menu, interview, METs grid, advice) and
    // after each open, save and clear, so the window can update its title.
    [[nodiscard]] TConnection OnRecordChanged(std::function<void()> listener);
    // The masters of the data folder into an archive, and back; the restored files take
    // effect at the next start. Each returns what the window says when it is done.
    std::string BackupMasters(const std::string &archivePath) const;
    std::string RestoreMasters(const std::string &archivePath);

public: // the record as a table for other programs
    // 書き出し: a row per served dish, each day's totals, the average day, the targets and the
    // difference, as CSV or a new workbook by the path's extension (".csv", ".xlsx"); another
    // extension throws Exception before anything is written, and a failed write leaves an
    // existing file as it was. Exception before CreateInterview.
    void ExportRecord(const std::string &path) const;

public: // class tabs and dish tree
    // One tab per class entry, in ascending class code.
    std::vector<TClassTab> ClassTabs() const;
    // The divisions of the class on that tab, in ascending division code, each with its dishes
    // in master order; empty for a tab that is not there.
    std::vector<TDishTreeDivision> DishTree(int classTab) const;
    // The dish's name and its servings: "A   【副菜 1 - 主菜 2】", the name alone when every
    // serving is 0.
    static std::string DishCaption(const TCookBean &dish);
    static std::string SvSummary(const TCookBean &dish);

public: // day tabs: one per day, then "(新規)"
    int DayTabCount() const { return FDayTabCount; }
    // "1日目" … and "(新規)" for the last tab; Exception for a tab that is not there.
    std::string DayTabCaption(int tab) const;
    std::vector<std::string> DayTabCaptions() const;
    int SelectedDayTab() const { return FSelectedTab; }
    // ERangeError for a tab that is not there.
    void SelectDayTab(int tab);
    bool NewDayTabSelected() const { return FSelectedTab == FDayTabCount - 1; }
    // The day of the selected tab, or none on "(新規)". With create, "(新規)" gets a new empty
    // day whose tab is inserted before "(新規)" and selected.
    std::optional<int> GetCurrentDay(bool create);
    const TMenuBean *GetCurrentMenu() const;

public: // dragging dishes
    // A drag of a dish of the tree: a copy with ratio 1 is dropped.
    static TDragCook TreeDrag(const TCookBean &dish);
    // A drag of the dish shown on the row, which a drop moves; none on a row without a dish.
    std::optional<TDragCook> GridDrag(int row) const;

public: // rows of the menu grid for the selected day
    // Every meal shows its dishes and one empty row: dishes + 3.
    int RowCount() const;
    // 1..3, or -1 for a row that belongs to no meal.
    int MealOfRow(int row) const;
    // none for a meal kind outside 1..3
    std::optional<TMealRows> MealRowRange(int mealKind) const;
    // The dish shown on the row; null on an empty meal row, outside the rows or on "(新規)".
    const TServCookBean *MenuItemAtRow(int row) const;
    std::optional<TMenuSlot> SlotAtRow(int row) const;
    // The ratio as the grid shows it: the shortest decimal.
    static std::string RatioText(const TServCookBean &dish);

public: // commands on the menu; each notifies once when it changed something
    // Appends a served copy (ratio 1) of the dish to the meal of the row, creating the day on
    // "(new)". Exception "不明な食事区分" for a row of no meal, before anything changes.
    void AddDish(const TCookBean &dish, int row);
    // Appends a copy of the dragged dish (keeping the ratio of a dish from the grid) to the
    // meal of the row, creating the day on "(新規)", then lets the drag remove its source.
    // A row of no meal or a drag without a dish does nothing; false then.
    bool Drop(TDragCook &drag, int row);
    // A committed cell edit: on a dish row, a text that is not blank after trimming sets the
    // name (column 1, as typed) or the ratio (other columns, a decimal; a negative value is
    // stored as 0, a text that is not a number keeps the old ratio). False when nothing changed.
    bool EditCell(int col, int row, const std::string &text);
    // Removes the dish shown on the row; false when the row shows none.
    bool RemoveDishAtRow(int row);
    // Empties the selected day, or one of its meals (1..3; another kind throws Exception).
    // False on "(新規)", where there is no day.
    bool ClearDay();
    bool ClearMeal(int mealKind);
    // Removes the selected day when more than one exists; the day after it moves under its
    // tab, and deleting the last day selects the first tab. False when not allowed.
    bool RemoveCurrentDay();

public: // copying; the source is never changed
    // "一日複製": a copy of the selected day (dishes, names and ratios) after the last day, whose
    // tab is then selected. False on "(新規)".
    bool DuplicateCurrentDay();
    // "1日目の朝食": what the copy dialog copies; empty for a row of no meal or on "(新規)".
    std::string MealCopySource(int row) const;
    // Every other day in order, then "新しい日 (n日目)".
    std::vector<TCopyTarget> MealCopyTargets() const;
    // "この食事を複製": the dishes of the row's meal appended to the same meal of targetDay (from 0;
    // the day count makes a new day), whose tab is then selected. The number of dishes copied:
    // 0, with nothing changed, for a row of no meal, an empty meal or "(新規)". EListError for a
    // target that is not there, Exception for the selected day itself.
    int CopyMealAtRow(int row, int targetDay);

public: // a dish chosen elsewhere (the result screen's breakdown)
    // Selects the day's tab and returns the row of the dish (day from 0); none, with nothing
    // changed, when the menu no longer holds that dish.
    std::optional<int> SelectMenuSlot(int day, int mealKind, int slot);

public: // questions the window asks before a command, UTF-8 with CR LF line breaks
    std::string ClearDayQuestion() const;
    std::string ClearMealQuestion(int mealKind) const;   // Exception for a kind outside 1..3
    std::string RemoveDayQuestion() const;

public: // enable rules of the two popups
    TGridPopupState GridPopupState(int row) const;
    TDaysPopupState DaysPopupState() const;

public: // notification
    // Called once after each change of the menu or of the selected day tab.
    [[nodiscard]] TConnection OnChanged(std::function<void()> listener);

private:
    void MenuChanged();
    void RecordChanged();
    // Takes the record as it is now as the unmodified one.
    void MarkUnmodified();
    void RemoveDraggedSource(TDragCook &drag, int day);
    // Brings the day tabs to the number of days the way a tab control would: tabs are added
    // and removed just before "(新規)", and the selection follows its tab.
    void SyncDayTabs();

    TCookList FCooks;
    TIdSetStringList FClasses{2};
    TYearsOldServList FYearsOldServs;
    TCdValueList FCommentClasses;
    TCommentList FComments;
    TNutritionTargets FNutritionTargets;
    TMenuModel FMenu;
    TMETsModel FMETs;
    std::unique_ptr<TInterviewModel> FInterview;
    std::string FDataFolder;
    std::string FResourceFolder;

    int FDayTabCount = 2;
    int FSelectedTab = 0;
    TChangeNotifier FNotifier;
    TChangeNotifier FRecordNotifier;
    // The snapshot of the record when it was last unmodified, and whether it may differ now;
    // Modified() compares only after a change and keeps the answer until the next one.
    std::string FWorkFileName;
    std::string FCleanSnapshot;
    mutable bool FCompareDue = false;
    mutable bool FModified = false;
    TConnection FMenuChanged;
    TConnection FMETsChanged;
    TConnection FInterviewChanged;
};

} // namespace mirume
