// The breakdown window's texts and choice without the window, and the result screen's way to
// it: the side each target is meant from, the dish lines with day, meal and share, the cut list,
// an empty day, and the dish handed on to the main window.

// own
#include "diagnosis/breakdownmodel.h"
#include "diagnosis/resultmodel.h"

// lower layers
#include "core/exceptions.h"
#include "model/cookbean.h"
#include "testsupport/dishes.h"
#include "testsupport/tempfolder.h"

// std
#include <gtest/gtest.h>

using namespace mirume;

namespace {

// These numbers count from 1. Targets() subtracts 1 to index its array, while IndexOf and the Case
// rows use them as they are.
constexpr int Salt = 14;
constexpr int VitaminC = 11;
constexpr int Protein = 2;
constexpr int Fat = 3;
constexpr int Cholesterol = 12;

// A dish whose other nutrients follow its salt, so that every column orders the dishes alike.
TCookBean SaltyDish(const std::string &name, double salt, int sideServings = 0)
{
    // The factors fix the expected texts below. Dishes with 9 g of salt in all bring 90 mg of
    // vitamin C, 18 g of protein, 27 g of fat and 900 kcal (nutrient 1). Cholesterol is never set,
    // so it reads 0 mg.
    return test::Dish(name)
        .Nutrient(Salt, salt)
        .Nutrient(VitaminC, salt * 10)
        .Nutrient(Protein, salt * 2)
        .Nutrient(1, salt * 100)
        .Nutrient(Fat, salt * 3)
        .Sv(2, sideServings);
}

// Finds an item by its kind and number, so the tests don't depend on the order of Items(). Group
// and nutrient numbers overlap (2 is both 副菜 and protein), hence the flag. A missing item throws
// instead of giving an index that a later call would misuse.
int IndexOf(const TBreakdownModel &model, bool group, int index)
{
    for (std::size_t i = 0; i < model.Items().size(); ++i)
        if (model.Items()[i].Group == group && model.Items()[i].Index == index)
            return static_cast<int>(i);
    throw std::runtime_error("no such item");
}

struct TFixture
{
    test::TTempFolder Folder;
    TMenuModel Menu;
    TYearsOldServList Servs;   // none: the master's built-in targets 6, 5, 4, 2, 2
    TSettings Settings;

    // Builds the result model on demand, so that each test can fill Menu or Servs first. Keep the
    // fixture alive as long as the model.
    TResultModel Model(std::array<std::optional<double>, NutritionCount> targets)
    {
        return TResultModel({Menu, Servs, 2000, Settings, Folder / "mirume.ini", Folder.Path(), targets});
    }
};

std::array<std::optional<double>, NutritionCount> Targets()
{
    // The braces leave every entry empty, which means no target was typed. Protein stays that way,
    // while cholesterol gets an explicit 0; both must show なし.
    std::array<std::optional<double>, NutritionCount> targets{};
    targets[Salt - 1] = 7.5;
    targets[VitaminC - 1] = 100;
    targets[Fat - 1] = 25;
    targets[Cholesterol - 1] = 0;
    return targets;
}

} // namespace

TEST(BreakdownModel, ItemAndDishLinesSayWhatTheFiguresMean)
{
    TFixture f;
    // AddDish takes the day from 0 and the meal from 1, so day 0 with meal 2 is shown as 1日目 昼食.
    // With a single day, the 合計 tab's average equals that day's sum.
    f.Menu.AddDish(0, 1, SaltyDish("みそ汁", 1.5, 1));
    f.Menu.AddDish(0, 2, SaltyDish("ラーメン", 6.0));
    f.Menu.AddDish(0, 3, SaltyDish("漬物", 1.5));
    TResultModel result = f.Model(Targets());
    result.Open();
    const TBreakdownModel model = result.Breakdown();
    EXPECT_EQ(model.Title(), "内訳 － 合計");
    EXPECT_FALSE(model.NoDishes());

    struct Case { const char *why; bool group; int index; std::vector<std::string> texts; };
    const Case cases[] = {
        {"salt is meant to stay below its target (目標量「未満」); 9 g is over", false, Salt,
         {"食塩相当量", "", "9.0 g", "7.5 g 未満", "", "過剰"}},
        {"vitamin C may exceed its target; 90 mg is short", false, VitaminC,
         {"ビタミンC", "", "90 mg", "100 mg 以上", "", "不足"}},
        {"a nutrient without a typed target gets no mark; protein shows its energy share", false, Protein,
         {"たんぱく質", "", "18.0 g (8.0%E)", "なし", "", ""}},
        {"fat is judged by its share of the energy eaten: 27 g of 900 kcal", false, Fat,
         {"脂質", "", "27.0 g (27.0%E)", "20～30%E", "", ""}},
        {"a target of 0 means none", false, Cholesterol, {"コレステロール", "", "0 mg", "なし", "", ""}},
        {"a group is right at its target or one below; 1 of 5 is short", true, 2,
         {"副菜", "", "1 SV", "4～5 SV", "", "不足"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(model.ItemTexts(IndexOf(model, c.group, c.index)), c.texts);
    }

    const int salt = IndexOf(model, false, Salt);
    ASSERT_EQ(model.ShownContributorCount(salt), 3);
    // Contributors are ordered by share, largest first: 6.0 of 9.0 g is 66.7%. The two 1.5 g
    // dishes tie, so breakfast's みそ汁 comes before dinner's 漬物.
    EXPECT_EQ(model.ContributorTexts(salt, 0), (std::vector<std::string>{"ラーメン", "1日目 昼食", "6.0 g", "", "66.7%", ""}));
    EXPECT_EQ(model.ContributorTexts(salt, 1)[0], "みそ汁") << "equal shares keep menu order";
    EXPECT_EQ(model.ContributorTexts(salt, 2)[1], "1日目 夕食");
    EXPECT_TRUE(model.RestText(salt).empty());
    // Three contributors have indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(model.ContributorTexts(salt, 3), ERangeError);
    EXPECT_THROW(model.ItemTexts(-1), ERangeError);
}

TEST(BreakdownModel, ALongListIsCutAndTheRestSummedUp)
{
    TFixture f;
    for (int k = 0; k < TBreakdownModel::MaxContributorsShown + 2; ++k)
        f.Menu.AddDish(0, 1, SaltyDish("漬物" + std::to_string(k), 1.0));
    TResultModel result = f.Model(Targets());
    result.Open();
    const TBreakdownModel model = result.Breakdown();
    const int salt = IndexOf(model, false, Salt);
    EXPECT_EQ(model.ShownContributorCount(salt), TBreakdownModel::MaxContributorsShown);
    // The two dishes cut off hold 2 of 12 equal shares, which is 16.7%. The expected text
    // therefore depends on MaxContributorsShown being 10 and must change with it.
    EXPECT_EQ(model.RestText(salt), "ほか 2 品 (16.7%)");
}

TEST(BreakdownModel, AnEmptyDayShowsAnEmptyBreakdownAndTheChoiceReachesTheResultScreen)
{
    TFixture f;
    f.Menu.AddDish(0, 3, SaltyDish("焼き鮭", 0.7));
    f.Menu.AddDish(0, 3, SaltyDish("漬物", 1.5));
    f.Menu.AddDay();
    TResultModel result = f.Model(Targets());
    result.Open();
    // Breakdown() describes the tab that is current when it is called, so the tab has to be
    // selected first. Tab 2 is the day added without dishes.
    result.SelectTab(2);
    const TBreakdownModel empty = result.Breakdown();
    EXPECT_EQ(empty.Title(), "内訳 － 2日目");
    EXPECT_TRUE(empty.NoDishes()) << "the day has no dishes, which is no error";

    result.SelectTab(1);
    TBreakdownModel day = result.Breakdown();
    EXPECT_FALSE(day.Chosen());
    const int salt = IndexOf(day, false, Salt);
    // The index counts contributors by share, not menu slots. 漬物 with 1.5 g is contributor 0 and
    // 焼き鮭 with 0.7 g is contributor 1, although 焼き鮭 was added first and sits in slot 0.
    day.Choose(salt, 1);
    ASSERT_TRUE(day.Chosen());
    EXPECT_EQ(day.Chosen()->Name, "焼き鮭");
    // The chosen dish counts its day from 1, whereas AddDish was given day 0.
    EXPECT_EQ(day.Chosen()->Day, 1);
    EXPECT_EQ(day.Chosen()->MealKind, 3);
    EXPECT_EQ(day.Chosen()->Slot, 0);
    EXPECT_THROW(day.Choose(salt, 2), ERangeError);
    EXPECT_EQ(day.Chosen()->Name, "焼き鮭") << "a refused choice keeps the last one";

    // Choosing in the breakdown does not touch the result screen. The dish arrives there only when
    // it is handed over through SelectDishOnClose.
    EXPECT_FALSE(result.DishToSelect());
    result.SelectDishOnClose(*day.Chosen());
    ASSERT_TRUE(result.DishToSelect());
    EXPECT_EQ(result.DishToSelect()->Slot, 0);
}

TEST(BreakdownModel, NoBreakdownOfATabThatCouldNotBeEvaluated)
{
    TFixture f;
    // An empty list falls back to the built-in targets, but a row that exists is used even when
    // its targets are 0. Open() then throws, and Breakdown() has no evaluation to work from.
    f.Servs.push_back(std::make_unique<TYearsOldServBean>());   // all targets 0: no evaluation
    TResultModel result = f.Model(Targets());
    EXPECT_THROW(result.Open(), Exception);
    EXPECT_THROW(result.Breakdown(), Exception);
}
