// model/menumodel.h — the menu being worked on: its days, each with breakfast, lunch and
// dinner, and the advice texts written on the result tabs. No widget: the main window, the
// save file, the diagnosis and the command line share it.
#pragma once

// own
#include "model/menubean.h"

// lower layers
#include "core/changenotifier.h"
#include "core/currency.h"
#include "core/idstringlist.h"

// std
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirume {

class TCookBean;

using TMenuDays = std::vector<std::unique_ptr<TMenuBean>>;

// Most days a menu holds: weeks of records are real use, a thousand days is far beyond it and
// still opens at once; a damaged file cannot make the window build tabs without end.
inline constexpr int MaxMenuDays = 1000;
// Most dishes a record holds over all its days, twenty a day for the longest menu: what every
// output builds grows with the dishes, and this keeps each of them within a second and a
// hundred megabytes however few bytes a file spends on them (a dish the file only counts is
// still a dish).
inline constexpr int MaxMenuDishes = 20000;
// Most dishes one meal holds: a real meal has a handful; a hundred is far beyond it.
inline constexpr int MaxMealDishes = 100;

class TMenuModel
{
public:
    // One empty day, no advice.
    TMenuModel();

public: // queries; days are numbered from 0 here (the save file's numbering)
    const TMenuDays &Menus() const { return FMenus; }
    int DayCount() const { return static_cast<int>(FMenus.size()); }
    // EListError for a day that is not there.
    const TMenuBean &Day(int day) const;
    const TIdStringList &Advices() const { return FAdvices; }
    // The last day can never go: the menu always holds at least one.
    bool CanRemoveDay() const { return FMenus.size() > 1; }

public: // commands: check, change, then notify once
    // Appends an empty day; its number. Exception beyond MaxMenuDays.
    int AddDay();
    // Throws EListError for a day that is not there and Exception for the only day.
    void RemoveDay(int day);
    // Appends a copy of the day (its dishes with their names and ratios as served) after the
    // last day; the copy's number. EListError for a day that is not there, Exception beyond
    // MaxMenuDays. The advice texts stay with the result tabs they were written on.
    int DuplicateDay(int day);
    // Appends copies of one meal's dishes to the same meal of another day, after the dishes it
    // has; toDay == DayCount() makes a new day for them. The number of dishes copied (an empty
    // meal copies nothing and makes no day). EListError for a day that is not there, Exception
    // for the same day, a meal kind outside 1..3 or a new day beyond MaxMenuDays; nothing
    // changes then.
    int CopyMeal(int fromDay, int mealKind, int toDay);
    // Appends a served copy of the dish (ratio 1, or the dish's own ratio when it is served)
    // to meal 1..3 of the day; day == DayCount() makes a new day for it. The new entry's
    // position in the meal. A dish the record cannot take (a limit, a name too long) throws
    // before anything changes, so a refused dish never leaves a new empty day behind.
    int AddDish(int day, int mealKind, const TCookBean &dish);
    // Throws EListError for a slot that is not there.
    void RemoveDish(int day, int mealKind, int slot);
    // Moves the dish itself (as served, the same object) to the end of meal toMeal of its
    // day; its new position. EListError for a slot that is not there; Exception, with
    // nothing changed, when toMeal is another meal that is full. A move never makes the
    // record larger, so the record's dish limit never refuses it.
    int MoveDish(int day, int fromMeal, int fromSlot, int toMeal);
    // A negative ratio is stored as 0. EListError for a slot that is not there. The ratio or
    // name the dish already has changes nothing and notifies nothing.
    void SetRatio(int day, int mealKind, int slot, Currency ratio);
    // The name as served, as typed; the master's dish keeps its own.
    void SetDishName(int day, int mealKind, int slot, const std::string &name);
    // Takes the days over; an empty list or one beyond MaxMenuDays throws Exception and the
    // menu stays as it was.
    void ReplaceDays(TMenuDays days);
    // An empty text removes the id's advice; the same text again changes nothing.
    void SetAdvice(int id, const std::string &text);
    // Replaces every advice text at once.
    void ReplaceAdvices(const TIdStringList &advices);
    // One empty day again and no advice.
    void Clear();

    // Called once after every command that changed something.
    [[nodiscard]] TConnection OnChanged(std::function<void()> listener);

private:
    // Exception, before anything changes, when adding dishes to the meal of a day (day ==
    // DayCount() for a new one) or a day of addedDishes would leave the menu beyond what a
    // save file holds (MaxMealDishes, MaxMenuDishes): every limit the loader keeps, the
    // commands keep, so no record is saved that cannot be opened.
    void CheckRoom(int day, int mealKind, int mealDishes, int addedDishes) const;
    // Exception when the menu already holds MaxMenuDays days.
    void CheckRoomForADay() const;
    int TotalDishes() const;
    TMenuBean &MutableDay(int day);
    TServCookBean &MutableDish(int day, int mealKind, int slot);

    TMenuDays FMenus;          // never empty
    TIdStringList FAdvices;    // advice text per result tab id
    TChangeNotifier FNotifier;
};

} // namespace mirume
