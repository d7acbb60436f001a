// own
#include "model/menumodel.h"
#include "model/cookbean.h"
#include "model/servcookbean.h"

// lower layers
#include "core/exceptions.h"

// std
#include <utility>

namespace mirume {

TMenuModel::TMenuModel()
{
    FMenus.push_back(std::make_unique<TMenuBean>());
}

const TMenuBean &TMenuModel::Day(int day) const
{
    if (day < 0 || day >= DayCount())
        throw EListError::IndexOutOfBounds(day);
    return *FMenus[static_cast<std::size_t>(day)];
}

TMenuBean &TMenuModel::MutableDay(int day) { return const_cast<TMenuBean &>(Day(day)); }

TServCookBean &TMenuModel::MutableDish(int day, int mealKind, int slot)
{
    TServCookList &meal = MutableDay(day).GetMeal(mealKind);
    if (slot < 0 || slot >= static_cast<int>(meal.size()))
        throw EListError::IndexOutOfBounds(slot);
    return *meal[static_cast<std::size_t>(slot)];
}

int TMenuModel::AddDay()
{
    if (DayCount() >= MaxMenuDays)
        throw Exception("献立は " + std::to_string(MaxMenuDays) + " 日までです。");
    FMenus.push_back(std::make_unique<TMenuBean>());
    FNotifier.Notify();
    return DayCount() - 1;
}

int TMenuModel::DuplicateDay(int day)
{
    const TMenuBean &source = Day(day);
    if (DayCount() >= MaxMenuDays)
        throw Exception("献立は " + std::to_string(MaxMenuDays) + " 日までです。");
    FMenus.push_back(source.Clone());
    FNotifier.Notify();
    return DayCount() - 1;
}

int TMenuModel::CopyMeal(int fromDay, int mealKind, int toDay)
{
    const TServCookList &source = Day(fromDay).GetMeal(mealKind);
    if (toDay != DayCount())
        Day(toDay);
    if (toDay == fromDay)
        throw Exception("同じ日には複製できません。別の日を選んでください。");
    // Copies are made first: the source is never walked while anything grows.
    TServCookList copies;
    for (const auto &dish : source)
        copies.push_back(dish->CloneServed());
    if (copies.empty())
        return 0;
    if (toDay == DayCount() && DayCount() >= MaxMenuDays)
        throw Exception("献立は " + std::to_string(MaxMenuDays) + " 日までです。");
    if (toDay == DayCount())
        FMenus.push_back(std::make_unique<TMenuBean>());
    TServCookList &target = MutableDay(toDay).GetMeal(mealKind);
    for (auto &dish : copies)
        target.push_back(std::move(dish));
    FNotifier.Notify();
    return static_cast<int>(copies.size());
}

void TMenuModel::RemoveDay(int day)
{
    Day(day);
    if (!CanRemoveDay())
        throw Exception("最後の1日は削除できません。");
    FMenus.erase(FMenus.begin() + day);
    FNotifier.Notify();
}

int TMenuModel::AddDish(int day, int mealKind, const TCookBean &dish)
{
    TServCookList &meal = MutableDay(day).GetMeal(mealKind);
    auto served = std::make_unique<TServCookBean>();
    served->Assign(dish);
    meal.push_back(std::move(served));
    FNotifier.Notify();
    return static_cast<int>(meal.size()) - 1;
}

void TMenuModel::RemoveDish(int day, int mealKind, int slot)
{
    MutableDish(day, mealKind, slot);
    TServCookList &meal = MutableDay(day).GetMeal(mealKind);
    meal.erase(meal.begin() + slot);
    FNotifier.Notify();
}

void TMenuModel::SetRatio(int day, int mealKind, int slot, Currency ratio)
{
    TServCookBean &dish = MutableDish(day, mealKind, slot);
    dish.FRatio = ratio < Currency() ? Currency() : ratio;
    FNotifier.Notify();
}

void TMenuModel::SetDishName(int day, int mealKind, int slot, const std::string &name)
{
    MutableDish(day, mealKind, slot).FCookName = name;
    FNotifier.Notify();
}

void TMenuModel::ReplaceDays(TMenuDays days)
{
    if (days.empty())
        throw Exception("献立には少なくとも1日が必要です。");
    if (days.size() > static_cast<std::size_t>(MaxMenuDays))
        throw Exception("献立は " + std::to_string(MaxMenuDays) + " 日までです。");
    for (const auto &day : days)
        if (!day)
            throw Exception("献立の日が空です。");
    FMenus = std::move(days);
    FNotifier.Notify();
}

void TMenuModel::SetAdvice(int id, const std::string &text)
{
    // An empty text is no advice: looking at a tab without typing leaves the record as it was.
    if (text.empty() ? !FAdvices.Contains(id) : FAdvices.Contains(id) && FAdvices.GetValue(id) == text)
        return;
    if (text.empty())
        FAdvices.Delete(id);
    else
        FAdvices.Put(id, text);
    FNotifier.Notify();
}

void TMenuModel::ReplaceAdvices(const TIdStringList &advices)
{
    FAdvices = advices;
    FNotifier.Notify();
}

void TMenuModel::Clear()
{
    TMenuDays fresh;
    fresh.push_back(std::make_unique<TMenuBean>());
    FMenus = std::move(fresh);
    FAdvices.Clear();
    FNotifier.Notify();
}

TConnection TMenuModel::OnChanged(std::function<void()> listener)
{
    return FNotifier.Subscribe(std::move(listener));
}

} // namespace mirume
