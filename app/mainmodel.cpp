// own
#include "app/mainmodel.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "model/dietcodes.h"
#include "model/servcookbean.h"

// std
#include <algorithm>
#include <string_view>
#include <type_traits>

namespace mirume {

namespace {

// Blank as the user sees it: ASCII blanks and control characters, and the ideographic space
// an input method types for the space bar.
bool IsBlankText(std::string_view text)
{
    // These are the three UTF-8 bytes of U+3000. The loop eats blanks from the front, so text is
    // blank only when nothing is left; "\xE3\x80\x80 a" stops at the "a" and gives false.
    static constexpr std::string_view IdeographicSpace = "\xE3\x80\x80";
    while (!text.empty()) {
        // The cast matters where char is signed: the lead byte 0xE3 would otherwise be negative,
        // compare below the space and make Japanese text count as blank.
        if (static_cast<unsigned char>(text.front()) <= ' ')
            text.remove_prefix(1);
        else if (text.substr(0, IdeographicSpace.size()) == IdeographicSpace)
            text.remove_prefix(IdeographicSpace.size());
        else
            return false;
    }
    return true;
}

// Accepts only 1 to 3. ClearMeal relies on the exception for other kinds to check its argument.
std::string MealCharacter(int mealKind)
{
    switch (mealKind) {
    case 1: return "朝";
    case 2: return "昼";
    case 3: return "夕";
    default: throw Exception("不明な食事区分");
    }
}

} // namespace

TMainModel::TMainModel() : TMainModel(std::make_unique<TRecordSession>()) {}

// FSession is declared before FTree in the class, so it is already set when the tree model asks it
// for the masters. Keep that order.
TMainModel::TMainModel(std::unique_ptr<TRecordSession> session) : FSession(std::move(session)), FTree(FSession->Masters())
{
    // The tab count is kept at days + 1, the extra one being "(新規)"; SyncDayTabs restores this
    // after each menu change.
    FDayTabCount = Menu().DayCount() + 1;
    // The listener captures this, which is one reason the model cannot be copied. FMenuChanged is
    // the last member, so it is destroyed first, while the session and the notifier still exist.
    FMenuChanged = Menu().OnChanged([this] { MenuChanged(); });
}

// ---------------------------------------------------------------------------------------------
// file commands

std::vector<std::string> TMainModel::OpenWork(const std::string &path)
{
    // Replacing the record changes the menu, which reaches MenuChanged on the way. The scope holds
    // the listeners back until the history is cleared as well.
    TChangeNotifier::TScope scope(FNotifier);
    std::vector<std::string> messages = FSession->OpenWork(path);
    // The old steps hold days of the previous record. An exception from the session skips this
    // line and leaves the history as it was.
    ForgetEdits();
    return messages;
}

std::vector<std::string> TMainModel::OpenWorkRecord(const std::string &bytes, const std::string &caption)
{
    TChangeNotifier::TScope scope(FNotifier);
    std::vector<std::string> messages = FSession->OpenWorkRecord(bytes, caption);
    ForgetEdits();
    return messages;
}

std::string TMainModel::SaveWork(const std::string &path)
{
    std::string done = FSession->SaveWork(path);
    // Reached only when the save returned, so a save that throws keeps its undo steps.
    ForgetEdits();
    return done;
}

void TMainModel::MarkStoredAs(const std::string &caption)
{
    FSession->MarkStoredAs(caption);
    // With no history nothing visible changes in the undo and redo commands, so listeners are not
    // called.
    if (!CanUndo() && !CanRedo())
        return;
    ForgetEdits();
    FNotifier.Notify();
}

void TMainModel::ClearWork()
{
    TChangeNotifier::TScope scope(FNotifier);
    // Done before the reset, so the old steps are gone even when the reset throws.
    ForgetEdits();
    // A reset that failed on the way still leaves a new record, shown from day 1.
    try {
        FSession->ClearWork();
    } catch (...) {
        FSelectedTab = 0;
        throw;
    }
    FSelectedTab = 0;
}

// ---------------------------------------------------------------------------------------------
// dragging

TDragCook TMainModel::TreeDrag(const TCookBean &dish)
{
    TDragCook drag;
    // The drag only points at the dish, which must outlive it.
    drag.FData = &dish;
    drag.FSourceKind = TDragCook::FromTree;
    return drag;
}

std::optional<TDragCook> TMainModel::GridDrag(int row) const
{
    const auto slot = SlotAtRow(row);
    if (!slot)
        return std::nullopt;
    TDragCook drag;
    drag.FData = MenuItemAtRow(row);
    drag.FSourceKind = TDragCook::FromGrid;
    // DraggedSlot later searches this meal for the FData pointer, so the meal kind and the pointer
    // have to come from the same slot.
    drag.FMealKind = slot->FMealKind;
    drag.FIndex = slot->FSlot;
    return drag;
}

// ---------------------------------------------------------------------------------------------
// day tabs

std::string TMainModel::DayTabCaption(int tab) const
{
    if (tab < 0 || tab >= FDayTabCount)
        throw EListError::IndexOutOfBounds(tab);
    // With three days there are four tabs: 0 gives "1日目", 2 gives "3日目" and 3 gives "(新規)".
    if (tab == FDayTabCount - 1)
        return NewDayTabCaption;
    return std::to_string(tab + 1) + "日目";
}

std::vector<std::string> TMainModel::DayTabCaptions() const
{
    std::vector<std::string> captions;
    for (int tab = 0; tab < FDayTabCount; ++tab)
        captions.push_back(DayTabCaption(tab));
    return captions;
}

void TMainModel::SelectDayTab(int tab)
{
    if (tab < 0 || tab >= FDayTabCount)
        throw ERangeError("日のタブ " + std::to_string(tab) + " はありません。");
    // Selecting the tab that is already selected does not notify.
    if (tab == FSelectedTab)
        return;
    FSelectedTab = tab;
    FNotifier.Notify();
}

int TMainModel::AddDishToSelectedDay(int mealKind, const TCookBean &dish)
{
    // On "(新規)" the menu makes the day together with its first dish, so a dish it refuses
    // leaves no empty day behind.
    const bool newDay = NewDayTabSelected();
    // The day count is the index of a day that does not exist yet, and passing it makes AddDish
    // create that day.
    const int day = newDay ? Menu().DayCount() : FSelectedTab;
    Menu().AddDish(day, mealKind, dish);
    // While AddDish runs, SyncDayTabs moves the selection along with "(新規)". With two days the
    // selection goes from 2 to 3, and this sets it back to 2, the new day.
    if (newDay)
        FSelectedTab = day;
    return day;
}

const TMenuBean *TMainModel::GetCurrentMenu() const
{
    // The second test covers the moment when the menu has already lost days but the tabs have not
    // been synced yet.
    if (NewDayTabSelected() || FSelectedTab >= Menu().DayCount())
        return nullptr;
    return &Menu().Day(FSelectedTab);
}

void TMainModel::MenuChanged()
{
    // Recorded and EditCell compare this number before and after a command, so it has to rise on
    // each menu change, before the listeners run.
    ++FMenuRevision;
    SyncDayTabs();
    FNotifier.Notify();
}

void TMainModel::SyncDayTabs()
{
    const int days = Menu().DayCount();
    // A selected "(新規)" tab moves one to the right with each insertion. Growing from one day to
    // two takes the count from 2 to 3, and selection 1 becomes 2 while selection 0 stays.
    while (days >= FDayTabCount) {
        if (FSelectedTab >= FDayTabCount - 1)
            ++FSelectedTab;
        ++FDayTabCount;
    }
    while (days + 1 < FDayTabCount) {
        // This is the index of the last day tab, just left of "(新規)". Going from three days to
        // two, the count is 4 and tab 2 goes: selection 2 becomes -1, and selection 3, "(新規)",
        // becomes 2.
        const int removed = FDayTabCount - 2;
        if (FSelectedTab == removed)
            FSelectedTab = -1;
        else if (FSelectedTab > removed)
            --FSelectedTab;
        --FDayTabCount;
    }
    // The selected tab itself was removed, so the first day is shown.
    if (FSelectedTab < 0)
        FSelectedTab = 0;
}

// ---------------------------------------------------------------------------------------------
// rows

int TMainModel::RowCount() const
{
    // One empty row for each of the three meals, also when no day exists. Meals of 2, 0 and 1
    // dishes give 6 rows.
    int rows = 3;
    if (const TMenuBean *menu = GetCurrentMenu())
        for (int meal = 1; meal <= 3; ++meal)
            rows += static_cast<int>(menu->GetMeal(meal).size());
    return rows;
}

int TMainModel::MealOfRow(int row) const
{
    if (row < 0)
        return -1;
    const TMenuBean *menu = GetCurrentMenu();
    // Without a day each meal is just its empty row, so rows 0, 1 and 2 are meals 1, 2 and 3.
    if (!menu)
        return row < 3 ? row + 1 : -1;
    int end = 0;
    for (int meal = 1; meal <= 3; ++meal) {
        // The running end includes the meal's empty row. For meals of 2, 0 and 1 dishes the ends
        // are 3, 4 and 6, so row 3 belongs to meal 2 and row 6 to none.
        end += static_cast<int>(menu->GetMeal(meal).size()) + 1;
        if (end > row)
            return meal;
    }
    return -1;
}

std::optional<TMealRows> TMainModel::MealRowRange(int mealKind) const
{
    if (mealKind < 1 || mealKind > 3)
        return std::nullopt;
    const TMenuBean *menu = GetCurrentMenu();
    TMealRows rows;
    for (int meal = 1; meal <= mealKind; ++meal) {
        // Each meal starts where the one before it ended. With 2, 0 and 1 dishes, meal 3 gets [4,
        // 6). This must count rows the same way as MealOfRow.
        rows.FFirst = rows.FEnd;
        rows.FEnd += (menu ? static_cast<int>(menu->GetMeal(meal).size()) : 0) + 1;
    }
    return rows;
}

std::optional<TMenuSlot> TMainModel::SlotAtRow(int row) const
{
    const TMenuBean *menu = GetCurrentMenu();
    const int meal = MealOfRow(row);
    if (!menu || meal < 0)
        return std::nullopt;
    // The range exists here because MealOfRow gave 1 to 3. The meal's last row yields a slot equal
    // to its dish count, which is the empty row and so no slot.
    const int slot = row - MealRowRange(meal)->FFirst;
    if (slot >= static_cast<int>(menu->GetMeal(meal).size()))
        return std::nullopt;
    return TMenuSlot{FSelectedTab, meal, slot};
}

const TServCookBean *TMainModel::MenuItemAtRow(int row) const
{
    const auto slot = SlotAtRow(row);
    if (!slot)
        return nullptr;
    // The menu keeps ownership of the dish; callers get a plain pointer to it.
    return Menu().Day(slot->FDay).GetMeal(slot->FMealKind)[static_cast<std::size_t>(slot->FSlot)].get();
}

std::string TMainModel::RatioText(const TServCookBean &dish)
{
    return ShortestDecimal(dish.FRatio);
}

// ---------------------------------------------------------------------------------------------
// undo

TMainModel::TMenuState TMainModel::CurrentState() const
{
    TMenuState state;
    // Each day is cloned, so later edits of the live menu cannot alter a stored step.
    for (const auto &day : Menu().Menus())
        state.Days.push_back(day->Clone());
    state.SelectedTab = FSelectedTab;
    return state;
}

void TMainModel::Restore(TMenuState state)
{
    TChangeNotifier::TScope scope(FNotifier);
    // Replacing the days runs SyncDayTabs, which updates the tab count and may shift the
    // selection. The saved tab is therefore put back afterwards, limited to the tabs that now
    // exist.
    Menu().ReplaceDays(std::move(state.Days));
    FSelectedTab = std::clamp(state.SelectedTab, 0, FDayTabCount - 1);
    // The selection can change after the menu's own notification, so this one is needed too; the
    // scope joins the two.
    FNotifier.Notify();
}

template <class Command>
auto TMainModel::Recorded(Command &&command)
{
    // Listeners hear of the command once its step is kept, so the window offers 元に戻す for it.
    TChangeNotifier::TScope scope(FNotifier);
    // The state must be copied before the command runs, even though it is thrown away when the
    // command changes nothing.
    TMenuState before = CurrentState();
    const unsigned revision = FMenuRevision;
    const auto record = [&] {
        // A command that left the menu as it was adds no step and keeps the redo list.
        if (FMenuRevision == revision)
            return;
        FUndo.push_back(std::move(before));
        // The 101st step pushes out the oldest.
        if (FUndo.size() > static_cast<std::size_t>(MaxUndoSteps))
            FUndo.erase(FUndo.begin());
        FRedo.clear();
    };
    try {
        // A void result cannot be held in a variable, so such commands get their own branch.
        // Otherwise the result is kept until the step is recorded.
        if constexpr (std::is_void_v<decltype(command())>) {
            command();
            record();
        } else {
            auto result = command();
            record();
            return result;
        }
    } catch (...) {
        // A command can change part of the menu and then throw; that part must be undoable too.
        record();
        throw;
    }
}

bool TMainModel::Undo()
{
    if (FUndo.empty())
        return false;
    TMenuState previous = std::move(FUndo.back());
    FUndo.pop_back();
    // The present state becomes the redo step before Restore overwrites it. Restore does not go
    // through Recorded, so undoing neither adds an undo step nor clears the redo list.
    FRedo.push_back(CurrentState());
    Restore(std::move(previous));
    return true;
}

bool TMainModel::Redo()
{
    if (FRedo.empty())
        return false;
    TMenuState next = std::move(FRedo.back());
    FRedo.pop_back();
    // No limit is needed here: undo and redo only pass states between the lists, so their total
    // stays within the MaxUndoSteps that Recorded allowed.
    FUndo.push_back(CurrentState());
    Restore(std::move(next));
    return true;
}

void TMainModel::ForgetEdits()
{
    FUndo.clear();
    FRedo.clear();
}

// ---------------------------------------------------------------------------------------------
// commands

void TMainModel::AddDish(const TCookBean &dish, int row)
{
    // The row is resolved first, so a bad row throws before any state is copied.
    const int meal = MealOfRow(row);
    if (meal < 0)
        throw Exception("不明な食事区分");
    Recorded([&] {
        TChangeNotifier::TScope scope(FNotifier);
        AddDishToSelectedDay(meal, dish);
    });
}

bool TMainModel::Drop(TDragCook &drag, int row)
{
    const int meal = MealOfRow(row);
    if (meal < 0 || !drag.FData)
        return false;
    Recorded([&] {
        // A found slot means the dish is on the selected day and is moved; otherwise a dish is
        // added, and FData keeps its value.
        if (const std::optional<int> slot = DraggedSlot(drag)) {
            Menu().MoveDish(FSelectedTab, drag.FMealKind, *slot, meal);
            drag.FData = nullptr;
        } else {
            AddDishToSelectedDay(meal, *drag.FData);
        }
    });
    // Called after the menu has changed; an exception from the command skips it.
    if (drag.FEndDrag)
        drag.FEndDrag();
    return true;
}

std::optional<int> TMainModel::DraggedSlot(const TDragCook &drag) const
{
    // The dragged dish is looked up by identity in its meal of the selected day, so a drag
    // that ends on another day copies instead of moving an unrelated dish.
    const TMenuBean *day = GetCurrentMenu();
    // The meal kind is checked before it is passed to GetMeal.
    if (drag.FSourceKind != TDragCook::FromGrid || !day || drag.FMealKind < 1 || drag.FMealKind > 3)
        return std::nullopt;
    const TServCookList &source = day->GetMeal(drag.FMealKind);
    // Addresses are compared, not names, so two servings of the same dish are told apart.
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source[i].get() == drag.FData)
            return static_cast<int>(i);
    return std::nullopt;
}

bool TMainModel::EditCell(int col, int row, const std::string &text)
{
    const auto slot = SlotAtRow(row);
    if (!slot || IsBlankText(text))
        return false;
    // Taken before the command, so the return value tells whether the menu really changed, not
    // merely that a setter was called.
    const unsigned revision = FMenuRevision;
    // The text goes in untrimmed; blanks around a name stay.
    if (col == 1) {
        Recorded([&] { Menu().SetDishName(slot->FDay, slot->FMealKind, slot->FSlot, text); });
        return FMenuRevision != revision;
    }
    const std::optional<Currency> ratio = TryParseCurrency(text);
    if (!ratio)
        return false;
    Recorded([&] { Menu().SetRatio(slot->FDay, slot->FMealKind, slot->FSlot, *ratio); });
    return FMenuRevision != revision;
}

bool TMainModel::RemoveDishAtRow(int row)
{
    // The slot is worked out before the menu changes, because rows shift once a dish is gone.
    const auto slot = SlotAtRow(row);
    if (!slot)
        return false;
    Recorded([&] { Menu().RemoveDish(slot->FDay, slot->FMealKind, slot->FSlot); });
    return true;
}

bool TMainModel::ClearDay()
{
    const TMenuBean *menu = GetCurrentMenu();
    if (!menu)
        return false;
    Recorded([&] {
        TChangeNotifier::TScope scope(FNotifier);
        // Dishes are taken from the end of each meal, so the remaining slots keep their numbers.
        // The day itself stays, with three empty meals, and the menu pointer is read again after
        // each removal.
        for (int meal = 1; meal <= 3; ++meal)
            while (!menu->GetMeal(meal).empty())
                Menu().RemoveDish(FSelectedTab, meal, static_cast<int>(menu->GetMeal(meal).size()) - 1);
    });
    return true;
}

bool TMainModel::ClearMeal(int mealKind)
{
    // Called only for its exception, so a wrong kind throws even on "(新規)", where the result would
    // otherwise be false.
    MealCharacter(mealKind);
    const TMenuBean *menu = GetCurrentMenu();
    if (!menu)
        return false;
    Recorded([&] {
        TChangeNotifier::TScope scope(FNotifier);
        while (!menu->GetMeal(mealKind).empty())
            Menu().RemoveDish(FSelectedTab, mealKind, static_cast<int>(menu->GetMeal(mealKind).size()) - 1);
    });
    return true;
}

bool TMainModel::RemoveCurrentDay()
{
    // Uses the same rule as the popup, so the command and its menu item agree.
    if (!DaysPopupState().FDeleteDay)
        return false;
    // SyncDayTabs settles the selection. With three days, removing day index 1 leaves tab 1
    // selected, now showing the former third day; removing index 2 selects tab 0.
    Recorded([&] { Menu().RemoveDay(FSelectedTab); });
    return true;
}

// ---------------------------------------------------------------------------------------------
// copying

bool TMainModel::DuplicateCurrentDay()
{
    if (!GetCurrentMenu())
        return false;
    Recorded([&] {
        TChangeNotifier::TScope scope(FNotifier);
        // The assignment comes after the menu has changed and the tabs were synced, so the tab of
        // the copy already exists.
        FSelectedTab = Menu().DuplicateDay(FSelectedTab);
    });
    return true;
}

std::string TMainModel::MealCopySource(int row) const
{
    const int meal = MealOfRow(row);
    if (!GetCurrentMenu() || meal < 0)
        return {};
    return DayTabCaption(FSelectedTab) + "の" + MealLabel(meal);
}

std::vector<TCopyTarget> TMainModel::MealCopyTargets() const
{
    std::vector<TCopyTarget> targets;
    for (int day = 0; day < Menu().DayCount(); ++day)
        if (day != FSelectedTab)
            targets.push_back({day, DayTabCaption(day)});
    // The index counts from 0 and the caption from 1: with two days the entry holds 2 and reads
    // "新しい日 (3日目)".
    targets.push_back({Menu().DayCount(), "新しい日 (" + std::to_string(Menu().DayCount() + 1) + "日目)"});
    return targets;
}

int TMainModel::CopyMealAtRow(int row, int targetDay)
{
    const int meal = MealOfRow(row);
    if (!GetCurrentMenu() || meal < 0)
        return 0;
    return Recorded([&] {
        TChangeNotifier::TScope scope(FNotifier);
        const int copied = Menu().CopyMeal(FSelectedTab, meal, targetDay);
        // With nothing copied the selection stays where it is, also when the target was a new day.
        if (copied > 0) {
            FSelectedTab = targetDay;
            // The tab changes after the menu's own notification, so listeners must hear of it; the
            // scope makes it one call.
            FNotifier.Notify();
        }
        return copied;
    });
}

std::optional<int> TMainModel::SelectMenuSlot(int day, int mealKind, int slot)
{
    // The order of the tests matters: the day and meal are looked up only once their numbers are
    // known to be in range.
    if (day < 0 || day >= Menu().DayCount() || mealKind < 1 || mealKind > 3 || slot < 0 ||
        slot >= static_cast<int>(Menu().Day(day).GetMeal(mealKind).size()))
        return std::nullopt;
    // The tab must be selected first, because MealRowRange counts the rows of the selected day.
    // With 2, 0 and 1 dishes, meal 3, slot 0 gives row 4.
    SelectDayTab(day);
    return MealRowRange(mealKind)->FFirst + slot;
}

// ---------------------------------------------------------------------------------------------
// questions and enable rules

std::string TMainModel::ClearDayQuestion() const
{
    return DayTabCaption(FSelectedTab) + "の献立をクリアしますか？";
}

std::string TMainModel::ClearMealQuestion(int mealKind) const
{
    return DayTabCaption(FSelectedTab) + "献立の" + MealCharacter(mealKind) + "食をクリアします。\r\nよろしいですか？";
}

std::string TMainModel::RemoveDayQuestion() const
{
    return DayTabCaption(FSelectedTab) + "の献立を一日分削除しますか？";
}

TGridPopupState TMainModel::GridPopupState(int row) const
{
    const TMenuBean *day = GetCurrentMenu();
    const int meal = MealOfRow(row);
    // More than two tabs means at least two days plus "(新規)", so the last remaining day cannot be
    // deleted. The values follow the field order of TGridPopupState.
    return {MenuItemAtRow(row) != nullptr, day != nullptr, day && FDayTabCount > 2,
            day && meal > 0 && !day->GetMeal(meal).empty()};
}

TDaysPopupState TMainModel::DaysPopupState() const
{
    const bool dayExists = GetCurrentMenu() != nullptr;
    return {dayExists && FDayTabCount > 2, dayExists, dayExists};
}

// ---------------------------------------------------------------------------------------------
// notification

TConnection TMainModel::OnChanged(std::function<void()> listener)
{
    return FNotifier.Subscribe(std::move(listener));
}

} // namespace mirume
