// own
#include "diagnosis/breakdown.h"

// lower layers
#include "model/cookbean.h"
#include "model/menumodel.h"

// std
#include <gtest/gtest.h>

using namespace mirume;

namespace {

// Checks BuildBreakdown on small menus. Each test fills a TMenuModel, evaluates it for one scope
// and passes the same menu and result to BuildBreakdown, then picks single items out of the list.
// The scope given to the evaluation decides which days the breakdown covers.
constexpr int Salt = 14;

TCookBean Dish(const std::string &name, const std::string &salt, int sv2 = 0)
{
    TCookBean dish;
    dish.FCookName = name;
    dish.SetNutrition(Salt, Currency::FromDouble(std::stod(salt)));
    dish.SetSv(2, sv2);
    return dish;
}

std::array<std::optional<double>, NutritionCount> SaltTarget(double grams)
{
    std::array<std::optional<double>, NutritionCount> targets{};
    // Nutrient codes count from 1, so code 14 lies at index 13. The other targets stay empty.
    targets[Salt - 1] = grams;
    return targets;
}

// Returns a reference into the caller's vector, which must outlive its use. An item that is
// missing throws and so fails the test.
const TBreakdownItem &Item(const std::vector<TBreakdownItem> &items, bool group, int index)
{
    for (const auto &item : items)
        if (item.Group == group && item.Index == index)
            return item;
    throw std::runtime_error("no such item");
}

} // namespace

TEST(Breakdown, TheSaltiestDishComesFirstWithItsShareAndTheOvershootIsMarked)
{
    TMenuModel menu;
    menu.AddDish(0, 1, Dish("みそ汁", "1.5"));
    menu.AddDish(0, 2, Dish("ラーメン", "6.0"));
    menu.AddDish(0, 3, Dish("漬物", "1.5"));
    menu.AddDish(0, 3, Dish("ごはん", "0"));
    TDiagnosisResult result;
    const TYearsOldServList servs;
    result.Evaluate({menu.Menus(), 2000, servs}, AllDaysScope);
    const auto items = BuildBreakdown(menu.Menus(), result, SaltTarget(6.5));
    const TBreakdownItem &salt = Item(items, false, Salt);
    EXPECT_EQ(salt.Deviation, TDeviation::Over) << "9 g against 6.5 g";
    ASSERT_EQ(salt.Contributors.size(), 3u) << "a dish without salt is not listed";
    EXPECT_EQ(salt.Contributors[0].Name, "ラーメン");
    // The total is 1.5 + 6.0 + 1.5 = 9 g, so the largest dish has 6 of 9, about 66.7 percent.
    EXPECT_NEAR(salt.Contributors[0].Share, 6.0 / 9.0 * 100, 1e-9);
    EXPECT_EQ(salt.Contributors[1].Name, "みそ汁") << "equal shares keep menu order";
    EXPECT_EQ(salt.Contributors[2].Name, "漬物");
    EXPECT_EQ(salt.Contributors[2].MealKind, 3);
    // Slots count from 0 within a meal: this dish was the first one added to meal 3.
    EXPECT_EQ(salt.Contributors[2].Slot, 0);
}

TEST(Breakdown, DeviationsFollowTheRulesOfEachItem)
{
    struct Case { const char *why; std::string salt; double target; TDeviation expected; };
    const Case cases[] = {
        {"salt below its target is the aim", "3", 6.5, TDeviation::None},
        {"salt at its target", "6.5", 6.5, TDeviation::None},
        {"salt above its target", "7", 6.5, TDeviation::Over},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMenuModel menu;
        menu.AddDish(0, 1, Dish("x", c.salt));
        TDiagnosisResult result;
        const TYearsOldServList servs;
        result.Evaluate({menu.Menus(), 2000, servs}, AllDaysScope);
        // The temporary list lives until the end of this statement, long enough for the reference
        // Item returns.
        EXPECT_EQ(Item(BuildBreakdown(menu.Menus(), result, SaltTarget(c.target)), false, Salt).Deviation, c.expected);
    }
    EXPECT_TRUE(ExceedingAcceptable(11));
    EXPECT_FALSE(ExceedingAcceptable(1));
    EXPECT_TRUE(ShortfallAcceptable(14));
}

TEST(Breakdown, ADayWithoutDishesGivesEmptyListsAndGroupsShortOfTheirTarget)
{
    TMenuModel menu;
    menu.AddDish(0, 1, Dish("サラダ", "0.5", 1));
    // The empty day becomes day 2, and scope 2 looks at it alone. The salad of day 1, with salt
    // and one serving, must not show up.
    menu.AddDay();
    TDiagnosisResult result;
    const TYearsOldServList servs;   // targets 6, 5, 4, 2, 2
    result.Evaluate({menu.Menus(), 2000, servs}, 2);
    const auto items = BuildBreakdown(menu.Menus(), result, SaltTarget(6.5));
    // Every group and nutrient has its item even when nothing was eaten.
    ASSERT_EQ(items.size(), static_cast<std::size_t>(SvCount + NutritionCount));
    for (const auto &item : items)
        EXPECT_TRUE(item.Contributors.empty()) << item.Name;
    // Group 2 has 0 servings against a target of 5 and is short, while 0 g of salt against 6.5 g
    // is no deviation, because less salt is the aim.
    EXPECT_EQ(Item(items, true, 2).Deviation, TDeviation::Short);
    EXPECT_EQ(Item(items, false, Salt).Deviation, TDeviation::None);
}
