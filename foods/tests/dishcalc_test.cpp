// foods/tests/dishcalc_test.cpp — dishes computed from recipes against figures worked out by
// hand from the table's cells, the guide's servings per group, and the recipe master file.

// own
#include "foods/dishcalc.h"
#include "foods/foodtable.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "model/cookbean.h"
#include "model/masterbackup.h"
#include "testsupport/tempfolder.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

const TFoodTable &Table()
{
    static const auto table = TFoodTable::Load(SHIPPED_FOOD_TABLE);
    return *table;
}

TRecipe Recipe(std::vector<TRecipeLine> lines, int serves = 1)
{
    TRecipe recipe;
    recipe.FServes = serves;
    recipe.FLines = std::move(lines);
    return recipe;
}

std::vector<std::string> Texts(const std::array<Currency, NutritionCount> &values)
{
    std::vector<std::string> texts;
    for (Currency v : values)
        texts.push_back(ShortestDecimal(v));
    return texts;
}
std::vector<std::string> Texts(const std::array<Currency, SvCount> &values)
{
    std::vector<std::string> texts;
    for (Currency v : values)
        texts.push_back(ShortestDecimal(v));
    return texts;
}

TEST(DishCalc, NutrientsPerServingAreTheSumsRoundedHalfUpToTheTablesDecimals)
{
    struct Case { const char *why; TRecipe recipe; std::vector<std::string> nutrients; };
    // Rice 01088 per 100 g: 156 kcal, 2.5 protein, 0.3 fat, 37.1 carbohydrate, K 29, Ca 3, Fe 0.1,
    // A (0), B1 0.02, B2 0.01, C (0), chol (0), fibre 1.5, salt 0. At 150 g: 234, 3.75, 0.45,
    // 55.65, 43.5, 4.5, 0.15, 0, 0.03, 0.015, 0, 0, 2.25, 0 — every half rounds up.
    const std::vector<std::string> rice150 = {"234", "3.8", "0.5", "55.7", "44", "5", "0.2", "0", "0.03", "0.02", "0", "0", "2.3", "0"};
    // カレーライス: rice 200, pork もも 11130 60, onion 06153 80, carrot 06212 40, potato 02017 30,
    // roux 17051 20, oil 14006 5. Energy 312 + 102.6 + 26.4 + 14 + 17.7 + 94.8 + 44.3 = 611.8;
    // protein 5 + 12.3 + 0.8 + 0.28 + 0.54 + 1.3 + 0 = 20.22; salt 0.06 + 0.04 + 2.12 = 2.22;
    // vitamin A 2.4 + 288 + 1.2 = 291.6; B1 0.04 + 0.54 + 0.032 + 0.028 + 0.027 + 0.018 = 0.685.
    const std::vector<TRecipeLine> curry = {{"01088", 200, true}, {"11130", 60, true}, {"06153", 80, true}, {"06212", 40, true},
                                            {"02017", 30, true}, {"17051", 20, false}, {"14006", 5, false}};
    const Case cases[] = {
        {"one serving of rice", Recipe({{"01088", 150, true}}), rice150},
        {"four servings cooked together are a quarter each", Recipe({{"01088", 600, true}}, 4), rice150},
        {"a composite dish", Recipe(curry),
         {"612", "20.2", "18.7", "98.9", "695", "52", "1.8", "292", "0.69", "0.2", "17", "45", "9.3", "2.2"}},
        {"grams with decimals", Recipe({{"17012", Currency::FromRaw(5000), false}}),   // 0.5 g salt: 99.5 → 0.4975
         {"0", "0", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0.5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TDishFigures figures = ComputeDish(c.recipe, Table());
        EXPECT_EQ(Texts(figures.FNutritions), c.nutrients);
        EXPECT_TRUE(figures.FUnknownFoods.empty());
    }
}

TEST(DishCalc, AFoodWithoutAFigureMarksThatNutrientIncompleteAndAnUnknownFoodIsNamed)
{
    // 本みりん 16025 has "-" for cholesterol (12) and fibre (13).
    const TDishFigures figures = ComputeDish(Recipe({{"01088", 100, true}, {"16025", 10, false}, {"99999", 10, true}}), Table());
    for (int n = 1; n <= NutritionCount; ++n)
        EXPECT_EQ(figures.Incomplete(n), n == 12 || n == 13) << NutritionName(n);
    EXPECT_EQ(figures.FMissing[12], std::vector<std::string>{"16025"});
    EXPECT_EQ(figures.FUnknownFoods, std::vector<std::string>{"99999"});
    EXPECT_EQ(ShortestDecimal(figures.FNutritions[12]), "1.5") << "the rice's fibre still counts";
}

TEST(DishCalc, ServingsFollowTheGuidesRulesPerGroupFromTheMainIngredientsOnly)
{
    struct Case { const char *why; TRecipe recipe; std::vector<std::string> oneDecimal, suggested; };
    const std::vector<TRecipeLine> curry = {{"01088", 200, true}, {"11130", 60, true}, {"06153", 80, true}, {"06212", 40, true},
                                            {"02017", 30, true}, {"17051", 20, false}, {"14006", 5, false}};
    const Case cases[] = {
        // carbohydrate 55.65 / 40 = 1.39
        {"rice", Recipe({{"01088", 150, true}}), {"1.4", "0", "0", "0", "0"}, {"1.5", "0", "0", "0", "0"}},
        // 主食 74.2 / 40 = 1.855; 主菜 12.3 / 6 = 2.05; 副菜 150 / 70 = 2.14; roux and oil not counted
        {"カレーライス splits into its groups", Recipe(curry), {"1.9", "2.1", "2.1", "0", "0"}, {"2", "2", "2", "0", "0"}},
        // A boxed meal sums each group before dividing: cabbage 30, broccoli 20, carrot 20 are
        // 70 g = 1 副菜, though each alone would be dropped or rounded on its own; cod 10205 80 g
        // is 14.08 g protein = 2.35 主菜; the coating flour is not a main ingredient.
        {"a boxed meal", Recipe({{"01088", 180, true}, {"10205", 80, true}, {"01015", 10, false}, {"06061", 30, true},
                                 {"06263", 20, true}, {"06212", 20, true}}),
         {"1.7", "1", "2.3", "0", "0"}, {"1.5", "1", "2.5", "0", "0"}},
        // yogurt 13025 100 g: Ca 120 / 100; cream 13014 has calcium but is a fat
        {"yogurt counts and cream does not", Recipe({{"13025", 100, true}, {"13014", 50, true}}),
         {"0", "0", "0", "1.2", "0"}, {"0", "0", "0", "1", "0"}},
        // 200 g of 100 % apple juice counts as 100 g of fruit
        {"100 % juice at half weight", Recipe({{"07149", 200, true}}), {"0", "0", "0", "0", "1"}, {"0", "0", "0", "0", "1"}},
        {"a main food marked as not main counts nothing", Recipe({{"01088", 150, false}}), {"0", "0", "0", "0", "0"}, {"0", "0", "0", "0", "0"}},
        // 0.75 of a serving is nearer 1 than 0.5 (a tie rounds up): 52.5 g of vegetables
        {"a quarter rounds up to the next half", Recipe({{"06061", Currency::FromRaw(525000), true}}),
         {"0", "0.8", "0", "0", "0"}, {"0", "1", "0", "0", "0"}},
        {"per serving when the recipe makes two", Recipe({{"06061", 140, true}}, 2), {"0", "1", "0", "0", "0"}, {"0", "1", "0", "0", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TDishFigures figures = ComputeDish(c.recipe, Table());
        EXPECT_EQ(Texts(figures.FSvOneDecimal), c.oneDecimal);
        EXPECT_EQ(Texts(figures.FSvSuggested), c.suggested);
    }
}

TEST(DishCalc, StoredFiguresAreComparedWithTheRecipeAndTakenOverOnRequest)
{
    const TDishFigures figures = ComputeDish(Recipe({{"01088", 150, true}}), Table());
    TCookBean dish;
    dish.FCookCd = 1;
    TakeOverFigures(dish, figures, false);
    TRecipeDifference difference = CompareWithRecipe(dish, figures);
    EXPECT_TRUE(difference.FNutritions.empty());
    EXPECT_EQ(difference.FSvs, std::vector<int>{1}) << "servings are not taken over with the nutrients";
    TakeOverFigures(dish, figures, true);
    EXPECT_FALSE(CompareWithRecipe(dish, figures).Any());
    dish.SetNutrition(14, Currency::FromRaw(1000));
    EXPECT_EQ(CompareWithRecipe(dish, figures).FNutritions, std::vector<int>{14});
}

TEST(RecipeMaster, RecipesAreSavedAsCp932TextAndReadBackWhole)
{
    TRecipeMaster master;
    master[1001] = TRecipe{"ごはん", 1, "", {{"01088", 150, true}}};
    master[2005] = TRecipe{"さけのむにえる", 4, "油はオリーブ油の代わりに調合油", {{"10134", 320, true}, {"01015", Currency::FromRaw(125000), false}}};
    master[3000] = TRecipe{"ぎゅうどん", 1, "", {}};   // a reading alone, for a dish without a recipe
    master[4000] = TRecipe{};                          // nothing to keep: left out
    const test::TTempFolder dir;
    const std::string path = dir / "RecipeMaster.txt";
    SaveRecipeMaster(path, master);
    const TRecipeMaster read = LoadRecipeMaster(path);
    master.erase(4000);
    EXPECT_EQ(read, master);
    EXPECT_NE(test::ReadBytes(path).find("\t01015\t12.5\t0\r\n"), std::string::npos);
    EXPECT_TRUE(LoadRecipeMaster(dir / "none.txt").empty()) << "a data folder from before recipes";

    // The recipes travel with the master backup: restored into another folder, read back whole.
    for (const std::string &name : BackupFileNames())
        if (name != RecipeMasterFileName)
            test::WriteBytes(dir / name, "");
    BackupMasters(dir.Path(), dir / "masters.mlb");
    const test::TTempFolder other;
    RestoreMasters(dir / "masters.mlb", other.Path());
    EXPECT_EQ(LoadRecipeMaster(other / RecipeMasterFileName), master);

    master[5000] = TRecipe{"よみ\tタブ", 1, "", {}};
    EXPECT_THROW(SaveRecipeMaster(path, master), Exception);
    EXPECT_EQ(LoadRecipeMaster(path).size(), 3u) << "a refused save leaves the file";

    struct Bad { const char *why; const char *text; };
    const Bad bads[] = {
        {"a food before any dish", "\t01088\t100\t1\r\n"},
        {"grams that are no number", "1\tx\t1\r\n\t01088\tたくさん\t1\r\n"},
        {"zero grams", "1\tx\t1\r\n\t01088\t0\t1\r\n"},
        {"a main flag other than 1 or 0", "1\tx\t1\r\n\t01088\t10\tyes\r\n"},
        {"a short food number", "1\tx\t1\r\n\t1088\t10\t1\r\n"},
        {"no servings", "1\tx\t0\r\n"},
        {"a code given twice", "1\tx\t1\r\n1\ty\t1\r\n"},
        {"a code that is no number", "a\tx\t1\r\n"},
    };
    for (const Bad &b : bads) {
        SCOPED_TRACE(b.why);
        EXPECT_THROW(ParseRecipeMaster(b.text), Exception);
    }
}

TEST(RecipeMaster, GramsAreReadAsTheUserTypesThem)
{
    struct Case { const char *text; std::optional<std::int64_t> raw; };
    const Case cases[] = {{"150", 1500000}, {"12.5", 125000}, {"１２．５", 125000}, {"0.0001", 1},
                          {"0", std::nullopt}, {"-5", std::nullopt}, {"1.00001", std::nullopt}, {"", std::nullopt},
                          {"1e3", std::nullopt}, {"100001", std::nullopt}, {"1.2.3", std::nullopt}};
    for (const Case &c : cases) {
        const auto grams = ParseGrams(c.text);
        EXPECT_EQ(grams ? std::optional<std::int64_t>(grams->Raw()) : std::nullopt, c.raw) << c.text;
    }
}

} // namespace
} // namespace mirume
