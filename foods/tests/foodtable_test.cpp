// foods/tests/foodtable_test.cpp — the cell texts of the table, reading it, and how its foods
// count for the food balance guide.

// own
#include "foods/foodtable.h"

// lower layers
#include "core/exceptions.h"

// std
#include <gtest/gtest.h>
#include <map>

namespace mirume {
namespace {

// Each text is parsed once and checked for kind, stored value and printed form. The kind carries
// the mark: Tr, (Tr), (0), - and * all store 0, so only the kind lets each print as itself again.
TEST(FoodCell, TheTablesOwnTextsReadAsFiguresAndKinds)
{
    // Values are whole hundredths, so 12.3 is 1230 and 0.02 is 2. The last field is the text at
    // one decimal, where 2 hundredths round down to 0.0. The dagger is not kept: 14.0† becomes a
    // plain Number.
    struct Case { const char *why; const char *text; TCellKind kind; std::int64_t hundredths; const char *shownAt1; };
    const Case cases[] = {
        {"a plain figure",                      "12.3",   TCellKind::Number,         1230, "12.3"},
        {"a whole figure",                      "156",    TCellKind::Number,         15600, "156.0"},
        {"two decimals",                        "0.02",   TCellKind::Number,         2, "0.0"},
        {"an estimate keeps its parentheses",   "(12.3)", TCellKind::Estimate,       1230, "(12.3)"},
        {"a trace counts as 0",                 "Tr",     TCellKind::Trace,          0, "Tr"},
        {"an estimated trace counts as 0",      "(Tr)",   TCellKind::EstimatedTrace, 0, "(Tr)"},
        {"an estimated zero counts as 0",       "(0)",    TCellKind::EstimatedZero,  0, "(0)"},
        {"not determined is no figure",         "-",      TCellKind::NotDetermined,  0, "-"},
        {"a figure by the prescribed method",   "14.0†",  TCellKind::Number,         1400, "14.0"},
        {"a figure in another chapter",         "*",      TCellKind::Elsewhere,      0, "*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TFoodCell cell = ParseFoodCell(c.text);
        EXPECT_EQ(cell.FKind, c.kind);
        EXPECT_EQ(cell.FHundredths, c.hundredths);
        EXPECT_EQ(FormatFoodCell(cell, 1), c.shownAt1);
    }
    // 5 hundredths lie exactly halfway between 0.0 and 0.1. Integer storage keeps such a tie
    // exact, where a binary fraction for 0.05 could fall on either side.
    EXPECT_EQ(FormatFoodCell(ParseFoodCell("0.05"), 1), "0.1") << "rounded half up, as the table rounds";
    EXPECT_EQ(FormatFoodCell(ParseFoodCell("(1.25)"), 1), "(1.3)");
    EXPECT_EQ(FormatFoodCell(ParseFoodCell("7"), 2), "7.00");
    // Per the grams typed: 150 g of a 37.1 figure is 55.65 → 55.7; an estimate stays one.
    EXPECT_EQ(FormatScaledFoodCell(ParseFoodCell("37.1"), 1500000, 1), "55.7");
    // The second argument counts ten-thousandths of a gram, so 1500000 is 150 g and 125000 is 12.5
    // g, against figures per 100 g. Here 12.4 × 1.5 = 18.6, and the parentheses stay.
    EXPECT_EQ(FormatScaledFoodCell(ParseFoodCell("(12.4)"), 1500000, 1), "(18.6)");
    EXPECT_EQ(FormatScaledFoodCell(ParseFoodCell("0.02"), 1500000, 2), "0.03");
    // A trace has no amount to multiply, so its text is the same for every weight.
    EXPECT_EQ(FormatScaledFoodCell(ParseFoodCell("Tr"), 1500000, 1), "Tr");
    EXPECT_EQ(FormatScaledFoodCell(ParseFoodCell("156"), 125000, 0), "20") << "12.5 g: 19.5 rounds up";
    // Parsing takes the whole text or throws: an empty cell is not read as 0, a third decimal
    // would not fit in hundredths, and the blank after Tr is not trimmed.
    for (const char *bad : {"", "abc", "1.234", "(", "()", "1.", "-1", "1,000", "Tr "})
        EXPECT_THROW(ParseFoodCell(bad), EConvertError) << bad;
}

// The refusal cases below edit this text by searching for 16025, 04032 and 43.2, so the first
// match of each must stay in the cell meant. The first food ends in CR LF and the second in LF,
// and the second has an empty remark, which is allowed.
constexpr const char *SmallTable =
    "# 出典のような注記\n"
    "GROUP\tFOOD_NO\tINDEX_NO\tNAME\tREFUSE\tENERC_KCAL\tPROT-\tFAT-\tCHOCDF-\tFIB-\tK\tCA\tFE\tVITA_RAE\tTHIA\tRIBF\tVITC\tCHOLE\tNACL_EQ\tREMARK\n"
    "16\t16025\t2230\t（混成酒類）　みりん　本みりん\t0\t241\t0.3\tTr\t43.2\t-\t7\t2\t0\t(0)\tTr\t0\t0\t-\t0\t備考 / 2行め\r\n"
    "04\t04032\t0374\tだいず　［豆腐・油揚げ類］　木綿豆腐\t0\t73\t7.0\t4.9\t1.5\t1.1\t110\t93\t1.5\t0\t0.09\t0.04\t0\t0\t0\t\n";

TEST(FoodTable, ReadsEveryColumnAndReadingAndRefusesWhatTheTableNeverWrites)
{
    // The second text gives one food number and reading per line. Mirin has none here and the
    // table still loads; only a reading without its food is refused.
    const auto table = TFoodTable::Parse(SmallTable, "04032\tもめんどうふ\n", "small");
    ASSERT_EQ(table->Foods().size(), 2u);
    // The note is kept without its leading # and blank.
    EXPECT_EQ(table->Notes(), std::vector<std::string>{"出典のような注記"});
    const TFood *mirin = table->Find("16025");
    ASSERT_NE(mirin, nullptr);
    EXPECT_EQ(mirin->FGroup, 16);
    EXPECT_EQ(mirin->FNutritions[0].FHundredths, 24100);                 // energy
    // FNutritions follows the nutrient numbers, not the column order: FIB- is the fifth nutrient
    // column of the header but sits at index 12.
    EXPECT_EQ(mirin->FNutritions[12].FKind, TCellKind::NotDetermined);   // fibre, nutrient 13
    EXPECT_EQ(table->CellText(*mirin, table->Columns().size() - 1), "備考 / 2行め") << "CR LF ends read too";
    EXPECT_EQ(table->Find("04032")->FReading, "もめんどうふ");
    // The serving group is already set on the parsed food: group 4 with a だいず name gives 3.
    EXPECT_EQ(table->Find("04032")->FServing.FSvIndex, 3);
    // An unknown number gives a null pointer, not an exception.
    EXPECT_EQ(table->Find("99999"), nullptr);

    // Starting at GROUP drops the note, so the short-row case can cut at the first line break and
    // keep just the header row.
    const std::string header = std::string(SmallTable).substr(std::string(SmallTable).find("GROUP"));
    struct Bad { const char *why; std::string text; std::string readings; };
    const Bad bads[] = {
        {"no header row", "16\t16025\n", ""},
        {"a missing nutrient column", "GROUP\tFOOD_NO\tINDEX_NO\tNAME\tREFUSE\tK\n", ""},
        {"a short row", header.substr(0, header.find('\n') + 1) + "16\t16026\t1\tx\t0\n", ""},
        {"a food number of four digits", std::string(SmallTable).replace(std::string(SmallTable).find("16025"), 5, "1602"), ""},
        {"a figure the table never writes", std::string(SmallTable).replace(std::string(SmallTable).find("43.2"), 4, "4x.2"), ""},
        {"the same food twice", std::string(SmallTable).replace(std::string(SmallTable).find("04032"), 5, "16025"), ""},
        {"a reading of a food not in the table", SmallTable, "12345\tなにか\n"},
    };
    for (const Bad &b : bads) {
        SCOPED_TRACE(b.why);
        try {
            // ADD_FAILURE is reached only if Parse returns. An exception of a type other than
            // Exception is not caught here and fails the test by itself.
            TFoodTable::Parse(b.text, b.readings, "bad.tsv");
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            // Each names where: the line, or the food number given twice.
            EXPECT_TRUE(e.Message().find("行め") != std::string::npos || e.Message().find("2度") != std::string::npos)
                << e.Message();
        }
    }
}

TEST(FoodTable, TheShippedTableHoldsEveryFoodOfTheTwentyTwentyThreeTable)
{
    const auto table = TFoodTable::Load(SHIPPED_FOOD_TABLE, SHIPPED_FOOD_READINGS);
    EXPECT_EQ(table->Foods().size(), 2538u);
    std::map<int, int> perGroup;
    std::size_t withReading = 0;
    for (const TFood &food : table->Foods()) {
        ++perGroup[food.FGroup];
        withReading += !food.FReading.empty();
    }
    // These counts add up to the 2538 above. Comparing whole maps also catches a missing group or
    // one outside 1 to 18.
    const std::map<int, int> expected = {{1, 208}, {2, 70}, {3, 31}, {4, 113}, {5, 46}, {6, 413}, {7, 185}, {8, 56}, {9, 58},
                                         {10, 471}, {11, 317}, {12, 23}, {13, 59}, {14, 34}, {15, 187}, {16, 64}, {17, 148}, {18, 55}};
    EXPECT_EQ(perGroup, expected);
    EXPECT_EQ(withReading, table->Foods().size()) << "every shipped food carries a reviewed reading";
    EXPECT_EQ(table->Find("17036")->FNutritions[0].FHundredths, 10400) << "ケチャップ is 104 kcal in 2023";
    // Index 7 is vitamin A, and 21000 hundredths are 210.
    EXPECT_EQ(table->Find("06048")->FNutritions[7].FHundredths, 21000) << "かぼちゃ vitamin A changed to 210 in 2023";
    // One note containing the source name is enough; the others may say anything.
    bool statesSource = false;
    for (const std::string &note : table->Notes())
        statesSource = statesSource || note.find(TFoodTable::SourceName) != std::string::npos;
    EXPECT_TRUE(statesSource);
}

TEST(FoodTable, FoodsCountForTheGuidesGroupsByTheirFoodGroupAndName)
{
    // sv is 1 for 主食, 2 for 副菜, 3 for 主菜, 4 for 牛乳・乳製品 and 5 for 果物. A food that does not count
    // has 0 together with the basis None.
    struct Case { const char *why; int group; const char *name; int sv; TServingBasis basis; };
    // The group number alone does not decide: in group 4 だいず gives 3 and あずき 2, and in group 7 the
    // words after りんご choose between full weight, half weight and nothing.
    const Case cases[] = {
        {"grains are 主食 by carbohydrate",        1,  "こめ　［水稲めし］　精白米　うるち米", 1, TServingBasis::Nutrient},
        {"potatoes are 副菜 by weight",            2,  "＜いも類＞　じゃがいも　塊茎　皮なし　生", 2, TServingBasis::Weight},
        {"sugar never counts",                     3,  "（砂糖類）　車糖　上白糖", 0, TServingBasis::None},
        {"soy products are 主菜",                   4,  "だいず　［豆腐・油揚げ類］　木綿豆腐", 3, TServingBasis::Nutrient},
        {"other beans are 副菜",                    4,  "あずき　全粒　ゆで", 2, TServingBasis::Weight},
        {"vegetables are 副菜",                     6,  "（キャベツ類）　キャベツ　結球葉　生", 2, TServingBasis::Weight},
        {"vegetable juice at half weight",         6,  "（トマト類）　加工品　トマトジュース　食塩添加", 2, TServingBasis::HalfWeight},
        {"fruit is 果物",                           7,  "りんご　皮なし　生", 5, TServingBasis::Weight},
        {"100 % juice at half weight",             7,  "りんご　果実飲料　ストレートジュース", 5, TServingBasis::HalfWeight},
        {"a juice drink is no fruit",              7,  "りんご　果実飲料　30%果汁入り飲料", 0, TServingBasis::None},
        {"fish, meat and egg are 主菜",            12, "鶏卵　全卵　生", 3, TServingBasis::Nutrient},
        {"milk is 牛乳・乳製品 by calcium",         13, "＜牛乳及び乳製品＞　（液状乳類）　普通牛乳", 4, TServingBasis::Nutrient},
        {"cream is a fat",                         13, "＜牛乳及び乳製品＞　（クリーム類）　クリーム　乳脂肪", 0, TServingBasis::None},
        {"oil, sweets, drinks, seasonings do not", 14, "（植物油脂類）　調合油", 0, TServingBasis::None},
        {"prepared foods are left to the user",    18, "和風料理　和え物類　青菜の白和え", 0, TServingBasis::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TServingGroup g = ServingGroupOf(c.group, c.name);
        EXPECT_EQ(g.FSvIndex, c.sv);
        EXPECT_EQ(g.FBasis, c.basis);
    }
}

} // namespace
} // namespace mirume
