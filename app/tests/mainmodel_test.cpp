// The main window's rules without the window: grid rows, adding and moving dishes, cell edits,
// day tabs, popups, the dish tree and the master load.

// own
#include "app/mainmodel.h"
#include "testsupport/dishes.h"
#include "testsupport/tempfolder.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "interview/interviewmodel.h"
#include "model/dragcook.h"
#include "model/servcookbean.h"
#include "model/settings.h"

// std
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>

namespace mirume {
namespace {

// Breakfast A, B; lunch empty; dinner C: the day the row rules are easiest to get wrong on.
void FillTwoBreakfastsOneDinner(TMainModel &model)
{
    // Days count from 0, meals from 1 to 3. The dishes go straight into the menu and not through
    // the model's commands, so they leave no undo steps. The grid then has six rows: A, B, empty,
    // lunch's empty row, C, empty.
    model.Menu().AddDish(0, 1, test::Dish("A").Code(1));
    model.Menu().AddDish(0, 1, test::Dish("B").Code(2));
    model.Menu().AddDish(0, 3, test::Dish("C").Code(3));
}

std::vector<std::string> MealNames(const TMainModel &model, int day, int meal)
{
    // Names in the order the meal holds them, so a comparison also checks where a dish was put.
    std::vector<std::string> names;
    for (const auto &dish : model.Menu().Day(day).GetMeal(meal))
        names.push_back(dish->FCookName);
    return names;
}

using TNames = std::vector<std::string>;

// Row numbers are derived from the dishes, one row each plus a blank one per meal, so two
// breakfasts and one dinner make 3 + 1 + 2 = 6 rows.
TEST(MainModelRows, EveryMealShowsItsDishesAndOneEmptyRow)
{
    // A null dish stands for the blank row of its meal.
    struct Row { int meal; const char *dish; };
    struct Case { const char *why; bool fill; bool newTab; std::vector<Row> rows; };
    const Case cases[] = {
        {"an empty day: one blank row per meal", false, false, {{1, nullptr}, {2, nullptr}, {3, nullptr}}},
        {"2 breakfasts and 1 dinner: rows 2 and 3 are the empty rows of breakfast and lunch",
         true, false, {{1, "A"}, {1, "B"}, {1, nullptr}, {2, nullptr}, {3, "C"}, {3, nullptr}}},
        {"the (new) tab has no day behind it", true, true, {{1, nullptr}, {2, nullptr}, {3, nullptr}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMainModel model;
        if (c.fill)
            FillTwoBreakfastsOneDinner(model);
        if (c.newTab)
            model.SelectDayTab(1);
        // Asserted because the loop indexes the expected rows by the model's own row count; a
        // larger count would read past their end.
        ASSERT_EQ(model.RowCount(), static_cast<int>(c.rows.size()));
        for (int row = 0; row < model.RowCount(); ++row) {
            SCOPED_TRACE(row);
            const Row &expected = c.rows[static_cast<std::size_t>(row)];
            EXPECT_EQ(model.MealOfRow(row), expected.meal);
            const TServCookBean *dish = model.MenuItemAtRow(row);
            if (dish)
                EXPECT_EQ(dish->FCookName, expected.dish);
            else
                EXPECT_EQ(expected.dish, nullptr);
        }
        // Just outside either end there is neither meal nor dish: -1 and null come back instead of
        // an exception.
        EXPECT_EQ(model.MealOfRow(-1), -1);
        EXPECT_EQ(model.MealOfRow(model.RowCount()), -1);
        EXPECT_EQ(model.MenuItemAtRow(-1), nullptr);
        EXPECT_EQ(model.MenuItemAtRow(model.RowCount()), nullptr);
    }
}

// The range is half-open, first row and one past the last. Breakfast's A, B and empty row are rows
// 0 to 2, hence {0, 3}, and each meal starts where the one before ends. A meal number outside 1 to
// 3 gives no range.
TEST(MainModelRows, MealRowRangeCoversTheMealAndItsEmptyRow)
{
    TMainModel model;
    FillTwoBreakfastsOneDinner(model);
    EXPECT_EQ(model.MealRowRange(1), (TMealRows{0, 3}));
    EXPECT_EQ(model.MealRowRange(2), (TMealRows{3, 4}));
    EXPECT_EQ(model.MealRowRange(3), (TMealRows{4, 6}));
    EXPECT_FALSE(model.MealRowRange(4));
    EXPECT_FALSE(model.MealRowRange(0));
}

// The row serves only to pick the meal; the dish is appended behind those already there, whichever
// row of the meal was meant.
TEST(MainModelAdd, ADishGoesToTheEndOfTheMealOfTheRow)
{
    TMainModel model;
    FillTwoBreakfastsOneDinner(model);
    model.Menu().AddDish(0, 2, test::Dish("L1").Code(4));
    // Rows: A B _ | L1 _ | C _ — row 4 is lunch's empty row.
    model.AddDish(test::Dish("L2").Code(5), 4);
    EXPECT_EQ(MealNames(model, 0, 2), (TNames{"L1", "L2"}));
    // A dish that is newly added starts with a ratio of 1.
    EXPECT_EQ(model.Menu().Day(0).GetMeal(2).back()->FRatio, Currency(1));
    // Unlike a drop, which answers false, adding at a row that belongs to no meal throws, and no
    // day may have been created on the way.
    EXPECT_THROW(model.AddDish(test::Dish("X").Code(6), 99), Exception);
    EXPECT_EQ(model.Menu().DayCount(), 1);
}

// Behind the (新規) tab there is no day yet, so the add has to create one, put the dish in it and
// leave its tab selected, all as one change.
TEST(MainModelAdd, AddingOnTheNewTabCreatesAndSelectsTheNextDay)
{
    TMainModel model;
    int notified = 0;
    const TConnection listening = model.OnChanged([&] { ++notified; });
    model.SelectDayTab(1);
    // Selecting the tab may notify too; the count restarts so that it covers the add alone.
    notified = 0;
    // The new tab shows three blank rows, one per meal, so row 2 is dinner.
    model.AddDish(test::Dish("A").Code(1), 2);
    EXPECT_EQ(notified, 1) << "one change, one notification";
    EXPECT_EQ(model.Menu().DayCount(), 2);
    EXPECT_EQ(model.DayTabCaptions(), (TNames{"1日目", "2日目", "(新規)"}));
    EXPECT_EQ(model.SelectedDayTab(), 1);
    EXPECT_EQ(MealNames(model, 1, 3), (TNames{"A"}));
}

// A drag from the grid moves the dish, a drag from the tree copies it. Both append to the meal of
// the drop row, and a row without a meal leaves everything as it was.
TEST(MainModelDrop, TreeAndGridDrags)
{
    struct Case {
        const char *why;
        int sourceKind;
        int tab;          // tab selected when the drop happens
        int row;          // drop row on the day A B _ | _ | C _
        // An empty newDayDinner means that no second day may come into being.
        TNames breakfast, dinner, newDayDinner;
        bool dropped;
    };
    // Rows of the day are 0 A, 1 B, 2 empty, 3 lunch's empty row, 4 C, 5 empty. Row 6 is therefore
    // the first one below the grid.
    const Case cases[] = {
        {"first breakfast dish onto dinner moves it to the end of dinner", TDragCook::FromGrid, 0, 4,
         {"B"}, {"C", "A"}, {}, true},
        {"first breakfast dish onto breakfast moves it to the end of breakfast", TDragCook::FromGrid, 0, 1,
         {"B", "A"}, {"C"}, {}, true},
        {"a dish from the tree is copied", TDragCook::FromTree, 0, 5, {"A", "B"}, {"C", "T"}, {}, true},
        {"a dish from the tree onto the (new) tab creates day 2", TDragCook::FromTree, 1, 2,
         {"A", "B"}, {"C"}, {"T"}, true},
        {"a row of no meal drops nothing", TDragCook::FromGrid, 0, -1, {"A", "B"}, {"C"}, {}, false},
        {"below the last row drops nothing", TDragCook::FromTree, 0, 6, {"A", "B"}, {"C"}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMainModel model;
        FillTwoBreakfastsOneDinner(model);
        const TCookBean fromTree = test::Dish("T").Code(9);
        // Raw 5000 is a ratio of 0.5. It differs from the 1 a new dish gets, so a move made by
        // adding the dish afresh would show.
        model.Menu().SetRatio(0, 1, 0, Currency::FromRaw(5000));
        TDragCook drag;
        bool ended = false;
        // The callback tells the source that its dish was taken. It must run for a drop that
        // succeeds and stay silent for one that does not.
        drag.FEndDrag = [&] { ended = true; };
        drag.FSourceKind = c.sourceKind;
        if (c.sourceKind == TDragCook::FromGrid) {
            // A payload from the grid names the dish three ways: by pointer, by meal number and by
            // its place in the meal counted from 0.
            drag.FData = model.MenuItemAtRow(0);
            drag.FMealKind = 1;
            drag.FIndex = 0;
        } else {
            drag.FData = &fromTree;
        }
        // Comes after the payload is built, because the row lookup above reads the tab that is
        // selected at that moment.
        model.SelectDayTab(c.tab);
        EXPECT_EQ(model.Drop(drag, c.row), c.dropped);
        EXPECT_EQ(ended, c.dropped);
        EXPECT_EQ(MealNames(model, 0, 1), c.breakfast);
        EXPECT_EQ(MealNames(model, 0, 3), c.dinner);
        if (c.newDayDinner.empty()) {
            EXPECT_EQ(model.Menu().DayCount(), 1);
        } else {
            ASSERT_EQ(model.Menu().DayCount(), 2);
            EXPECT_EQ(MealNames(model, 1, 3), c.newDayDinner);
            EXPECT_EQ(model.SelectedDayTab(), 1);
        }
        if (c.dropped && c.sourceKind == TDragCook::FromGrid) {
            // The row is looked up after the drop, when the rows have shifted. With A moved to
            // dinner they read B, empty, empty, C, A, empty, so row 4 is still dinner; row 1 is
            // still breakfast after the other move.
            const auto &target = model.Menu().Day(0).GetMeal(model.MealOfRow(c.row));
            EXPECT_EQ(target.back()->FRatio, Currency::FromRaw(5000)) << "a moved dish keeps its ratio";
        }
    }
}

// Column 1 is the name and column 2 the ratio. The result says whether the record changed, not
// whether the text was acceptable, and the undo history has to agree with it.
TEST(MainModelEdit, NamesAndRatiosTypedIntoTheGrid)
{
    // ratioRaw counts ten-thousandths: 5000 is 0.5 and 10000 is the 1 that the dishes start with.
    struct Case { const char *why; int col, row; const char *text; bool changed; const char *name; std::int64_t ratioRaw; };
    // Ratios are compared as values, so "1.00" over 1 is no change. "-1" is first raised to 0, and
    // since 0 differs from 1 it does count as one.
    const Case cases[] = {
        {"a ratio", 2, 0, "0.5", true, "A", 5000},
        {"a negative ratio is stored as 0", 2, 0, "-1", true, "A", 0},
        {"letters keep the old ratio", 2, 0, "abc", false, "A", 10000},
        {"blanks change nothing", 2, 0, "   ", false, "A", 10000},
        {"an ideographic space is blank too", 1, 0, "\xE3\x80\x80", false, "A", 10000},
        {"a name is stored as typed, blanks kept", 1, 0, " 焼き魚 ", true, " 焼き魚 ", 10000},
        {"an empty meal row has no dish to edit", 2, 2, "2", false, "A", 10000},
        {"the ratio the dish has, as an editor left without typing commits it", 2, 0, "1", false, "A", 10000},
        {"the same ratio written otherwise", 2, 0, "1.00", false, "A", 10000},
        {"the name the dish has", 1, 0, "A", false, "A", 10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMainModel model;
        FillTwoBreakfastsOneDinner(model);
        // Every row edits a new model, so the undo check below sees this edit alone.
        EXPECT_EQ(model.EditCell(c.col, c.row, c.text), c.changed);
        EXPECT_EQ(model.CanUndo(), c.changed) << "a step to take back only for a change";
        const TServCookBean &dish = *model.Menu().Day(0).GetMeal(1).front();
        EXPECT_EQ(dish.FCookName, c.name);
        EXPECT_EQ(dish.FRatio.Raw(), c.ratioRaw);
        // The cell shows a ratio without trailing zeros: raw 10000 reads "1", not "1.0000".
        EXPECT_EQ(TMainModel::RatioText(dish), c.ratioRaw == 5000 ? "0.5" : c.ratioRaw == 0 ? "0" : "1");
    }
}

// Captions come from a day's position, so after a removal the days behind it move up a number. The
// selected index stays if a day is still there.
TEST(MainModelDays, RemovingADayKeepsTheTabsNumberedFromOne)
{
    // The tabs count from 0; with three days, index 3 is the (新規) tab.
    struct Case { const char *why; int selected; bool removed; TNames firstDishes; int selectedAfter; };
    const Case cases[] = {
        {"day 2 of 3: day 3 moves under tab 2", 1, true, {"d1", "d3"}, 1},
        {"day 3 of 3: the first tab is selected", 2, true, {"d1", "d2"}, 0},
        {"the (new) tab has no day to remove", 3, false, {"d1", "d2", "d3"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMainModel model;
        // A new model already has one day, so two more make three days and, with (新規), four tabs.
        model.Menu().AddDay();
        model.Menu().AddDay();
        const char *const names[] = {"d1", "d2", "d3"};
        for (int day = 0; day < 3; ++day)
            model.Menu().AddDish(day, 1, test::Dish(names[day]).Code(day));
        ASSERT_EQ(model.DayTabCount(), 4);
        model.SelectDayTab(c.selected);
        // The menu item and the command follow the same rule: what the popup offers is what the
        // command then does.
        EXPECT_EQ(model.DaysPopupState().FDeleteDay, c.removed);
        EXPECT_EQ(model.RemoveCurrentDay(), c.removed);
        // Every day was given one breakfast dish with a name of its own, so the first dish tells
        // which days are left, and front() has something to return.
        TNames first;
        for (int day = 0; day < model.Menu().DayCount(); ++day)
            first.push_back(MealNames(model, day, 1).front());
        EXPECT_EQ(first, c.firstDishes);
        EXPECT_EQ(model.DayTabCount(), model.Menu().DayCount() + 1);
        EXPECT_EQ(model.DayTabCaptions().back(), "(新規)");
        // After day 3 of 3 is removed, index 2 has become the (新規) tab. The selection must not
        // slide onto it, so it goes to the first day.
        EXPECT_EQ(model.SelectedDayTab(), c.selectedAfter);
    }
}

// A menu keeps at least one day. Both popups and the command refuse to delete the last one, while
// clearing it remains possible.
TEST(MainModelDays, TheLastDayCanOnlyBeCleared)
{
    TMainModel model;
    FillTwoBreakfastsOneDinner(model);
    EXPECT_FALSE(model.DaysPopupState().FDeleteDay);
    EXPECT_FALSE(model.GridPopupState(0).FDeleteDay);
    EXPECT_FALSE(model.RemoveCurrentDay());
    EXPECT_EQ(model.Menu().DayCount(), 1);
    int notified = 0;
    const TConnection listening = model.OnChanged([&] { ++notified; });
    // Three dishes leave two meals here, yet listeners hear of it once, when the whole day is
    // done.
    EXPECT_TRUE(model.ClearDay());
    EXPECT_EQ(notified, 1) << "three removals, one notification";
    EXPECT_TRUE(model.Menu().Day(0).IsEmpty());
}

// The menu can be replaced from outside the model, as a load does, and the model then has to bring
// tabs and selection into line by itself.
TEST(MainModelDays, TabsFollowTheDaysWhenTheMenuIsReplaced)
{
    struct Case { const char *why; int daysBefore, selectedBefore, daysAfter, selectedAfter; };
    // A selected (新規) tab is kept as such and not as a number: from index 1 with one day it goes
    // to index 3 with three. A selected day keeps its index if that day still exists, otherwise
    // day 1 is taken.
    const Case cases[] = {
        {"a load of 3 days over 1 adds tabs 2 and 3 before (new), which stays selected", 1, 1, 3, 3},
        {"a load of 3 days keeps day 1 selected", 2, 0, 3, 0},
        {"a load of 1 day over 3 drops the selected third tab: the first is selected", 3, 2, 1, 0},
        {"a load of 2 days over 3 keeps the second", 3, 1, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMainModel model;
        // Starts at 1 because a new model has its first day already.
        for (int day = 1; day < c.daysBefore; ++day)
            model.Menu().AddDay();
        model.SelectDayTab(c.selectedBefore);
        TMenuDays days;
        for (int day = 0; day < c.daysAfter; ++day)
            days.push_back(std::make_unique<TMenuBean>());
        model.Menu().ReplaceDays(std::move(days));
        EXPECT_EQ(model.DayTabCount(), c.daysAfter + 1);
        // The last day's tab, just before (新規), bears the number of days; for three days it is
        // index 2 with 3日目.
        EXPECT_EQ(model.DayTabCaption(c.daysAfter - 1), std::to_string(c.daysAfter) + "日目");
        EXPECT_EQ(model.SelectedDayTab(), c.selectedAfter);
    }
}

TEST(MainModelPopups, EnableRulesAndQuestions)
{
    TMainModel model;
    FillTwoBreakfastsOneDinner(model);
    // The second day is needed for the delete item to be enabled at all, since the last remaining
    // day cannot be deleted.
    model.Menu().AddDay();
    const TGridPopupState onDish = model.GridPopupState(0);
    EXPECT_TRUE(onDish.FDeleteDish && onDish.FClearDay && onDish.FDeleteDay);
    EXPECT_FALSE(model.GridPopupState(2).FDeleteDish) << "breakfast's empty row";
    EXPECT_EQ(model.ClearDayQuestion(), "1日目の献立をクリアしますか？");
    EXPECT_EQ(model.RemoveDayQuestion(), "1日目の献立を一日分削除しますか？");
    EXPECT_EQ(model.ClearMealQuestion(2), "1日目献立の昼食をクリアします。\r\nよろしいですか？");
    // Meals outside 1 to 3 are a caller's error and throw, whereas a tab without a day further
    // down gives a plain false.
    EXPECT_THROW(model.ClearMealQuestion(4), Exception);
    EXPECT_THROW(model.ClearMeal(0), Exception);

    EXPECT_TRUE(model.ClearMeal(1));
    // Only the meal asked for is emptied; dinner keeps its dish.
    EXPECT_EQ(MealNames(model, 0, 1), TNames{});
    EXPECT_EQ(MealNames(model, 0, 3), (TNames{"C"}));

    // With two days, index 2 is the (新規) tab. It has no day to act on, so every item is off and
    // the commands return false.
    model.SelectDayTab(2);
    const TGridPopupState onNew = model.GridPopupState(0);
    EXPECT_FALSE(onNew.FDeleteDish || onNew.FClearDay || onNew.FDeleteDay);
    const TDaysPopupState days = model.DaysPopupState();
    EXPECT_FALSE(days.FDeleteDay || days.FClearDay);
    EXPECT_FALSE(model.ClearDay());
    EXPECT_FALSE(model.ClearMeal(1));
}

// Servings with the value 0 are left out of the caption; negative and fractional ones are kept.
TEST(MainModelTree, DishCaptionsCarryTheirNonZeroServings)
{
    // Each pair is the number of a food group and the raw serving, so {4, 2500} reads 乳製品 0.25.
    struct Case { const char *why; std::vector<std::pair<int, std::int64_t>> svs; const char *caption; };
    const Case cases[] = {
        {"no serving: the name alone", {}, "A"},
        {"副菜 1 and 主菜 2", {{2, 10000}, {3, 20000}}, "A   【副菜 1 - 主菜 2】"},
        {"negative and fractional servings count", {{1, -5000}, {4, 2500}}, "A   【主食 -0.5 - 乳製品 0.25】"},
        {"every group in index order", {{5, 10000}, {1, 10000}}, "A   【主食 1 - 果物 1】"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TCookBean dish = test::Dish("A").Code(1);
        for (const auto &[sv, raw] : c.svs)
            dish.SetSv(sv, Currency::FromRaw(raw));
        EXPECT_EQ(TDishTreeModel::DishCaption(dish), c.caption);
    }
}

// Names are entered and dishes listed out of order on purpose. Tabs and divisions have to come out
// sorted by code, dishes in the order of the master, S2 before S1.
TEST(MainModelTree, TabsAndDivisionsInCodeOrderDishesInMasterOrder)
{
    TMainModel model;
    TIdSetStringList &classes = model.Masters().Editable().Classes;
    // Division 0 names the class and thereby makes its tab; the other numbers name divisions below
    // it.
    classes.SetString({2, 0}, "副菜");
    classes.SetString({2, 5}, "汁物");
    classes.SetString({2, 1}, "サラダ");
    // A class that only a division names gets no tab, and must not shift the tabs after it.
    classes.SetString({1, 1}, "孤児");
    classes.SetString({3, 0}, "主菜");
    TCookList &cooks = model.Masters().Editable().Cooks;
    // X belongs to class 3, division 1, which has no name in the list, so it turns up in no
    // division of the 主菜 tab.
    const std::tuple<int, int, const char *> dishes[] = {{2, 1, "S2"}, {2, 5, "M"}, {2, 1, "S1"}, {3, 1, "X"}};
    for (const auto &[cls, div, name] : dishes) {
        auto dish = test::Dish(name).Code(0).Owned();
        dish->FClassCd = cls;
        dish->FDivisionCd = div;
        cooks.push_back(std::move(dish));
    }
    const std::vector<TClassTab> tabs = model.Tree().ClassTabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].FName, "副菜");
    EXPECT_EQ(tabs[1].FName, "主菜");

    // The argument is the index of the tab and not the class code: tab 0 is class 2, since class 1
    // has no tab.
    const std::vector<TDishTreeDivision> tree = model.Tree().DishTree(0);
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].FName, "サラダ");
    ASSERT_EQ(tree[0].FDishes.size(), 2u);
    EXPECT_EQ(tree[0].FDishes[0]->FCookName, "S2");
    EXPECT_EQ(tree[0].FDishes[1]->FCookName, "S1");
    EXPECT_EQ(tree[1].FName, "汁物");
    EXPECT_TRUE(model.Tree().DishTree(1).empty()) << "主菜 has no divisions";
    // An index beyond the tabs, or a negative one, gives an empty tree.
    EXPECT_TRUE(model.Tree().DishTree(2).empty());
    EXPECT_TRUE(model.Tree().DishTree(-1).empty());
}

// A copy of the fixture masters in a private folder, so a test may break one of them.
class TMasterFolder : public test::TTempFolder
{
public:
    // The base class has created the folder by the time this body runs, so the fixture files are
    // copied into an existing, empty directory.
    TMasterFolder() { std::filesystem::copy(std::string(TEST_DATA_DIR) + "/masters", Path()); }
};

// The first block fixes what an undamaged folder gives. Each row after it spoils one file in a
// folder of its own and expects exactly one problem while the other masters load.
TEST(MainModelLoad, EachMasterLoadsOnItsOwnAndOneThatCannotBeUsedIsNamed)
{
    {
        TMasterFolder folder;
        TMainModel model;
        // The fixture folder serves as data folder and as resource folder, so a test can also
        // damage the files that are read from the resources.
        EXPECT_TRUE(model.Masters().Load(folder.Path(), folder.Path()).empty());
        EXPECT_EQ(model.Tree().ClassTabs().size(), 2u);
        EXPECT_EQ(model.Masters().Cooks().size(), 4u);
        EXPECT_EQ(model.Masters().YearsOldServs().size(), 2u);
        EXPECT_EQ(model.Masters().CommentClasses().size(), 1u);
        EXPECT_TRUE(model.Masters().Comments().empty()) << "a missing comment master is no error";
        EXPECT_EQ(model.Masters().NutritionTargets().Items.size(), 14u);
        model.Masters().Load(folder.Path(), folder.Path());
        EXPECT_EQ(model.Masters().Cooks().size(), 4u) << "a second load replaces, it does not add";
    }
    // Damaged masters and resource files as the start reads them: which one is named, with its
    // file, and the others load.
    struct Case
    {
        // file is the one that is spoiled and named the one the problem reports. They are separate
        // because an empty division master is reported under ClassMaster.txt.
        const char *why;
        const char *file;
        std::string bytes;          // written over the file; "/" makes a folder of it
        const char *named;          // the problem's file
        const char *says;           // part of its message
    };
    const Case cases[] = {
        {"an empty dish master", "CookMaster.txt", "", "CookMaster.txt", "料理がありません"},
        {"a dish master cut in a line", "CookMaster.txt", "101\t\x82\xB2\x82\xCD\x82\xF1\t1\t1\t1.5", "CookMaster.txt", "項目が足りません"},
        {"an empty division master", "DivisionMaster.txt", "", "ClassMaster.txt", "分類がありません"},
        {"a division master that lost a line", "DivisionMaster.txt", "1\t1\tA\r\n", "DivisionMaster.txt", "の分類 (クラス"},
        {"an empty SV master", "YearsOldServ.txt", "", "YearsOldServ.txt", "行がありません"},
        {"an empty comment class master", "CommentClass.txt", "", "CommentClass.txt", "分類がありません"},
        {"an empty METs master", "METsMaster.txt", "", "METsMaster.txt", "活動の行がありません"},
        {"a METs activity whose colon flipped", "METsMaster.txt", "0)a\r\n1)b;2.5\r\n", "METsMaster.txt", "METs の値がありません"},
        {"a comment master that is a folder", "Comment.bin", "/", "Comment.bin", "フォルダ"},
        {"a target table cut in half", "NutsMaster.txt", "1\t18\t2650\t2000\t2\r\n", "NutsMaster.txt", "成分番号 2、3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMasterFolder folder;
        const std::string path = folder.Path() + "/" + c.file;
        // The old file has to go first, because a directory cannot be created under a name that a
        // file still holds.
        std::filesystem::remove(path);
        if (c.bytes == "/")
            std::filesystem::create_directory(path);
        else
            WriteFileAtomic(path, c.bytes);
        TMainModel model;
        TStartupNotes notes;
        // Loads through the session, as start-up does, so the test also sees whether a master's
        // problem is told a second time among the start-up notes.
        model.Session().Load(folder.Path(), folder.Path(), notes);
        EXPECT_TRUE(notes.Errors.empty()) << "named once, as a master's problem";
        const std::vector<TMasterProblem> &problems = model.Masters().Problems();
        // With two or more problems the message shows the second, the surplus one. The test for an
        // empty list comes first, since a remainder by zero is undefined.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[1 % problems.size()].FMessage);
        EXPECT_EQ(problems[0].FFileName, c.named);
        EXPECT_NE(problems[0].FMessage.find(c.says), std::string::npos) << problems[0].FMessage;
        EXPECT_EQ(problems[0].FMessage.find("Error :"), std::string::npos) << "no class names: " << problems[0].FMessage;
        // Of the files in the table, NutsMaster.txt alone counts as lying outside the data folder.
        EXPECT_EQ(problems[0].FInDataFolder, std::string(c.file) != "NutsMaster.txt");
        EXPECT_FALSE(model.Masters().Loaded(c.named));
        // The dishes are missing exactly when their own master is the one named; the next line
        // holds the SV table to the same rule.
        EXPECT_EQ(model.Masters().Cooks().empty(), std::string(c.named) == "CookMaster.txt") << "the others load";
        EXPECT_EQ(model.Masters().YearsOldServs().empty(), std::string(c.named) == "YearsOldServ.txt");
    }
}

// A model as start-up makes it: the fixture masters, the person record, the METs master.
struct TLoadedModel
{
    // Declared before the model, so the folder exists when the constructor loads from it and is
    // removed after the model is gone.
    TMasterFolder Folder;
    TMainModel Model;
    TLoadedModel()
    {
        TStartupNotes notes;
        Model.Session().Load(Folder.Path(), Folder.Path(), notes);
        // An expectation in a constructor does not stop the test, but it marks it as failed if the
        // fixture masters do not load without notes.
        EXPECT_TRUE(notes.Errors.empty() && notes.Warnings.empty());
    }
    std::string File(const char *name) const { return JoinPath(Folder.Path(), name); }
};

// Saves a record of two days with a name, clears everything, reads it back, and at the end tries a
// file that does not exist. Each step is checked against what the one before left.
TEST(MainModelWork, SaveClearOpenWithoutAWindow)
{
    TLoadedModel loaded;
    TMainModel &model = loaded.Model;
    FillTwoBreakfastsOneDinner(model);
    // Index 1 is the (新規) tab here, and row 0 on it is the breakfast row of the day to be created.
    model.SelectDayTab(1);
    model.AddDish(test::Dish("D2").Code(7), 0);   // creates day 2
    model.Interview()->SetName("山田");
    const std::string path = loaded.File("work.mls");
    model.Session().SaveWork(path);

    // Listening starts after the save, so the count covers only the commands that follow.
    int notified = 0;
    const TConnection listening = model.OnChanged([&] { ++notified; });
    EXPECT_EQ(model.Session().ClearWorkQuestion(), "献立、問診、診断結果のすべてをクリアしますがよろしいですか？");
    model.ClearWork();
    // Clearing touches the days, the selection and the interview, but a listener must not be
    // called in between, when only part of that is done.
    EXPECT_EQ(notified, 1) << "one command, one notification";
    EXPECT_EQ(model.DayTabCaptions(), (TNames{"1日目", "(新規)"}));
    EXPECT_EQ(model.SelectedDayTab(), 0) << "day 1 selected afterwards";
    EXPECT_TRUE(model.Menu().Day(0).IsEmpty());
    EXPECT_EQ(model.Interview()->Name(), "");

    notified = 0;
    EXPECT_TRUE(model.OpenWork(path).empty());
    // Opening replaces just as much and is held to the same single notification.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(model.DayTabCaptions(), (TNames{"1日目", "2日目", "(新規)"}));
    EXPECT_EQ(MealNames(model, 0, 1), (TNames{"A", "B"}));
    EXPECT_EQ(MealNames(model, 1, 1), (TNames{"D2"}));
    EXPECT_EQ(model.Interview()->Name(), "山田");

    // A file that is not there changes nothing.
    EXPECT_THROW(model.OpenWork(loaded.File("missing.mls")), Exception);
    // The failed open must not have emptied the record before it found that there was nothing to
    // read.
    EXPECT_EQ(model.Menu().DayCount(), 2);
    EXPECT_EQ(model.Interview()->Name(), "山田");
}

// Modified is decided by what the record holds compared with its starting point, not by whether a
// command ran. Hence undoing a change by hand clears it, and a mere change of view does not set
// it.
TEST(MainModelModified, EveryChangeOfTheRecordAndNothingElse)
{
    // The command is run on a loaded model of its own, so no row inherits a change from another.
    struct Case { const char *why; std::function<void(TMainModel &)> command; bool modified; };
    // The rows that expect false come in two kinds. Some change the record and restore it, such as
    // a dish added and removed or a name typed and typed back; others move only a tab, a table or
    // a cursor.
    const Case cases[] = {
        {"a dish added", [](TMainModel &m) { m.AddDish(test::Dish("A").Code(1), 0); }, true},
        {"a day created on (新規)", [](TMainModel &m) { m.SelectDayTab(1); m.AddDish(test::Dish("A").Code(1), 0); }, true},
        {"a ratio typed", [](TMainModel &m) { FillTwoBreakfastsOneDinner(m); m.EditCell(2, 0, "0.5"); }, true},
        {"a dish removed", [](TMainModel &m) { m.Menu().AddDish(0, 1, test::Dish("A").Code(1)); m.RemoveDishAtRow(0); }, false},
        {"a day duplicated", [](TMainModel &m) { m.DuplicateCurrentDay(); }, true},
        {"the interview's name", [](TMainModel &m) { m.Interview()->SetName("山田"); }, true},
        {"the weight typed", [](TMainModel &m) { m.Interview()->SetWeightText("50"); }, true},
        {"the energy method", [](TMainModel &m) { m.Interview()->SetPage(CalcPageTee); }, true},
        {"an advice text", [](TMainModel &m) { m.Menu().SetAdvice(1, "野菜を増やしましょう。"); }, true},
        {"a METs activity", [](TMainModel &m) { m.METs().SetTitle(1, "散歩"); }, true},
        {"a name typed and typed back", [](TMainModel &m) { m.Interview()->SetName("x"); m.Interview()->SetName(""); }, false},
        {"only another day tab selected", [](TMainModel &m) { m.SelectDayTab(1); }, false},
        {"only the reference table shown", [](TMainModel &m) { m.Interview()->ShowReference(TReferenceTable::StressFactors); }, false},
        {"only the METs cursor moved", [](TMainModel &m) { m.METs().SetTitle(1, "散歩"); m.METs().DeleteRow(1); m.METs().SetCurrentRow(1); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TLoadedModel loaded;
        TMainModel &model = loaded.Model;
        // The mark has to be clear beforehand, or a true afterwards would prove nothing.
        EXPECT_FALSE(model.Session().Modified()) << "a new record";
        int told = 0;
        const TConnection listening = model.Session().OnRecordChanged([&] { ++told; });
        c.command(model);
        EXPECT_EQ(model.Session().Modified(), c.modified);
        // Notifications are demanded only where the record ends up changed. Rows that change it
        // and change it back may notify as well, so nothing is said about them.
        if (c.modified) {
            EXPECT_GT(told, 0) << "the window must hear of it to mark its title";
        }
    }
}

// Follows the change mark and the file name through saving, a refused open, a successful open and
// clearing.
TEST(MainModelModified, SaveAndOpenClearItAndNameTheFile)
{
    TLoadedModel loaded;
    TMainModel &model = loaded.Model;
    const std::string path = loaded.File("yamada.mls");
    model.AddDish(test::Dish("A").Code(1), 0);
    // The return value is the message for the user, with the full path, while the document title
    // further down shows the file name alone.
    EXPECT_EQ(model.Session().SaveWork(path), path + " に保存しました。");
    EXPECT_FALSE(model.Session().Modified());
    EXPECT_EQ(model.Session().WorkFileName(), path);
    EXPECT_EQ(model.Session().DocumentTitle(), "yamada.mls");

    // An unsaved change made after the save. It must outlast the refused open and be gone after
    // the successful one.
    model.Interview()->SetName("山田");
    EXPECT_TRUE(model.Session().Modified());
    // A refused open keeps the record, its file and its mark.
    WriteFileAtomic(loaded.File("junk.mls"), "\x81");
    EXPECT_THROW(model.OpenWork(loaded.File("junk.mls")), Exception);
    EXPECT_TRUE(model.Session().Modified());
    EXPECT_EQ(model.Session().WorkFileName(), path);

    EXPECT_TRUE(model.OpenWork(path).empty());
    EXPECT_FALSE(model.Session().Modified()) << "what was just read is what the file holds";
    // The file was written before the name was typed, so opening it brings back the empty name.
    EXPECT_EQ(model.Interview()->Name(), "");

    model.Interview()->SetName("山田");
    // Clearing also lets go of the file: without a path a later save has no old file to fall back
    // on, and the title becomes 無題.
    model.ClearWork();
    EXPECT_FALSE(model.Session().Modified()) << "a cleared record is a new one";
    EXPECT_EQ(model.Session().WorkFileName(), "");
    EXPECT_EQ(model.Session().DocumentTitle(), "無題");
    EXPECT_EQ(TRecordSession::SaveChangesQuestion(), "変更を保存しますか？");
}

// A restore has to do two things, put the files back as they were and bring the running model up
// to date with them.
TEST(MainModelWork, BackupAndRestoreOfTheDataFolder)
{
    TLoadedModel loaded;
    WriteFileAtomic(loaded.File("Comment.bin"), std::string(8, '\0'));   // the backup carries all seven
    const std::string archive = loaded.File("masters.mlb");
    EXPECT_EQ(loaded.Model.Masters().Backup(archive), "バックアップ完了しました。");
    const std::string cookMaster = loaded.File("CookMaster.txt");
    // The bytes are kept for the comparison at the end, which asks for the same file and not
    // merely for the same dishes.
    const std::string before = ReadFileBytes(cookMaster);
    // A dish master of its first dish only, as the run holds it when the restore starts.
    WriteFileAtomic(cookMaster, before.substr(0, before.find('\n') + 1));
    // Reads the shortened master into the model, so that the four dishes found after the restore
    // can only come from a reload.
    loaded.Model.Masters().Load(loaded.Folder.Path(), loaded.Folder.Path());
    ASSERT_EQ(loaded.Model.Masters().Cooks().size(), 1u);
    EXPECT_EQ(loaded.Model.Masters().Restore(archive), "リストア完了しました。\r\n復元したマスタを読み込み直しました。");
    EXPECT_EQ(ReadFileBytes(cookMaster), before);
    EXPECT_EQ(loaded.Model.Masters().Cooks().size(), 4u) << "the run goes on with the restored masters, no restart";
    EXPECT_THROW(loaded.Model.Masters().Restore(loaded.File("missing.mlb")), Exception);
}

// Only a row with a dish can be dragged; an empty row or one outside the grid yields no payload.
TEST(MainModelDrag, APayloadForEachKindOfRow)
{
    TMainModel model;
    FillTwoBreakfastsOneDinner(model);
    // Rows: A B _ | _ | C _
    struct Case { const char *why; int row; bool drag; int meal, slot; const char *name; };
    const Case cases[] = {
        {"the second breakfast", 1, true, 1, 1, "B"},
        {"the dinner dish", 4, true, 3, 0, "C"},
        {"breakfast's empty row", 2, false, 0, 0, nullptr},
        {"below the last row", 9, false, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<TDragCook> drag = model.GridDrag(c.row);
        // Asserted because the lines after the check for an empty payload read through it.
        ASSERT_EQ(drag.has_value(), c.drag);
        if (!drag)
            continue;
        EXPECT_EQ(drag->FSourceKind, TDragCook::FromGrid);
        EXPECT_EQ(drag->FMealKind, c.meal);
        EXPECT_EQ(drag->FIndex, c.slot);
        EXPECT_EQ(drag->FData->FCookName, c.name);
    }
    const TCookBean tree = test::Dish("T").Code(3);
    const TDragCook fromTree = TMainModel::TreeDrag(tree);
    EXPECT_EQ(fromTree.FSourceKind, TDragCook::FromTree);
    // The payload keeps the address of the dish and makes no copy, so the dish has to outlive the
    // drag.
    EXPECT_EQ(fromTree.FData, &tree);
}

// The menu as the window shows it: each dish as "day/meal name ×ratio", then the tabs.
std::vector<std::string> MenuState(const TMainModel &model)
{
    // Two states are equal only if dishes, their order, their ratios, the number of tabs and the
    // selected tab agree. Breakfast dish A of the first day gives "1/1 A ×1"; day numbers are
    // printed from 1, though the menu counts from 0.
    std::vector<std::string> lines;
    for (int day = 0; day < model.Menu().DayCount(); ++day)
        for (int meal = 1; meal <= 3; ++meal)
            for (const auto &dish : model.Menu().Day(day).GetMeal(meal))
                lines.push_back(std::to_string(day + 1) + "/" + std::to_string(meal) + " " + dish->FCookName + " ×" +
                                TMainModel::RatioText(*dish));
    lines.push_back("tabs " + std::to_string(model.DayTabCount()) + ", selected " + std::to_string(model.SelectedDayTab()));
    return lines;
}

// Every edit is held to the same cycle: told once, undone to the state before, redone to the state
// after. The selected tab is part of the state, so undo has to restore it too.
TEST(MainModelUndo, EveryMenuEditIsTakenBackAndDoneAgain)
{
    // Day 1: breakfast A, B and dinner C (rows A B _ | _ | C _); day 2: breakfast D.
    struct Case { const char *why; int tab; std::function<void(TMainModel &)> edit; };
    const Case cases[] = {
        {"料理削除", 0, [](TMainModel &m) { m.RemoveDishAtRow(1); }},
        {"一日クリア", 0, [](TMainModel &m) { m.ClearDay(); }},
        {"朝食クリア", 0, [](TMainModel &m) { m.ClearMeal(1); }},
        {"a ratio typed over", 0, [](TMainModel &m) { m.EditCell(2, 0, "0.5"); }},
        {"a name typed over", 0, [](TMainModel &m) { m.EditCell(1, 4, "焼き鮭 (半身)"); }},
        {"a dish dragged from breakfast to lunch", 0,
         [](TMainModel &m) {
             // Row 0 is dish A of breakfast and row 3 the only row of lunch, which is empty.
             TDragCook drag = *m.GridDrag(0);
             m.Drop(drag, 3);
         }},
        {"a dish of the tree dropped on (新規), which makes a day", 2,
         [](TMainModel &m) {
             // The dish is a local of the lambda because the payload points to it; it has to live
             // until the drop has returned.
             const TCookBean dish = test::Dish("E");
             TDragCook drag = TMainModel::TreeDrag(dish);
             m.Drop(drag, 0);
         }},
        {"a dish added with >", 0, [](TMainModel &m) { m.AddDish(test::Dish("F"), 3); }},
        {"この食事を複製 into day 2", 0, [](TMainModel &m) { m.CopyMealAtRow(0, 1); }},
        {"一日複製", 1, [](TMainModel &m) { m.DuplicateCurrentDay(); }},
        {"一日削除", 0, [](TMainModel &m) { m.RemoveCurrentDay(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMainModel model;
        FillTwoBreakfastsOneDinner(model);
        model.Menu().AddDay();
        model.Menu().AddDish(1, 1, test::Dish("D"));
        model.SelectDayTab(c.tab);
        // The setup above went straight to the menu, so the history is still empty and the edit
        // will be its first step.
        EXPECT_FALSE(model.CanUndo()) << "changes made around the commands are no steps";
        const std::vector<std::string> before = MenuState(model);
        // Notes at each notification whether undo was possible. One entry that is true proves two
        // things: there was a single call, and the step had been recorded before the listeners
        // heard of the change.
        std::vector<bool> undoable;   // what a listener could offer at each notification
        const TConnection listening = model.OnChanged([&] { undoable.push_back(model.CanUndo()); });
        c.edit(model);
        const std::vector<std::string> after = MenuState(model);
        // Without a difference the undo and redo checks below would pass for an edit that did
        // nothing.
        ASSERT_NE(after, before);
        EXPECT_EQ(undoable, std::vector<bool>{true}) << "told once, with the step to take back";
        ASSERT_TRUE(model.Undo());
        EXPECT_EQ(MenuState(model), before);
        EXPECT_FALSE(model.CanUndo());
        ASSERT_TRUE(model.Redo());
        EXPECT_EQ(MenuState(model), after);
        EXPECT_FALSE(model.CanRedo());
    }
}

// Replaces the menu by days of full meals holding exactly the record's dish limit.
void FillToTheDishLimit(TMainModel &model)
{
    TMenuDays days;
    // The loop header has no step; the count goes up in the body. With 100 dishes to a meal,
    // dishes 0 to 99 are breakfast, 100 to 199 lunch and 200 to 299 dinner, and dish 300 opens the
    // next day.
    for (int dishes = 0; dishes < MaxMenuDishes;) {
        if (dishes % (3 * MaxMealDishes) == 0)
            days.push_back(std::make_unique<TMenuBean>());
        days.back()->GetMeal(dishes / MaxMealDishes % 3 + 1).push_back(std::make_unique<TServCookBean>(test::Dish("M")));
        ++dishes;
    }
    model.Menu().ReplaceDays(std::move(days));
}

// Adding on (新規) takes two steps, a day and a dish. If the dish is refused, the day must not
// remain, and neither history, change mark nor listeners may show that anything was tried.
TEST(MainModelUndo, ADishRefusedOnTheNewTabLeavesTheRecordAsItWas)
{
    // Which limit the menu is filled to beforehand; No leaves it small, for the rows where the
    // name is what gets refused.
    enum class TFull { No, Dishes, Days };
    struct Case { const char *why; TFull full; std::string name; bool drop; };
    const std::string tooLong(2048, 'x');
    const Case cases[] = {
        {"added at the dish limit", TFull::Dishes, "A", false},
        {"dropped at the dish limit", TFull::Dishes, "A", true},
        {"added at the day limit", TFull::Days, "A", false},
        {"added with a name no save file holds", TFull::No, tooLong, false},
        {"dropped with a name no save file holds", TFull::No, tooLong, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TLoadedModel loaded;
        TMainModel &model = loaded.Model;
        FillTwoBreakfastsOneDinner(model);
        if (c.full == TFull::Dishes)
            FillToTheDishLimit(model);
        // The condition on the case keeps this loop from running in the other rows.
        while (c.full == TFull::Days && model.Menu().DayCount() < MaxMenuDays)
            model.Menu().AddDay();
        // Saving clears the change mark and the undo history that the setup may have left, so
        // whatever shows below comes from the refused command.
        model.SaveWork(loaded.File("full.mls"));
        // The last tab is (新規), however many days the setup made.
        model.SelectDayTab(model.DayTabCount() - 1);
        const std::vector<std::string> before = MenuState(model);
        int told = 0;
        const TConnection listening = model.Session().OnRecordChanged([&] { ++told; });

        const TCookBean dish = test::Dish(c.name);
        if (c.drop) {
            TDragCook drag = TMainModel::TreeDrag(dish);
            EXPECT_THROW(model.Drop(drag, 0), Exception);
        } else {
            EXPECT_THROW(model.AddDish(dish, 0), Exception);
        }
        EXPECT_EQ(MenuState(model), before) << "no empty day left behind, still on (新規)";
        EXPECT_FALSE(model.CanUndo()) << "nothing to take back";
        EXPECT_FALSE(model.Session().Modified()) << "the title gets no mark";
        EXPECT_EQ(told, 0);
    }
}

// A move leaves the number of dishes in the record unchanged, so the record's limit must not stop
// it. The limit of a single meal does, unless the dish already belongs to that meal.
TEST(MainModelDrop, AMoveAtTheRecordsLimitsIsNoAddition)
{
    // The last day of a menu at the dish limit holds a full breakfast and lunch, dinner empty.
    struct Case { const char *why; int toRow; int breakfast, lunch, dinner; bool refused; };
    // Breakfast's dishes are rows 0 to 99 and its empty row is 100. Lunch takes 101 to 200 with
    // 201 empty, which leaves row 202, 2 * 100 + 2, for the empty dinner.
    const Case cases[] = {
        {"breakfast's first dish to the end of its own full meal", MaxMealDishes, 100, 100, 0, false},
        {"to dinner, though the record holds all the dishes it may", 2 * MaxMealDishes + 2, 99, 100, 1, false},
        {"into lunch, another meal that is full", MaxMealDishes + 1, 100, 100, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMainModel model;
        FillToTheDishLimit(model);
        model.SelectDayTab(model.Menu().DayCount() - 1);
        TDragCook drag = *model.GridDrag(0);
        // Keeps the address, so that the check at the end can tell the moved object from a copy
        // with the same name.
        const TServCookBean *moved = model.MenuItemAtRow(0);
        if (c.refused) {
            EXPECT_THROW(model.Drop(drag, c.toRow), Exception);
            // A refused move must not leave a step behind, and the sizes below show that the dish
            // is still in breakfast.
            EXPECT_FALSE(model.CanUndo());
        } else {
            EXPECT_TRUE(model.Drop(drag, c.toRow));
        }
        const TMenuBean &day = model.Menu().Day(model.Menu().DayCount() - 1);
        EXPECT_EQ(day.GetMeal(1).size(), static_cast<std::size_t>(c.breakfast));
        EXPECT_EQ(day.GetMeal(2).size(), static_cast<std::size_t>(c.lunch));
        EXPECT_EQ(day.GetMeal(3).size(), static_cast<std::size_t>(c.dinner));
        if (!c.refused) {
            // Where dinner holds something the dish went there; otherwise it went to the end of
            // breakfast.
            EXPECT_EQ(day.GetMeal(c.dinner > 0 ? 3 : 1).back().get(), moved) << "the dish itself moved";
        }
    }

    // The last dish of a meal dropped on its own meal stays where it is: no step to take back.
    TMainModel model;
    FillTwoBreakfastsOneDinner(model);
    // Row 1 is B, the last breakfast dish, and row 2 is the empty row below it. The drop counts as
    // accepted although the order stays the same.
    TDragCook last = *model.GridDrag(1);
    EXPECT_TRUE(model.Drop(last, 2));
    EXPECT_EQ(MealNames(model, 0, 1), (TNames{"A", "B"}));
    EXPECT_FALSE(model.CanUndo());
}

// Covers the history as a whole: the order of steps, the loss of redo after a new edit, the upper
// limit, and the commands that empty it.
TEST(MainModelUndo, StepsGoBackInOrderAndANewHistoryStartsWithTheRecord)
{
    TLoadedModel loaded;
    TMainModel &model = loaded.Model;
    FillTwoBreakfastsOneDinner(model);
    const std::vector<std::string> start = MenuState(model);
    model.RemoveDishAtRow(0);
    const std::vector<std::string> afterRemove = MenuState(model);
    // A is gone, so row 0 is now B, and it is B's ratio that is set to 2.
    model.EditCell(2, 0, "2");
    EXPECT_FALSE(model.EditCell(2, 0, "abc"));
    model.Undo();
    EXPECT_EQ(MenuState(model), afterRemove) << "a text that is no number was no step";
    model.Undo();
    EXPECT_EQ(MenuState(model), start);
    // With nothing left to take back, undo answers false and changes nothing; the counting loop
    // further down relies on that to end.
    EXPECT_FALSE(model.Undo());
    // Brings back the removal but leaves the ratio edit still to be redone, which gives the next
    // edit something to discard.
    model.Redo();
    model.ClearMeal(3);
    EXPECT_FALSE(model.CanRedo()) << "a new edit ends what could be redone";

    // Breakfast and dinner in turn: one meal holds no more than a hundred dishes.
    for (int i = 0; i < TMainModel::MaxUndoSteps + 5; ++i)
        model.AddDish(test::Dish("N"), i % 2 == 0 ? 0 : model.RowCount() - 1);
    // Five more dishes are added than the history holds, so the oldest steps have to fall out, and
    // exactly MaxUndoSteps can be taken back.
    int steps = 0;
    while (model.Undo())
        ++steps;
    EXPECT_EQ(steps, TMainModel::MaxUndoSteps);

    struct Case { const char *why; std::function<void(TMainModel &)> command; };
    const std::string path = loaded.File("undo.mls");
    // The order of the rows matters: saving writes the file that the next row opens.
    const Case cases[] = {
        {"saving", [&](TMainModel &m) { m.SaveWork(path); }},
        {"opening", [&](TMainModel &m) { m.OpenWork(path); }},
        {"クリア", [](TMainModel &m) { m.ClearWork(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Two additions and one undo leave a step in either direction, so the command has both to
        // clear.
        model.AddDish(test::Dish("X"), 0);
        model.AddDish(test::Dish("Y"), 0);
        model.Undo();
        ASSERT_TRUE(model.CanUndo() && model.CanRedo());
        c.command(model);
        EXPECT_FALSE(model.CanUndo());
        EXPECT_FALSE(model.CanRedo());
    }
}

} // namespace
} // namespace mirume
