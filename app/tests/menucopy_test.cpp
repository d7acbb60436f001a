// Copying on the main model: a day to a new day after the last, a meal into the same meal of
// another day or of a new one; the source never changes and the copies survive the save file.

// own
#include "app/mainmodel.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "model/servcookbean.h"
#include "model/settings.h"
#include "testsupport/dishes.h"
#include "testsupport/tempfolder.h"

// std
#include <gtest/gtest.h>

#include <tuple>

namespace mirume {
namespace {

using TServed = std::tuple<std::string, std::string, std::string>;   // name, ratio, 主食 servings
using TMeal = std::vector<TServed>;
using TDay = std::vector<TMeal>;                                      // breakfast, lunch, dinner

// Flattens one day into plain strings, so whole days compare with == and a snapshot taken before a
// command keeps its values when the model changes. The day index counts from 0 but meals count
// from 1, so meal 3 ends up at index 2 of the result.
TDay DayOf(const TMainModel &model, int day)
{
    TDay meals;
    for (int meal = 1; meal <= 3; ++meal) {
        TMeal served;
        for (const auto &dish : model.Menu().Day(day).GetMeal(meal))
            served.emplace_back(dish->FCookName, TMainModel::RatioText(*dish), ShortestDecimal(dish->GetSv(1)));
        // An empty meal is pushed too, so the result has three entries whatever was served; the
        // tests index it by meal and count on that.
        meals.push_back(served);
    }
    return meals;
}

// Three days: day 2 has a renamed dish with a half portion, so a copy must carry what was served.
struct TThreeDays
{
    test::TTempFolder Folder;
    TMainModel Model;
    TThreeDays()
    {
        const std::string masters = std::string(TEST_DATA_DIR) + "/masters";
        Model.Masters().Load(masters, masters);
        Model.Session().CreateInterview();
        TMenuModel &menu = Model.Menu();
        // Arguments are the day from 0, the meal from 1, then the dish. Day 0 gets two breakfast
        // dishes, no lunch and one dinner dish, and the tests rely on those counts.
        menu.AddDish(0, 1, test::Dish("トースト").Sv(1, 1));
        menu.AddDish(0, 1, test::Dish("牛乳").Sv(1, 0));
        menu.AddDish(0, 3, test::Dish("焼き鮭").Sv(1, 0));
        menu.AddDay();
        menu.AddDish(1, 1, test::Dish("ごはん").Sv(1, 2));
        menu.SetDishName(1, 1, 0, "ごはん (小盛り)");
        // Currency keeps four decimals, so raw 5000 is 5000 / 10000 = 0.5, the half portion.
        menu.SetRatio(1, 1, 0, Currency::FromRaw(5000));
        menu.AddDish(1, 2, test::Dish("そば").Sv(1, 2));
        menu.AddDay();
        menu.AddDish(2, 1, test::Dish("おにぎり").Sv(1, 1));
    }
};

TEST(MenuCopy, ADayIsCopiedToANewDayAfterTheLast)
{
    TThreeDays f;
    TMainModel &model = f.Model;
    model.SelectDayTab(1);
    const TDay day2 = DayOf(model, 1);
    int notified = 0;
    // Connected only after the tab was selected, so the count covers the duplicate command alone.
    const TConnection listening = model.OnChanged([&] { ++notified; });
    ASSERT_TRUE(model.DaysPopupState().FDuplicateDay);
    EXPECT_TRUE(model.DuplicateCurrentDay());
    EXPECT_EQ(notified, 1) << "one command, one notification";
    // Asserted rather than expected, because the next line reads day index 3, which exists only if
    // the copy was made.
    ASSERT_EQ(model.Menu().DayCount(), 4);
    EXPECT_EQ(DayOf(model, 3), day2) << "names and ratios as served";
    EXPECT_EQ(DayOf(model, 1), day2) << "the source is unchanged";
    EXPECT_EQ(model.DayTabCaptions(), (std::vector<std::string>{"1日目", "2日目", "3日目", "4日目", "(新規)"}));
    EXPECT_EQ(model.SelectedDayTab(), 3) << "the copy is shown";

    // The copy is a copy: changing it leaves day 2 alone.
    model.Menu().SetRatio(3, 1, 0, Currency(2));
    EXPECT_EQ(DayOf(model, 1), day2);

    // The last tab is the (新規) one, one past the days: with four days it has index 4.
    model.SelectDayTab(model.DayTabCount() - 1);
    EXPECT_FALSE(model.DaysPopupState().FDuplicateDay);
    EXPECT_FALSE(model.DuplicateCurrentDay()) << "(新規) has no day to copy";
    EXPECT_EQ(model.Menu().DayCount(), 4);
}

TEST(MenuCopy, AMealIsAppendedToTheSameMealOfTheChosenDay)
{
    TThreeDays f;
    TMainModel &model = f.Model;
    model.SelectDayTab(0);
    const TDay day1 = DayOf(model, 0);
    const TDay day3 = DayOf(model, 2);
    const int breakfastRow = 0;
    const int lunchRow = 3;   // breakfast's two dishes and its empty row come first
    // Guards the hand-counted row: dishes in rows 0 and 1, the empty row 2, then lunch at 3.
    ASSERT_EQ(model.MealOfRow(lunchRow), 2);

    struct Case { const char *why; int row; bool offered; };
    const Case offers[] = {
        {"a meal with dishes", breakfastRow, true},
        {"an empty meal has nothing to copy", lunchRow, false},
        {"a row of no meal", 99, false},
    };
    for (const Case &c : offers) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(model.GridPopupState(c.row).FCopyMeal, c.offered);
    }
    EXPECT_EQ(model.MealCopySource(breakfastRow), "1日目の朝食");
    // The selected day is left out and a new day comes last, its FDay equal to the day count. With
    // three days and day 0 selected, that one is 3.
    const std::vector<TCopyTarget> targets = model.MealCopyTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].FCaption, "2日目");
    EXPECT_EQ(targets[1].FDay, 2);
    EXPECT_EQ(targets[2].FDay, 3);
    EXPECT_EQ(targets[2].FCaption, "新しい日 (4日目)");

    // The source is the selected day and the result is the number of dishes copied.
    EXPECT_EQ(model.CopyMealAtRow(breakfastRow, 2), 2);
    TDay expected = day3;
    // Day 3's own dish stays first and the two copied ones follow, three in all.
    expected[0].insert(expected[0].end(), day1[0].begin(), day1[0].end());
    EXPECT_EQ(DayOf(model, 2), expected) << "after day 3's own breakfast";
    EXPECT_EQ(DayOf(model, 0), day1) << "the source is unchanged";
    EXPECT_EQ(model.SelectedDayTab(), 2) << "the day copied into is shown";

    // The copy moved the selection to its target, so the source day has to be selected again.
    model.SelectDayTab(0);
    EXPECT_EQ(model.CopyMealAtRow(lunchRow, 1), 0) << "an empty meal copies nothing";
    EXPECT_EQ(model.SelectedDayTab(), 0);
    EXPECT_THROW(model.CopyMealAtRow(breakfastRow, 0), Exception) << "not into the day itself";
    // With three days, index 3 would mean a new day; 7 is beyond even that.
    EXPECT_THROW(model.CopyMealAtRow(breakfastRow, 7), EListError);
    EXPECT_EQ(model.Menu().DayCount(), 3) << "a refused copy changes nothing";
    EXPECT_EQ(DayOf(model, 1).size(), 3u);

    // The dinner row is asked of the model, since it depends on how many rows the earlier meals
    // take.
    EXPECT_EQ(model.CopyMealAtRow(model.MealRowRange(3)->FFirst, 3), 1) << "dinner into a new day";
    ASSERT_EQ(model.Menu().DayCount(), 4);
    EXPECT_EQ(DayOf(model, 3), (TDay{{}, {}, day1[2]}));
    EXPECT_EQ(model.DayTabCaption(model.SelectedDayTab()), "4日目");
}

TEST(MenuCopy, NoCopyMakesMoreDaysThanASaveFileHolds)
{
    TThreeDays f;
    TMainModel &model = f.Model;
    while (model.Menu().DayCount() < MaxMenuDays)
        model.Menu().AddDay();
    model.SelectDayTab(0);
    // The limit stops only copies that need another day; the last check below still copies two
    // dishes into an existing one.
    EXPECT_THROW(model.DuplicateCurrentDay(), Exception);
    EXPECT_THROW(model.CopyMealAtRow(0, MaxMenuDays), Exception) << "into a new day";
    EXPECT_EQ(model.Menu().DayCount(), MaxMenuDays);
    EXPECT_EQ(model.CopyMealAtRow(0, 1), 2) << "into a day that is there";
}

TEST(MenuCopy, SaveAndLoadKeepTheCopies)
{
    TThreeDays f;
    TMainModel &model = f.Model;
    model.SelectDayTab(1);
    model.DuplicateCurrentDay();
    // Duplicating selected the new day, so day 0 must be chosen again before its breakfast is
    // copied.
    model.SelectDayTab(0);
    model.CopyMealAtRow(0, 2);
    std::vector<TDay> before;
    for (int day = 0; day < model.Menu().DayCount(); ++day)
        before.push_back(DayOf(model, day));
    const std::string path = f.Folder / "copied.mls";
    model.Session().SaveWork(path);
    model.ClearWork();
    // Clearing leaves a single day, so the four days compared below can only have come from the
    // file.
    ASSERT_EQ(model.Menu().DayCount(), 1);

    model.OpenWork(path);
    std::vector<TDay> after;
    for (int day = 0; day < model.Menu().DayCount(); ++day)
        after.push_back(DayOf(model, day));
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace mirume
