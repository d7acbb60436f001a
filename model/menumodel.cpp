// own
#include "model/menumodel.h"
#include "model/cookbean.h"
#include "model/servcookbean.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "model/dietcodes.h"

// std
#include <optional>
#include <utility>

namespace mirume {

// Holds the menu's days behind commands that settle their checks before touching FMenus or
// FAdvices, then notify listeners when something changed. Day and MutableDish turn indexes into
// objects or throw, and the CheckRoom helpers refuse growth past the limits. Days and dishes are
// held by pointer, so references to them survive growth of the lists around them. The constructor
// adds the first empty day because the rest of the class relies on there being at least one.
TMenuModel::TMenuModel()
{
    FMenus.push_back(std::make_unique<TMenuBean>());
}

// DayCount() itself is out of range here, so commands that accept it as "a new day" must test for
// it before calling.
const TMenuBean &TMenuModel::Day(int day) const
{
    if (day < 0 || day >= DayCount())
        throw EListError::IndexOutOfBounds(day);
    return *FMenus[static_cast<std::size_t>(day)];
}

TMenuBean &TMenuModel::MutableDay(int day) { return const_cast<TMenuBean &>(Day(day)); }

// Day, meal kind and slot are checked in that order; commands also call this just for its
// exceptions and drop the result.
TServCookBean &TMenuModel::MutableDish(int day, int mealKind, int slot)
{
    TServCookList &meal = MutableDay(day).GetMeal(mealKind);
    if (slot < 0 || slot >= static_cast<int>(meal.size()))
        throw EListError::IndexOutOfBounds(slot);
    return *meal[static_cast<std::size_t>(slot)];
}

namespace {

// Longest value a save file reads back whole (its profile reads 2048 bytes, the terminator
// included); advice is stored in Base64, four bytes for every three.
constexpr std::size_t MaxStoredBytes = 2047;

// The CP932 size of a text, or none for one CP932 cannot hold (the save names that character).
std::optional<std::size_t> StoredBytes(const std::string &text)
{
    try {
        return ToCp932(text).size();
    } catch (const EEncodingError &) {
        return std::nullopt;
    }
}

void CheckDishName(const std::string &name)
{
    // The cheap length test avoids most conversions: CP932 needs at most two bytes per character,
    // so 1023 bytes of text give at most 2046. A name that cannot be converted counts as 0 and
    // passes here.
    if (name.size() > MaxStoredBytes / 2 && StoredBytes(name).value_or(0) > MaxStoredBytes)
        throw Exception("料理名が長すぎます。保存できるのは " + std::to_string(MaxStoredBytes) + " バイト (全角でおよそ " +
                        std::to_string(MaxStoredBytes / 2) + " 文字) までです。");
}

} // namespace

// Counted afresh on each call, so no stored total has to be kept in step with the lists.
int TMenuModel::TotalDishes() const
{
    int total = 0;
    for (const auto &day : FMenus)
        for (int meal = 1; meal <= 3; ++meal)
            total += static_cast<int>(day->GetMeal(meal).size());
    return total;
}

void TMenuModel::CheckRoom(int day, int mealKind, int mealDishes, int addedDishes) const
{
    // With mealDishes 0 the meal limit is skipped and only the menu's total is tested. Otherwise
    // 98 dishes plus 2 pass and 99 plus 2 are refused.
    if (mealDishes > 0) {
        const int has = day < DayCount() ? static_cast<int>(Day(day).GetMeal(mealKind).size()) : 0;
        if (has + mealDishes > MaxMealDishes)
            throw Exception(std::to_string(day + 1) + "日目の" + MealLabel(mealKind) + "には " + std::to_string(has) +
                            " 品あり、" + std::to_string(mealDishes) + " 品を加えると上限の " + std::to_string(MaxMealDishes) +
                            " 品を超えます。1食の料理は " + std::to_string(MaxMealDishes) + " 品までです。");
    }
    if (TotalDishes() + addedDishes > MaxMenuDishes)
        throw Exception("献立の料理は全部で " + std::to_string(MaxMenuDishes) + " 品までです。");
}

void TMenuModel::CheckRoomForADay() const
{
    // At 999 days one more fits; at 1000 it is refused.
    if (DayCount() >= MaxMenuDays)
        throw Exception("献立は " + std::to_string(MaxMenuDays) + " 日までです。");
}

int TMenuModel::AddDay()
{
    CheckRoomForADay();
    FMenus.push_back(std::make_unique<TMenuBean>());
    FNotifier.Notify();
    return DayCount() - 1;
}

int TMenuModel::DuplicateDay(int day)
{
    const TMenuBean &source = Day(day);
    CheckRoomForADay();
    int dishes = 0;
    for (int meal = 1; meal <= 3; ++meal)
        dishes += static_cast<int>(source.GetMeal(meal).size());
    // Meal kind 1 is only a placeholder: copied meals already keep the meal limit, so just the
    // total can overflow.
    CheckRoom(DayCount(), 1, 0, dishes);
    FMenus.push_back(source.Clone());
    FNotifier.Notify();
    return DayCount() - 1;
}

int TMenuModel::CopyMeal(int fromDay, int mealKind, int toDay)
{
    const TServCookList &source = Day(fromDay).GetMeal(mealKind);
    // Called for its exception: a target that is neither an existing day nor the next new one
    // stops here.
    if (toDay != DayCount())
        Day(toDay);
    if (toDay == fromDay)
        throw Exception("同じ日には複製できません。別の日を選んでください。");
    // Copies are made first: the source is never walked while anything grows.
    TServCookList copies;
    for (const auto &dish : source)
        copies.push_back(dish->CloneServed());
    // Leaving before the day is made keeps an empty meal from creating an empty day or notifying.
    if (copies.empty())
        return 0;
    if (toDay == DayCount())
        CheckRoomForADay();
    CheckRoom(toDay, mealKind, static_cast<int>(copies.size()), static_cast<int>(copies.size()));
    if (toDay == DayCount())
        FMenus.push_back(std::make_unique<TMenuBean>());
    TServCookList &target = MutableDay(toDay).GetMeal(mealKind);
    for (auto &dish : copies)
        target.push_back(std::move(dish));
    FNotifier.Notify();
    // Moving the pointers out leaves the vector's length alone, so this is still the number
    // copied.
    return static_cast<int>(copies.size());
}

void TMenuModel::RemoveDay(int day)
{
    // Checked first, so a bad index gives EListError even when only one day is left.
    Day(day);
    if (!CanRemoveDay())
        throw Exception("最後の1日は削除できません。");
    FMenus.erase(FMenus.begin() + day);
    FNotifier.Notify();
}

int TMenuModel::AddDish(int day, int mealKind, const TCookBean &dish)
{
    const bool newDay = day == DayCount();
    if (newDay) {
        MealLabel(mealKind);
        CheckRoomForADay();
    } else {
        // Looks the meal up only to reject a bad day or kind before the later steps.
        Day(day).GetMeal(mealKind);
    }
    CheckRoom(day, mealKind, 1, 1);
    CheckDishName(dish.FCookName);
    // The day is created only after every check, since MutableDay below needs it to exist.
    if (newDay)
        FMenus.push_back(std::make_unique<TMenuBean>());
    TServCookList &meal = MutableDay(day).GetMeal(mealKind);
    auto served = std::make_unique<TServCookBean>();
    served->Assign(dish);
    meal.push_back(std::move(served));
    FNotifier.Notify();
    return static_cast<int>(meal.size()) - 1;
}

void TMenuModel::RemoveDish(int day, int mealKind, int slot)
{
    // Rejects a bad slot before erase, which would be undefined behaviour with an iterator out of
    // range.
    MutableDish(day, mealKind, slot);
    TServCookList &meal = MutableDay(day).GetMeal(mealKind);
    meal.erase(meal.begin() + slot);
    FNotifier.Notify();
}

int TMenuModel::MoveDish(int day, int fromMeal, int fromSlot, int toMeal)
{
    MutableDish(day, fromMeal, fromSlot);
    TServCookList &target = MutableDay(day).GetMeal(toMeal);
    if (toMeal == fromMeal && fromSlot == static_cast<int>(target.size()) - 1)
        return fromSlot;   // already the last of its meal: nothing moves, nothing to take back
    // Reordering inside a meal adds nothing to it, so a full meal can still be rearranged. Between
    // meals the total stays the same, hence 0 added dishes.
    if (toMeal != fromMeal)
        CheckRoom(day, toMeal, 1, 0);
    TServCookList &source = MutableDay(day).GetMeal(fromMeal);
    // Ownership is taken out before the erase, which would otherwise destroy the dish. Within one
    // meal, moving slot 0 of A, B, C gives B, C, A and returns 2.
    std::unique_ptr<TServCookBean> dish = std::move(source[static_cast<std::size_t>(fromSlot)]);
    source.erase(source.begin() + fromSlot);
    target.push_back(std::move(dish));
    FNotifier.Notify();
    return static_cast<int>(target.size()) - 1;
}

void TMenuModel::SetRatio(int day, int mealKind, int slot, Currency ratio)
{
    TServCookBean &dish = MutableDish(day, mealKind, slot);
    // Clamped before the comparison, so setting -1 on a dish already at 0 counts as no change.
    const Currency stored = ratio < Currency() ? Currency() : ratio;
    if (dish.FRatio == stored)
        return;
    dish.FRatio = stored;
    FNotifier.Notify();
}

void TMenuModel::SetDishName(int day, int mealKind, int slot, const std::string &name)
{
    TServCookBean &dish = MutableDish(day, mealKind, slot);
    // Comes before the length check, so giving a dish the name it already has never throws.
    if (dish.FCookName == name)
        return;
    CheckDishName(name);
    dish.FCookName = name;
    FNotifier.Notify();
}

void TMenuModel::ReplaceDays(TMenuDays days)
{
    if (days.empty())
        throw Exception("献立には少なくとも1日が必要です。");
    if (days.size() > static_cast<std::size_t>(MaxMenuDays))
        throw Exception("献立は " + std::to_string(MaxMenuDays) + " 日までです。");
    long long total = 0;
    for (std::size_t d = 0; d < days.size(); ++d) {
        // A null day is refused because the other methods dereference each entry without testing
        // it.
        if (!days[d])
            throw Exception("献立の日が空です。");
        for (int meal = 1; meal <= 3; ++meal) {
            const auto count = days[d]->GetMeal(meal).size();
            if (count > static_cast<std::size_t>(MaxMealDishes))
                throw Exception(std::to_string(d + 1) + "日目の" + MealLabel(meal) + "の料理 " + std::to_string(count) +
                                " 品は上限の " + std::to_string(MaxMealDishes) + " 品を超えています。");
            total += static_cast<long long>(count);
        }
    }
    if (total > MaxMenuDishes)
        throw Exception("献立の料理は全部で " + std::to_string(MaxMenuDishes) + " 品までです。");
    // Reached only when the whole list has passed, so a refused list leaves the old days in place.
    // The advice texts are not touched.
    FMenus = std::move(days);
    FNotifier.Notify();
}

void TMenuModel::SetAdvice(int id, const std::string &text)
{
    // Ids are result tabs: the total and one per day, as many as the save file reads back.
    if (id < 0 || id > MaxMenuDays)
        throw ERangeError("アドバイスのタブ " + std::to_string(id) + " はありません。");
    // Base64 turns 1533 bytes into 2044, which fits, and 1534 into 2048, which does not. Text of
    // up to 766 bytes gives at most 1532 in CP932, so it skips the conversion.
    if (text.size() > MaxStoredBytes / 4 * 3 / 2 && (StoredBytes(text).value_or(0) + 2) / 3 * 4 > MaxStoredBytes)
        throw Exception("アドバイスが長すぎます。保存できるのは全角でおよそ " + std::to_string(MaxStoredBytes / 4 * 3 / 2) +
                        " 文字までです。");
    // An empty text is no advice: looking at a tab without typing leaves the record as it was.
    if (text.empty() ? !FAdvices.Contains(id) : FAdvices.Contains(id) && FAdvices.GetValue(id) == text)
        return;
    // Deleting rather than storing an empty text keeps Contains(id) meaning that there is advice.
    if (text.empty())
        FAdvices.Delete(id);
    else
        FAdvices.Put(id, text);
    FNotifier.Notify();
}

void TMenuModel::ReplaceAdvices(const TIdStringList &advices)
{
    FAdvices = advices;
    // Notifies even when the new texts equal the old ones; nothing is compared.
    FNotifier.Notify();
}

void TMenuModel::Clear()
{
    TMenuDays fresh;
    fresh.push_back(std::make_unique<TMenuBean>());
    // The replacement already holds its day when it is moved in, so FMenus is never empty, and
    // listeners hear once, after days and advice are both reset.
    FMenus = std::move(fresh);
    FAdvices.Clear();
    FNotifier.Notify();
}

// Listeners receive no arguments, so they must read the model again to learn what changed.
TConnection TMenuModel::OnChanged(std::function<void()> listener)
{
    return FNotifier.Subscribe(std::move(listener));
}

} // namespace mirume
