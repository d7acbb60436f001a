// app/mainmodel.h — what the main window shows and changes, without a widget: over the run's
// record session (masters, record, its file) and the dish tree, the day tabs, the rows of the
// menu grid and every rule of adding, moving, editing and clearing dishes. The window binds its
// controls to this; the tests drive it directly.
#pragma once

// own
#include "app/dishtreemodel.h"
#include "app/recordsession.h"

// lower layers
#include "core/changenotifier.h"
#include "model/dragcook.h"

// std
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

class TServCookBean;

inline constexpr const char *NewDayTabCaption = "(新規)";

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
    // Over a session of its own with default settings, empty masters and one empty day on tab
    // "1日目"; the tests fill it through Session().
    TMainModel();
    // Over the session start-up built.
    explicit TMainModel(std::unique_ptr<TRecordSession> session);
    TMainModel(const TMainModel &) = delete;
    TMainModel &operator=(const TMainModel &) = delete;

public: // the data of the run; other windows read the masters and the record here
    TRecordSession &Session() { return *FSession; }
    const TRecordSession &Session() const { return *FSession; }
    TRunMasters &Masters() { return FSession->Masters(); }
    const TRunMasters &Masters() const { return FSession->Masters(); }
    const TDishTreeModel &Tree() const { return FTree; }
    TMenuModel &Menu() { return FSession->Menu(); }
    const TMenuModel &Menu() const { return FSession->Menu(); }
    TMETsModel &METs() { return FSession->METs(); }
    TInterviewModel *Interview() const { return FSession->Interview(); }

public: // the record's file commands that replace what the grid shows
    // TRecordSession::OpenWork; the day tabs follow the days as SyncDayTabs says.
    std::vector<std::string> OpenWork(const std::string &path);
    // TRecordSession::OpenWorkRecord, the day tabs following as for OpenWork.
    std::vector<std::string> OpenWorkRecord(const std::string &bytes, const std::string &caption);
    // TRecordSession::ClearWork; day 1 selected afterwards.
    void ClearWork();

public: // day tabs: one per day, then "(新規)"
    int DayTabCount() const { return FDayTabCount; }
    // "1日目" … and "(新規)" for the last tab; Exception for a tab that is not there.
    std::string DayTabCaption(int tab) const;
    std::vector<std::string> DayTabCaptions() const;
    int SelectedDayTab() const { return FSelectedTab; }
    // ERangeError for a tab that is not there.
    void SelectDayTab(int tab);
    bool NewDayTabSelected() const { return FSelectedTab == FDayTabCount - 1; }
    // The day of the selected tab; null on "(新規)".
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
    // "(新規)". Exception "不明な食事区分" for a row of no meal, before anything changes; a dish the
    // menu refuses (a limit of the record, a name too long) changes nothing either.
    void AddDish(const TCookBean &dish, int row);
    // A dish dragged from the grid of the selected day moves to the end of the row's meal
    // (its own meal too) and the drag's dish becomes null; any other drag appends a copy
    // (keeping the ratio of a dish from the grid), creating the day on "(新規)". A row of no
    // meal or a drag without a dish does nothing; false then.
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

public: // taking menu edits back
    // Each command on the menu above (adding, dropping, a cell edit, removing, clearing,
    // copying, duplicating) that changed it can be taken back, the latest first, and done again
    // until the next edit. Opening, clearing and saving the record start a new history.
    static constexpr int MaxUndoSteps = 100;
    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // The menu and the selected day tab as they were before the latest edit; false when there
    // is none to take back.
    bool Undo();
    bool Redo();
    // TRecordSession::SaveWork, starting a new history.
    std::string SaveWork(const std::string &path);
    // TRecordSession::MarkStoredAs (the record went to the client register), starting a new
    // history as a save to a file does; notifies when there was one, so the undo and redo
    // commands are shown unavailable.
    void MarkStoredAs(const std::string &caption);

public: // notification
    // Called once after each change of the menu or of the selected day tab.
    [[nodiscard]] TConnection OnChanged(std::function<void()> listener);

private:
    void MenuChanged();
    // Appends the dish to the meal of the selected day; on "(新規)" a new day is made for it,
    // and its tab, inserted before "(新規)", selected. The day it went to.
    int AddDishToSelectedDay(int mealKind, const TCookBean &dish);
    // The menu as an undo step holds it: every day copied, and the tab that was selected.
    struct TMenuState
    {
        TMenuDays Days;
        int SelectedTab = 0;
    };
    TMenuState CurrentState() const;
    void Restore(TMenuState state);
    // Runs one command; when it changed the menu, also when it then threw, the state before it
    // becomes the latest undo step.
    template <class Command>
    auto Recorded(Command &&command);
    void ForgetEdits();
    // Where a drag of the grid takes its dish from in the selected day; none for a drag of
    // the tree or one whose dish is not on this day, which copies.
    std::optional<int> DraggedSlot(const TDragCook &drag) const;
    // Brings the day tabs to the number of days the way a tab control would: tabs are added
    // and removed just before "(新規)", and the selection follows its tab.
    void SyncDayTabs();

    std::unique_ptr<TRecordSession> FSession;
    TDishTreeModel FTree;
    int FDayTabCount = 2;
    int FSelectedTab = 0;
    TChangeNotifier FNotifier;
    // Counts the menu's changes, so a command knows whether it changed anything.
    unsigned FMenuRevision = 0;
    std::vector<TMenuState> FUndo;   // oldest first
    std::vector<TMenuState> FRedo;   // the next to redo last
    TConnection FMenuChanged;
};

} // namespace mirume
