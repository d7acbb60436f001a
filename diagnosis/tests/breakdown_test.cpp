// own
#include "diagnosis/breakdown.h"

// lower layers
#include "model/cookbean.h"
#include "model/menumodel.h"
#include "testsupport/dishes.h"

// std
#include <gtest/gtest.h>

using namespace mirume;

namespace {

// Nutrient numbers count from 1, so the target of salt lies at index 13.
constexpr int Salt = 14;

std::array<std::optional<double>, NutritionCount> SaltTarget(double grams)
{
    // All other nutrients stay without a target, so in these tests only salt has an amount to be
    // judged against.
    std::array<std::optional<double>, NutritionCount> targets{};
    targets[Salt - 1] = grams;
    return targets;
}

// The flag is needed because serving groups and nutrients both count from 1: group 2 and nutrient
// 2 are different items. The result refers into the vector passed in, which must live as long as
// it is used; a temporary lasts to the end of the full expression, enough for reading Deviation
// directly. An absent item throws and so fails the test.
const TBreakdownItem &Item(const std::vector<TBreakdownItem> &items, bool group, int index)
{
    for (const auto &item : items)
        if (item.Group == group && item.Index == index)
            return item;
    throw std::runtime_error("no such item");
}

} // namespace

// One day only, so the average equals that day: 1.5 + 6.0 + 1.5 = 9 g of salt.
TEST(Breakdown, TheSaltiestDishComesFirstWithItsShareAndTheOvershootIsMarked)
{
    TMenuModel menu;
    menu.AddDish(0, 1, test::Dish("みそ汁").Nutrient(Salt, 1.5));
    menu.AddDish(0, 2, test::Dish("ラーメン").Nutrient(Salt, 6.0));
    menu.AddDish(0, 3, test::Dish("漬物").Nutrient(Salt, 1.5));
    // Shares meal 3 with the pickles but has no salt, so it must not appear among the
    // contributors.
    menu.AddDish(0, 3, test::Dish("ごはん").Nutrient(Salt, 0));
    TDiagnosisResult result;
    const TYearsOldServList servs;
    result.Evaluate({menu.Menus(), 2000, servs}, AllDaysScope);
    const auto items = BuildBreakdown(menu.Menus(), result, SaltTarget(6.5));
    const TBreakdownItem &salt = Item(items, false, Salt);
    EXPECT_EQ(salt.Deviation, TDeviation::Over) << "9 g against 6.5 g";
    ASSERT_EQ(salt.Contributors.size(), 3u) << "a dish without salt is not listed";
    EXPECT_EQ(salt.Contributors[0].Name, "ラーメン");
    // 6 g of 9 g is about 66.7 percent; the two other dishes have about 16.7 each.
    EXPECT_NEAR(salt.Contributors[0].Share, 6.0 / 9.0 * 100, 1e-9);
    // The tie is decided by the menu: this dish is in meal 1, the other in meal 3.
    EXPECT_EQ(salt.Contributors[1].Name, "みそ汁") << "equal shares keep menu order";
    EXPECT_EQ(salt.Contributors[2].Name, "漬物");
    EXPECT_EQ(salt.Contributors[2].MealKind, 3);
    EXPECT_EQ(salt.Contributors[2].Slot, 0);
}

// Salt has to stay below its target, so the boundary itself counts as over. The single dish makes
// the intake exactly the number in the case, and 6.4999 would turn into 6.5, and thus Over, if it
// were rounded to three decimals before the comparison.
TEST(Breakdown, DeviationsFollowTheRulesOfEachItem)
{
    struct Case { const char *why; std::string salt; double target; TDeviation expected; };
    const Case cases[] = {
        {"salt below its target is the aim", "3", 6.5, TDeviation::None},
        {"salt just below its target", "6.4999", 6.5, TDeviation::None},
        {"salt at its target has not stayed below it (目標量「未満」)", "6.5", 6.5, TDeviation::Over},
        {"salt above its target", "7", 6.5, TDeviation::Over},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMenuModel menu;
        menu.AddDish(0, 1, test::Dish("x").Nutrient(Salt, std::stod(c.salt)));
        TDiagnosisResult result;
        const TYearsOldServList servs;
        result.Evaluate({menu.Menus(), 2000, servs}, AllDaysScope);
        EXPECT_EQ(Item(BuildBreakdown(menu.Menus(), result, SaltTarget(c.target)), false, Salt).Deviation, c.expected);
    }
    // These two take the nutrient number alone: more is acceptable for 11 (vitamin C in the table
    // below) but not for 1 (energy), and less is acceptable for 14 (salt).
    EXPECT_TRUE(ExceedingAcceptable(11));
    EXPECT_FALSE(ExceedingAcceptable(1));
    EXPECT_TRUE(ShortfallAcceptable(14));
}

// Covers three kinds of rule: a plain amount, a limit on one side only, and a range in percent of
// energy (%E). The percentages use 4 kcal per gram of protein and carbohydrate and 9 per gram of
// fat: 110 g of protein in 2000 kcal is 440 / 2000 = 22 %E, and 44.6 g of fat in 1438 kcal is
// 401.4 / 1438 = 27.9 %E. A range can overrule the target in grams, as that fat case shows.
TEST(Breakdown, EachNutrientIsJudgedOnTheSideItsTargetMeans)
{
    constexpr auto None = TDeviation::None, Over = TDeviation::Over, Short = TDeviation::Short;
    struct Case { const char *why; int nutrient; double intake; std::optional<double> target; double energy; TDeviation expected; };
    const Case cases[] = {
        {"energy below its target", 1, 1800, 2000, 1800, Short},
        {"energy above its target", 1, 2100, 2000, 2100, Over},
        {"energy at its target", 1, 2000, 2000, 2000, None},
        {"protein below its target in grams", 2, 50, 60, 2000, Short},
        {"protein above 20 %E (22 %E)", 2, 110, 60, 2000, Over},
        {"protein above its target within 20 %E", 2, 80, 60, 2000, None},
        {"fat at 27.9 %E is within 20-30, though below its target in grams", 3, 44.6, 56.9, 1438, None},
        {"fat above 30 %E (36 %E)", 3, 80, 55, 2000, Over},
        {"fat below 20 %E (13.5 %E)", 3, 30, 55, 2000, Short},
        {"carbohydrate below 50 %E (40 %E)", 4, 200, 290, 2000, Short},
        {"carbohydrate above 65 %E (70 %E)", 4, 350, 290, 2000, Over},
        {"carbohydrate with no energy eaten has no share", 4, 0, 290, 0, None},
        {"salt above its target", 14, 7, 6.5, 2000, Over},
        {"salt below its target is the aim", 14, 3, 6.5, 2000, None},
        {"potassium above its 目標量「以上」", 5, 3000, 2600, 2000, None},
        {"calcium below its 推奨量", 6, 500, 650, 2000, Short},
        {"iron above its 推奨量", 7, 12, 10.5, 2000, None},
        {"retinol 779 against 700", 8, 779, 700, 2000, None},
        {"vitamin B1 below", 9, 0.8, 1.1, 2000, Short},
        {"vitamin B2 above", 10, 1.5, 1.2, 2000, None},
        {"vitamin C below", 11, 90, 100, 2000, Short},
        {"fibre 18.9 against 18", 13, 18.9, 18, 2000, None},
        {"fibre below", 13, 12, 18, 2000, Short},
        {"cholesterol against 0, which means no target", 12, 122, 0, 2000, None},
        {"cholesterol above a typed limit", 12, 250, 200, 2000, Over},
        {"calcium without a target", 6, 500, std::nullopt, 2000, None},
    };
    // Each case gets a fresh menu with one dish, so nothing carries over, and the trace names the
    // case that failed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TCookBean dish;
        dish.FCookName = "x";
        // Energy goes in first because the shares need it. In the energy cases the next line sets
        // nutrient 1 again, with the same number, so the order does no harm there.
        dish.SetNutrition(1, Currency::FromDouble(c.energy));
        dish.SetNutrition(c.nutrient, Currency::FromDouble(c.intake));
        TMenuModel menu;
        menu.AddDish(0, 1, dish);
        TDiagnosisResult result;
        const TYearsOldServList servs;
        // The 2000 here is the target energy and stays fixed, while c.energy is what was eaten.
        // The carbohydrate case without energy tells them apart: measured against 2000 its share
        // would be 0 percent and thus Short, but None is expected.
        result.Evaluate({menu.Menus(), 2000, servs}, AllDaysScope);
        std::array<std::optional<double>, NutritionCount> targets{};
        // An absent target is passed on as absent, which is a separate case from the target of 0
        // in the cholesterol row; both are expected to give no mark.
        targets[static_cast<std::size_t>(c.nutrient - 1)] = c.target;
        EXPECT_EQ(Item(BuildBreakdown(menu.Menus(), result, targets), false, c.nutrient).Deviation, c.expected);
    }
}

// The salad lies in day 1 and scope 2 evaluates the empty second day, so neither its salt nor its
// serving may show up in the result.
TEST(Breakdown, ADayWithoutDishesGivesEmptyListsAndGroupsShortOfTheirTarget)
{
    TMenuModel menu;
    menu.AddDish(0, 1, test::Dish("サラダ").Nutrient(Salt, 0.5).Sv(2, 1));
    menu.AddDay();
    TDiagnosisResult result;
    const TYearsOldServList servs;   // targets 6, 5, 4, 2, 2
    result.Evaluate({menu.Menus(), 2000, servs}, 2);
    const auto items = BuildBreakdown(menu.Menus(), result, SaltTarget(6.5));
    // Every group and nutrient keeps its item even when nothing was eaten; only the contributor
    // lists are empty.
    ASSERT_EQ(items.size(), static_cast<std::size_t>(SvCount + NutritionCount));
    for (const auto &item : items)
        EXPECT_TRUE(item.Contributors.empty()) << item.Name;
    // Nothing eaten means 0 of 5 servings, which is short, whereas 0 g of salt is below 6.5 g and
    // therefore meets its aim.
    EXPECT_EQ(Item(items, true, 2).Deviation, TDeviation::Short);
    EXPECT_EQ(Item(items, false, Salt).Deviation, TDeviation::None);
}
