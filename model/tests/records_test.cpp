// Records: ratio scaling, deep copies, clones keeping their class, averages, the SV lookup and
// the drag rule.

// lower layers
#include "core/exceptions.h"
#include "model/dietcodes.h"
#include "model/dragcook.h"
#include "model/menubean.h"
#include "model/nutritiondata.h"
#include "model/servcookbean.h"
#include "model/yearsoldservbean.h"
#include "testsupport/dishes.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

// Exercises the dish, menu, nutrition and drag records with small hand-made dishes and compares
// results in raw ten-thousandths, so a rounding slip of one unit shows. Helpers build a master
// dish and wrap it as a served dish with a ratio; the tests then read the scaled values back, or
// put such dishes into menus, daily averages and drags. A test builds its own records, so no state
// passes from one to the next and their order does not matter.
Currency Raw(std::int64_t tenThousandths)
{
    return Currency::FromRaw(tenThousandths);
}

// A master dish "ごはんN" of class 1, division 2, its staple servings and energy as stored.
TCookBean Rice(int code, std::int64_t sv1Raw, std::int64_t energyRaw)
{
    return test::Dish("ごはん" + std::to_string(code)).Code(code).Class(1, 2).Sv(1, Raw(sv1Raw)).Nutrient(1, Raw(energyRaw));
}

// Building from a plain dish gives ratio 1, so the wanted ratio has to be set after construction.
// The caller owns the result and can move it straight into a meal.
std::unique_ptr<TServCookBean> Served(const TCookBean &dish, std::int64_t ratioRaw)
{
    auto served = std::make_unique<TServCookBean>(dish);
    served->FRatio = Raw(ratioRaw);
    return served;
}

// In raw units the result is value × ratio ÷ 10000. For the first row, 15000 × 3333 ÷ 10000 =
// 4999.5 lies halfway between 4999 and 5000, and the even 5000 wins.
TEST(ServCookBean, RatioScalesEveryValueToATenThousandthTiesToEven)
{
    // The ratio is raw too: 10000 stands for 1 and 3333 for 0.3333.
    struct Case { const char *why; std::int64_t value, ratio, expected; };
    const Case cases[] = {
        {"1.5 × 0.3333 = 0.49995, a tie, goes to the even 0.5", 15000, 3333, 5000},
        {"0.0001 × 0.5 = 0.00005, a tie, goes to the even 0", 1, 5000, 0},
        {"0.0003 × 0.5 = 0.00015, a tie, goes to the even 0.0002", 3, 5000, 2},
        {"0.0001 × 0.6 rounds up to 0.0001", 1, 6000, 1},
        {"ratio 1 keeps the value", 123456, 10000, 123456},
        {"ratio 0 gives zero", 15000, 0, 0},
        {"a negative value scales symmetrically", -15000, 3333, -5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The same number goes in as SV 1 and as nutrient 1, so one row checks that both getters
        // round alike.
        auto served = Served(Rice(1, c.value, c.value), c.ratio);
        EXPECT_EQ(served->GetSv(1).Raw(), c.expected);
        EXPECT_EQ(served->GetNutrition(1).Raw(), c.expected);
        EXPECT_EQ(served->FSvs[0].Raw(), c.value) << "the stored value stays unscaled";
    }
}

TEST(ServCookBean, AssignCopiesTheRatioOnlyFromAServedDish)
{
    const TCookBean plain = Rice(7, 10000, 2000000);
    TServCookBean target;
    // Half a portion instead of 1, so an Assign that reset the ratio would be noticed.
    target.FRatio = Raw(5000);
    target.Assign(plain);
    EXPECT_EQ(target.FRatio.Raw(), 5000) << "a plain dish carries no ratio";
    EXPECT_EQ(target.FCookName, "ごはん7");

    // Construction differs from assignment: a new object has no earlier ratio to keep and starts
    // at a whole portion.
    TServCookBean fromPlain(plain);
    EXPECT_EQ(fromPlain.FRatio.Raw(), 10000);

    auto source = Served(plain, 2500);
    TServCookBean copy;
    copy.Assign(*source);
    EXPECT_EQ(copy.FRatio.Raw(), 2500);
    EXPECT_EQ(copy.FCookCd, 7);
    EXPECT_EQ(copy.FDivisionCd, 2);
}

TEST(CookBean, CloneKeepsTheDynamicClassAndIsIndependent)
{
    auto served = Served(Rice(3, 20000, 100000), 5000);
    // Cloning through the base reference makes the call depend on virtual dispatch; a Clone that
    // copied just the base part would lose the ratio and fail the cast below.
    const TCookBean &asDish = *served;
    std::unique_ptr<TCookBean> clone = asDish.Clone();
    auto *servedClone = dynamic_cast<TServCookBean *>(clone.get());
    ASSERT_NE(servedClone, nullptr);
    EXPECT_EQ(servedClone->FRatio.Raw(), 5000);
    EXPECT_EQ(clone->GetSv(1).Raw(), 10000) << "the clone scales by its own ratio";
    servedClone->FCookName = "変更";
    EXPECT_EQ(served->FCookName, "ごはん3");

    // The opposite direction: a plain dish must not turn into a served one when cloned.
    std::unique_ptr<TCookBean> plainClone = Rice(4, 1, 1).Clone();
    EXPECT_EQ(dynamic_cast<TServCookBean *>(plainClone.get()), nullptr);
}

// Indexes start at 1, with SVs up to 5 and nutrients up to 14. The values just outside must throw,
// and 14 itself must pass, which pins the upper bound from both sides.
TEST(CookBean, IndexesOutsideTheirRangeAreRefused)
{
    const TCookBean dish = Rice(1, 1, 1);
    for (int bad : {0, 6, -1})
        EXPECT_THROW(dish.GetSv(bad), EListError) << bad;
    for (int bad : {0, 15})
        EXPECT_THROW(dish.GetNutrition(bad), EListError) << bad;
    EXPECT_NO_THROW(dish.GetNutrition(14));
}

// Comparing addresses proves that GetMeal hands out the menu's own list, so a change made through
// it reaches the menu.
TEST(MenuBean, MealsByKindAndUnknownKindsFail)
{
    TMenuBean menu;
    EXPECT_EQ(&menu.GetMeal(1), &menu.FBreakfast);
    EXPECT_EQ(&menu.GetMeal(2), &menu.FLunch);
    EXPECT_EQ(&menu.GetMeal(3), &menu.FDinner);
    for (int bad : {0, 4, -1}) {
        try {
            menu.GetMeal(bad);
            // Reached when GetMeal returns instead of throwing; without it a missing error would
            // pass unnoticed.
            ADD_FAILURE() << bad;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), "不明な食事区分");
        }
    }
    EXPECT_EQ(MealLabel(1), "朝食");
    EXPECT_EQ(MealLabel(3), "夕食");
    EXPECT_THROW(MealLabel(4), Exception);
}

// Clone yields a separate menu with copies of the dishes, while Assign adds copies behind what the
// target already holds.
TEST(MenuBean, CloneIsDeepAndAssignAppends)
{
    TMenuBean source;
    source.FBreakfast.push_back(Served(Rice(1, 10000, 0), 10000));
    source.FDinner.push_back(Served(Rice(2, 20000, 0), 5000));

    std::unique_ptr<TMenuBean> clone = source.Clone();
    ASSERT_EQ(clone->FBreakfast.size(), 1u);
    ASSERT_EQ(clone->FDinner.size(), 1u);
    EXPECT_TRUE(clone->FLunch.empty());
    EXPECT_NE(clone->FDinner[0].get(), source.FDinner[0].get());
    EXPECT_EQ(clone->FDinner[0]->FRatio.Raw(), 5000);
    clone->FDinner[0]->FRatio = Raw(0);
    EXPECT_EQ(source.FDinner[0]->FRatio.Raw(), 5000) << "changing the clone leaves the source";

    TMenuBean target;
    target.FBreakfast.push_back(Served(Rice(9, 0, 0), 10000));
    target.Assign(source);
    ASSERT_EQ(target.FBreakfast.size(), 2u);
    EXPECT_EQ(target.FBreakfast[0]->FCookCd, 9) << "existing dishes stay first";
    EXPECT_EQ(target.FBreakfast[1]->FCookCd, 1);

    // Appending a list to itself is the hard case: a loop that runs to the current end would never
    // finish, and growth can invalidate iterators. One dish per filled meal must become exactly
    // two.
    source.Assign(source);
    EXPECT_EQ(source.FBreakfast.size(), 2u) << "self-assignment doubles each meal once";
    EXPECT_EQ(source.FDinner.size(), 2u);
}

// The sum is divided by the number of menus, including the empty third day and the second one that
// contributes nothing: 1000000 ÷ 3 gives 333333 raw.
TEST(NutritionData, AveragesUseRatiosAndRoundTiesToEven)
{
    std::vector<std::unique_ptr<TMenuBean>> days;
    for (int d = 0; d < 3; ++d)
        days.push_back(std::make_unique<TMenuBean>());
    days[0]->FBreakfast.push_back(Served(Rice(1, 0, 1000000), 10000));   // 100 kcal
    days[1]->FLunch.push_back(Served(Rice(2, 0, 1000000), 0));           // ratio 0: nothing
    const TNutritionData average = DailyAverage(days);
    EXPECT_EQ(average.GetEnergy().Raw(), 333333) << "100 ÷ 3 = 33.3333";
    EXPECT_EQ(days[1]->FLunch.size(), 1u) << "a ratio-0 dish stays in the menu";

    TNutritionData data;
    data.FValues[1] = Raw(5);    // 0.0005 ÷ 2 = 0.00025 → 0.0002 (even)
    data.FValues[2] = Raw(7);    // 0.0007 ÷ 2 = 0.00035 → 0.0004 (even)
    // In raw units 5 ÷ 2 = 2.5 goes to 2 and 7 ÷ 2 = 3.5 goes to 4, so one tie rounds down and the
    // other up.
    data.Divide(2);
    EXPECT_EQ(data.GetProtein().Raw(), 2);
    EXPECT_EQ(data.GetFat().Raw(), 4);
    data.FValues[1] = Raw(12345);
    data.Divide(1);
    EXPECT_EQ(data.GetProtein().Raw(), 12345);
    EXPECT_THROW(data.Divide(0), EMathError);
    // A null dish has to be accepted; getting past this line without a crash is the check.
    data.AddCook(nullptr);
    // Clear returns the object itself or a like one, so the getter can follow directly. Protein
    // was 12345 raw before, so 0 shows that it worked.
    EXPECT_EQ(data.Clear().GetProtein().Raw(), 0);
}

TEST(FindTargetServings, PicksTheBandFromTheLastRowBackwards)
{
    // Rows come back as unique_ptr because that is what the table's list holds.
    auto row = [](int energy, TSvTargets svs) {
        auto r = std::make_unique<TYearsOldServBean>();
        r->FEnergy = Currency(energy);
        r->FSvs = svs;
        return r;
    };
    TYearsOldServList two;
    two.push_back(row(1600, {4, 5, 3, 2, 2}));
    two.push_back(row(2200, {6, 6, 4, 2, 2}));
    TYearsOldServList one;
    one.push_back(row(1800, {5, 5, 4, 2, 2}));
    const TYearsOldServList empty;

    // The tables are held by pointer, since a list of unique_ptr cannot be copied into the case.
    struct Case { const char *why; const TYearsOldServList *table; Currency energy; TSvTargets expected; };
    // Raw(21999999) is 2199.9999, one unit below the bound of 2200, so the second and third rows
    // show that the bound itself belongs to the upper band.
    const Case cases[] = {
        {"below the first bound still takes the first row", &two, Currency(1000), {4, 5, 3, 2, 2}},
        {"just below the second bound", &two, Raw(21999999), {4, 5, 3, 2, 2}},
        {"exactly on the second bound", &two, Currency(2200), {6, 6, 4, 2, 2}},
        {"above the last bound", &two, Currency(9000), {6, 6, 4, 2, 2}},
        {"a one-row table answers every energy", &one, Currency(100), {5, 5, 4, 2, 2}},
        {"an empty table gives the fixed default", &empty, Currency(2000), {6, 5, 4, 2, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FindTargetServings(*c.table, c.energy), c.expected);
    }
}

// A move is a copy followed by a removal: dishes 1, 2 become 1, 2, 1 when the copy is added, and
// FinishDrop then takes out the first, leaving 2, 1.
TEST(DragCook, GridDropRemovesTheDraggedDishOnly)
{
    TMenuBean day;
    day.FBreakfast.push_back(Served(Rice(1, 0, 0), 10000));
    day.FBreakfast.push_back(Served(Rice(2, 0, 0), 10000));
    int ended = 0;

    TDragCook drag;
    drag.FSourceKind = TDragCook::FromGrid;
    drag.FMealKind = 1;
    drag.FIndex = 0;
    // Points at a dish the meal owns. FinishDrop destroys that dish, so the pointer has to be null
    // afterwards.
    drag.FData = day.FBreakfast[0].get();
    drag.FEndDrag = [&] { ++ended; };
    // The list may reallocate here, but it holds pointers: the dish stays at its address and FData
    // remains valid.
    day.FBreakfast.push_back(std::make_unique<TServCookBean>(*drag.FData));   // the drop's copy
    drag.FinishDrop(day);
    ASSERT_EQ(day.FBreakfast.size(), 2u);
    EXPECT_EQ(day.FBreakfast[0]->FCookCd, 2);
    EXPECT_EQ(day.FBreakfast[1]->FCookCd, 1) << "the moved dish ends the meal";
    EXPECT_EQ(drag.FData, nullptr);
    EXPECT_EQ(ended, 1);

    // No FEndDrag is set on this drag, so FinishDrop must also cope with an empty callback.
    TDragCook stale;
    stale.FSourceKind = TDragCook::FromGrid;
    stale.FMealKind = 1;
    // The meal has two dishes, so 5 lies past its end and the removal has to go by the object in
    // FData.
    stale.FIndex = 5;
    stale.FData = day.FBreakfast[1].get();
    stale.FinishDrop(day);
    ASSERT_EQ(day.FBreakfast.size(), 1u) << "a stale index still finds the dragged object";
    EXPECT_EQ(day.FBreakfast[0]->FCookCd, 2);

    const TCookBean master = Rice(8, 0, 0);
    // FSourceKind keeps its default here, which has to count as a drag from the tree.
    TDragCook fromTree;
    fromTree.FData = &master;
    fromTree.FinishDrop(day);
    EXPECT_EQ(day.FBreakfast.size(), 1u) << "a tree drag removes nothing";
}

// SV names end at 5 and nutrients at 14, so indexes 6 to 14 have a nutrient but no SV. Unlike the
// dish getters, these lookups answer an unknown index with a text instead of throwing.
TEST(DietCodes, NamesAndUnitsOfTheFixedTables)
{
    struct Case { int index; const char *sv, *nutrition, *unit; };
    const Case cases[] = {
        {0, "不明", "不明", ""},
        {1, "主食", "エネルギー", "kcal"},
        {4, "牛乳・乳製品", "炭水化物", "g"},
        {5, "果物", "カリウム", "mg"},
        {6, "不明", "カルシウム", "mg"},
        {8, "不明", "レチノール当量", "μg"},
        {14, "不明", "食塩相当量", "g"},
        {15, "不明", "不明", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(SvName(c.index), c.sv);
        EXPECT_EQ(NutritionName(c.index), c.nutrition);
        EXPECT_EQ(NutritionUnit(c.index), c.unit);
    }
    // The blank at the end is part of the label, so the comparison includes it.
    EXPECT_EQ(SvShortLabel(4), "乳製品 ");
}

} // namespace
} // namespace mirume
