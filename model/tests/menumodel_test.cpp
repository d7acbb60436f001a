// The working menu: never without a day, served copies of dishes, the ratio rule, one
// notification per change.

// lower layers
#include "core/exceptions.h"
#include "model/cookbean.h"
#include "model/menumodel.h"
#include "model/servcookbean.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

// Two refusals differ in class: removing the last day throws Exception, while an index past the
// end throws EListError.
TEST(MenuModel, AlwaysKeepsAtLeastOneDay)
{
    TMenuModel menu;
    int changes = 0;
    const TConnection listening = menu.OnChanged([&] { ++changes; });
    ASSERT_EQ(menu.DayCount(), 1);
    EXPECT_FALSE(menu.CanRemoveDay());
    EXPECT_THROW(menu.RemoveDay(0), Exception);
    EXPECT_EQ(menu.DayCount(), 1);
    EXPECT_EQ(changes, 0) << "a refused command does not notify";

    // The return value is the index of the new day, so the menu now has days 0 and 1 and index 2
    // is just outside.
    EXPECT_EQ(menu.AddDay(), 1);
    EXPECT_THROW(menu.RemoveDay(2), EListError);
    menu.RemoveDay(0);
    EXPECT_EQ(menu.DayCount(), 1);
    EXPECT_THROW(menu.ReplaceDays(TMenuDays{}), Exception);
    EXPECT_EQ(menu.DayCount(), 1);
    // Only the successful AddDay and RemoveDay count; the refused calls between and after them add
    // nothing.
    EXPECT_EQ(changes, 2);

    menu.AddDay();
    menu.SetAdvice(3, "野菜を増やしましょう");
    // Clearing leaves one empty day instead of none, and drops the advice texts too.
    menu.Clear();
    EXPECT_EQ(menu.DayCount(), 1);
    EXPECT_TRUE(menu.Day(0).IsEmpty());
    EXPECT_EQ(menu.Advices().Count(), 0);
}

TEST(MenuModel, DishesAreServedCopiesWithTheRatioRule)
{
    TMenuModel menu;
    TCookBean rice;
    rice.FCookCd = 1002;
    rice.FCookName = "ごはん";
    rice.SetSv(1, Currency(2));
    EXPECT_EQ(menu.AddDish(0, 1, rice), 0);
    rice.FCookName = "changed in the master";
    // This refers to the dish held by the menu, so later SetRatio calls show through it. It must
    // not be used after RemoveDish takes that dish out.
    const TServCookBean &served = *menu.Day(0).GetMeal(1).front();
    EXPECT_EQ(served.FCookName, "ごはん");
    EXPECT_EQ(served.FRatio, Currency(1));

    struct Case { const char *why; Currency typed; Currency stored; };
    const Case cases[] = {
        {"a half portion", Currency::FromRaw(5000), Currency::FromRaw(5000)},
        {"zero is allowed", Currency(), Currency()},
        {"a negative ratio is stored as 0", Currency(-1), Currency()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        menu.SetRatio(0, 1, 0, c.typed);
        EXPECT_EQ(served.FRatio, c.stored);
    }
    menu.SetRatio(0, 1, 0, Currency::FromRaw(5000));
    // The serving is scaled when read: 2 × 0.5 = 1.
    EXPECT_EQ(served.GetSv(1), Currency(1));

    // A served dish keeps its ratio when it is copied into another meal, as a drag does.
    EXPECT_EQ(menu.AddDish(0, 3, served), 0);
    EXPECT_EQ(menu.Day(0).GetMeal(3).front()->FRatio, Currency::FromRaw(5000));

    // The meal holds one dish, so index 1 is one past the end. Meal kinds run from 1 to 3, which
    // makes 4 invalid below.
    EXPECT_THROW(menu.RemoveDish(0, 1, 1), EListError);
    EXPECT_THROW(menu.AddDish(0, 4, rice), Exception);
    menu.RemoveDish(0, 1, 0);
    EXPECT_TRUE(menu.Day(0).GetMeal(1).empty());
}

} // namespace
} // namespace mirume
