// The result sheet's fields as data: body measures and their rounding, the energy method, the
// menu lines with meal prefixes and the luxury-food filter, the nutrient table and bar rows
// from the display settings, the balance picture, and the refused inputs.

// lower layers
#include "core/datenum.h"
#include "core/exceptions.h"
#include "interview/interviewmodel.h"
#include "interview/nutritiontargets.h"
#include "model/settings.h"
#include "sheet/resultsheetcontent.h"

// std
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mirume {
namespace {

// Adults of every level get an energy, so the activity-level list holds I, II and III.
const char *const AdultTable = "1\t18\t2000\t1600\t1\n"
                               "1\t18\t2400\t1900\t2\n"
                               "1\t18\t2800\t2200\t3\n";

// One dish as the menu tables below write it, in the order name, class, energy. Only the name is
// required: class 1 and no energy are the defaults. An energy of 2000000 is 200 kcal.
struct TDish
{
    const char *Name;
    int ClassCd = 1;
    std::int64_t EnergyRaw = 0;   // ten-thousandths of a kcal
};
using TDayDishes = std::vector<std::vector<TDish>>;   // breakfast, lunch, dinner

// Holds everything a sheet is computed from. A test changes the interview, menu, settings or chart
// state first and calls Build afterwards, because the content works out its fields in its
// constructor and a later change needs a new Build.
class ResultSheetContentTest : public ::testing::Test
{
protected:
    // The target table is parsed before the interview is made from it. The interview's clock is a
    // lambda fixed at noon on one day, so the expected age does not depend on when the tests run.
    ResultSheetContentTest()
    {
        ParseNutritionTargets(AdultTable, FTargets);
        FInterview = std::make_unique<TInterviewModel>(FTargets, FSettings, [] { return EncodeDate(2024, 6, 15) + 0.5; });
        FInterview->SetBirthday(EncodeDate(1984, 6, 16));   // 39 on the test's day, 40 tomorrow
        FInterview->SetLock(true);                           // typed targets stay as typed
    }

    // Replaces the whole menu, so beans reached through FMenus before the call are gone. Ratios
    // and further nutrients that TDish cannot carry have to be set on the new beans afterwards.
    void SetMenu(const std::vector<TDayDishes> &days)
    {
        FMenus.clear();
        for (const TDayDishes &meals : days) {
            auto day = std::make_unique<TMenuBean>();
            for (int meal = 1; meal <= 3; ++meal) {
                // A day may be written with fewer than three meals, even none; the meals left out
                // stay empty. Meals count from 1 but the vector from 0, hence meal - 1 in the next
                // line.
                if (meal > static_cast<int>(meals.size())) break;
                for (const TDish &d : meals[meal - 1]) {
                    auto dish = std::make_unique<TServCookBean>();
                    dish->FCookName = d.Name;
                    dish->FClassCd = d.ClassCd;
                    // Nutrient 1 is the energy. The raw value is stored as it stands, so a case
                    // can hit an exact tie such as 1850.5 without going through floating point.
                    dish->SetNutrition(1, Currency::FromRaw(d.EnergyRaw));
                    day->GetMeal(meal).push_back(std::move(dish));
                }
            }
            FMenus.push_back(std::move(day));
        }
    }

    // Tab 0 averages every day and tab k takes day k alone, so a test that passes 1 needs at least
    // one day in the menu.
    TResultSheetContent Build(int tab = 0, bool noMenu = false)
    {
        // The braces fill TResultSheetInput by position, so this list must follow the order of its
        // fields. The input refers to the fixture's members and itself lives only until the
        // constructor has returned.
        return TResultSheetContent({*FInterview, FMenus, FSettings, FChart, tab, "野菜を増やしましょう。", noMenu});
    }

    // The settings and targets are declared before the interview that is constructed from them, so
    // they exist first and are destroyed after it.
    TSettings FSettings;
    TNutritionTargets FTargets;
    std::unique_ptr<TInterviewModel> FInterview;
    TMenuDays FMenus;
    TBalanceXInfo FChart;
};

// BMI is the weight divided by the squared height in metres: 65 / 1.7² = 22.49, shown as 22.5. The
// ratio is the deviation from the standard weight in percent: (65 − 63.6) / 63.6 = 2.20, shown as
// 2.2.
TEST_F(ResultSheetContentTest, BodyMeasuresGiveBmiAndRatioWithTheirRoundingRules)
{
    struct Case { const char *why, *height, *weight, *standard, *bmi, *ratio; };
    // The tie cases tell the rounding rules apart: 22.45 must give 22.5, where ties to even would
    // give 22.4. For 18.45003, rounding to 18.45 first would create a tie that the value itself
    // does not have.
    const Case cases[] = {
        {"the worked example", "170", "65", "63.6", "22.5", "2.2"},
        {"an empty height hides both, however the rest reads", "", "65", "63.6", "-", "-"},
        {"a height of 0 has no BMI but still a ratio", "0", "65", "63.6", "-", "2.2"},
        {"a height that is no number hides both", "170cm", "65", "63.6", "-", "-"},
        {"an empty weight hides both", "170", "", "63.6", "-", "-"},
        {"no standard weight: BMI only", "170", "65", "", "22.5", "-"},
        {"a standard weight of 0 gives no ratio", "170", "65", "0", "22.5", "-"},
        {"BMI 22.45 exactly rounds half up", "100", "22.45", "25", "22.5", "-10.2"},
        {"BMI 22.55 exactly rounds half up", "100", "22.55", "25", "22.6", "-9.8"},
        {"BMI 18.45003 is rounded once: 18.5, as the hand-outs and the register show it", "156.0", "44.9", "", "18.5", "-"},
        {"a ratio of exactly 0.25 rounds away from zero", "160", "100.25", "100", "39.2", "0.3"},
        {"and -0.25 likewise", "160", "99.75", "100", "39.0", "-0.3"},
        {"blanks around numbers are allowed", " 170 ", "65 ", "63.6", "22.5", "2.2"},
        {"a BMI beyond any sensible range is no value", "0.0000001", "65", "63.6", "-", "2.2"},
    };
    // One day without any dish. The body measures need no menu, but tab 1 is refused when there is
    // no day 1.
    SetMenu({{}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Each case sets all three texts, since the interview is shared by the loop and would
        // otherwise keep values of the case before.
        FInterview->SetHeightText(c.height);
        FInterview->SetWeightText(c.weight);
        FInterview->SetNormalWeightText(c.standard);
        const TResultSheetContent sheet = Build(1);
        // Text answers an optional, so an element the sheet does not fill fails this comparison
        // instead of passing as an empty text.
        EXPECT_EQ(sheet.Text("txtBMI"), c.bmi);
        EXPECT_EQ(sheet.Text("txtRatio"), c.ratio);
    }
}

TEST_F(ResultSheetContentTest, PersonFieldsAreTheInterviewTextsCutToEightBytes)
{
    // These are nine bytes in CP932, yet the name is expected whole with 様 after it: the
    // eight-byte cut applies to the measures, not to the name.
    FInterview->SetName("見本 花子");
    FInterview->SelectSex(2);
    FInterview->SetHeightText("170.12345");
    FInterview->SetWeightText("65");
    FInterview->SetNormalWeightText("６３．６ｋｇ");
    // One byte and four kana of two bytes make nine. Cutting at eight would split the last kana,
    // so it goes entirely and seven bytes remain.
    FInterview->SetCircumText("1あいうえ");
    SetMenu({{}});
    const TResultSheetContent sheet = Build(1);
    EXPECT_EQ(sheet.Text("txtName"), "見本 花子 様");
    EXPECT_EQ(sheet.Text("txtSex"), "女");
    EXPECT_EQ(sheet.Text("txtYearsOld"), "39") << "the birthday is tomorrow";
    EXPECT_EQ(sheet.Text("txtHeight"), "170.1234");
    EXPECT_EQ(sheet.Text("txtNormalWeight"), "６３．６") << "four full-width characters are eight bytes";
    EXPECT_EQ(sheet.Text("txtCircum"), "1あいう") << "a double-byte character is never split";
    EXPECT_EQ(sheet.Text("txtRatio"), "-") << "a full-width standard weight is no number";
    EXPECT_EQ(sheet.Text("txtAdvice"), "野菜を増やしましょう。");
    // An unknown element gives no value at all, which differs from the empty text of a field that
    // the sheet deliberately blanks.
    EXPECT_EQ(sheet.Text("txtNoSuchElement"), std::nullopt);
}

// The limit counts CP932 bytes although the text is UTF-8. With "1234567😀" the emoji counts two
// bytes, would end at byte 9, and is dropped whole.
TEST(ResultSheetCut, CutsOnTheCp932FormAndNeverInsideACharacter)
{
    struct Case { const char *why, *text; std::size_t bytes; const char *cut; };
    const Case cases[] = {
        {"short text stays", "65.5", 8, "65.5"},
        {"ASCII is one byte a character", "ABCDEFGHIJ", 8, "ABCDEFGH"},
        {"kana are two bytes", "あいうえお", 8, "あいうえ"},
        {"a kana that would end at byte 9 goes", "1あいうえ", 8, "1あいう"},
        {"half-width katakana are one byte", "ｶﾀｶﾅｶﾀｶﾅｶﾀ", 8, "ｶﾀｶﾅｶﾀｶﾅ"},
        {"a character CP932 lacks counts two bytes", "1234567😀", 8, "1234567"},
        {"nothing for zero bytes", "abc", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CutCp932Bytes(c.text, c.bytes), c.cut);
    }
}

TEST_F(ResultSheetContentTest, EnergyMethodLinesFollowTheActivePage)
{
    struct Case { const char *why; int page, level; const char *method, *detail; };
    const Case cases[] = {
        {"reference intakes, level I", CalcPageIntake, 1, "食事摂取基準", "Ⅰ 低い"},
        {"reference intakes, level II", CalcPageIntake, 2, "食事摂取基準", "Ⅱ ふつう"},
        {"reference intakes, level III", CalcPageIntake, 3, "食事摂取基準", "Ⅲ 高い"},
        {"basal energy with both factors", CalcPageTee, 1, "TEE基準", "AF:1.7  SF:1.2"},
        {"METs", CalcPageMets, 1, "METs基準", "METs:2.50"},
    };
    // The factors and the METs text are all present in every case, so the detail line can only be
    // right if it is chosen by the active page. "2.50" keeps its last zero because the typed text
    // is shown, not a number formatted again.
    FInterview->SetActivityFactorText("1.7");
    FInterview->SetStressFactorText("1.2");
    FInterview->SetMetsText("2.50");
    SetMenu({{}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        FInterview->SetPage(c.page);
        FInterview->SelectActivityLevel(c.level);
        const TResultSheetContent sheet = Build(1);
        EXPECT_EQ(sheet.Text("txtNutMethod"), c.method);
        EXPECT_EQ(sheet.Text("txtNutMethodDetail"), c.detail);
    }
}

TEST_F(ResultSheetContentTest, MenuLinesListThePrintedDaysMealByMeal)
{
    // The days add up to 1000, 550 and 850 kcal, so tab 0 shows 2400 / 3 = 800. Day 2 has no lunch
    // and day 3 no breakfast, which shows that an empty meal adds neither a line nor a blank.
    const std::vector<TDayDishes> threeDays = {
        {{{"トースト", 1, 2000000}, {"牛乳", 1, 1000000}}, {{"うどん", 1, 4000000}}, {{"ご飯", 1, 3000000}}},
        {{{"おにぎり", 1, 3000000}}, {}, {{"焼き魚", 1, 2000000}, {"みそ汁", 1, 500000}}},
        {{}, {{"カレー", 1, 7000000}}, {{"ビール", 5, 1500000}}},
    };
    struct Case
    {
        const char *why;
        int tab;
        bool noMenu;
        int tasty;
        std::vector<std::string> lines;
        const char *energy;   // txtNutValue1
    };
    // The meal's prefix stands on its first listed dish only, and a blank closes each meal that
    // listed something. When the filter leaves a day without dishes, its heading still stays.
    const Case cases[] = {
        {"tab 0 lists every day and averages the intake",
         0, false, 0,
         {" ------ 1日目 ------", "朝　トースト", "　　牛乳", "", "昼　うどん", "", "夕　ご飯", "",
          " ------ 2日目 ------", "朝　おにぎり", "", "夕　焼き魚", "　　みそ汁", "",
          " ------ 3日目 ------", "昼　カレー", "", "夕　ビール", ""},
         "800"},
        {"tab 2 lists day 2 alone with its own totals", 2, false, 0,
         {" ------ 2日目 ------", "朝　おにぎり", "", "夕　焼き魚", "　　みそ汁", ""}, "550"},
        {"NOMENU with luxury class 5 lists class 5 only; the intake still counts every dish",
         0, true, 5,
         {" ------ 1日目 ------", " ------ 2日目 ------", " ------ 3日目 ------", "夕　ビール", ""}, "800"},
        {"NOMENU without a luxury class lists everything", 2, true, 0,
         {" ------ 2日目 ------", "朝　おにぎり", "", "夕　焼き魚", "　　みそ汁", ""}, "550"},
        {"a luxury class without NOMENU lists everything", 3, false, 5,
         {" ------ 3日目 ------", "昼　カレー", "", "夕　ビール", ""}, "850"},
    };
    SetMenu(threeDays);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Set in every case, because the filter needs both this class and the NOMENU flag, and a
        // value left from the case before would change the next one.
        FSettings.FTastyClassCd = c.tasty;
        const TResultSheetContent sheet = Build(c.tab, c.noMenu);
        EXPECT_EQ(sheet.CookLines(), c.lines);
        EXPECT_EQ(sheet.Text("txtNutValue1"), c.energy);
        EXPECT_EQ(sheet.Text("txtDays"), "3") << "all days, also when one is printed";
    }
}

TEST_F(ResultSheetContentTest, APortionShowsItsRatioAndACutMenuSaysWhatIsLeftOut)
{
    SetMenu({{{{"ごはん 中盛り1杯", 1, 2340000}, {"牛乳", 1, 1000000}, {"みかん", 1, 500000}}, {{"うどん", 1, 4000000}}, {}}});
    // SetMenu has no place for a ratio, so it is set on the finished bean. The milk between the
    // two portions keeps its ratio untouched and must show no brackets.
    FMenus[0]->FBreakfast[0]->FRatio = Currency::FromDouble(0.5);
    FMenus[0]->FBreakfast[2]->FRatio = Currency::FromDouble(1.25);
    const TResultSheetContent sheet = Build(1);
    const std::vector<std::string> all = {" ------ 1日目 ------", "朝　ごはん 中盛り1杯 (0.5)", "　　牛乳", "　　みかん (1.25)", "",
                                          "昼　うどん", ""};
    EXPECT_EQ(sheet.CookLines(), all);
    // The sum is 679.5 before rounding.
    EXPECT_EQ(sheet.Text("txtNutValue1"), "680") << "the intake counts the ratio: 117 + 100 + 62.5 + 400, halves to even";

    struct Case { const char *why; std::size_t capacity; std::vector<std::string> lines; };
    // The seven lines end in a blank that needs no room, so six are enough. With capacity 3 two
    // lines stay and the third counts 牛乳, みかん and うどん; headings and blanks are not counted as
    // dishes.
    const Case cases[] = {
        {"room for every line but the last blank", 6, {all.begin(), all.end() - 1}},
        {"more room than lines", 46, {all.begin(), all.end() - 1}},
        {"one line short: the last line counts the dish it replaces", 5,
         {" ------ 1日目 ------", "朝　ごはん 中盛り1杯 (0.5)", "　　牛乳", "　　みかん (1.25)", "　　ほか 1 品"}},
        {"a cut inside a meal counts the rest of it and the later meals", 3,
         {" ------ 1日目 ------", "朝　ごはん 中盛り1杯 (0.5)", "　　ほか 3 品"}},
        {"a single line", 1, {"　　ほか 4 品"}},
        {"no menu lines at all", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // No fit is passed here, so no line is broken and only the capacity matters.
        EXPECT_EQ(sheet.CookLinesFor(c.capacity), c.lines);
    }
}

TEST_F(ResultSheetContentTest, ADishNameTooLongForALineGoesOnUnderTheNames)
{
    SetMenu({{{{"とても長い名前の料理です", 1, 0}, {"牛乳", 1, 0}}, {{"うどん", 1, 0}}, {}}});
    const TResultSheetContent sheet = Build(1);
    // Lines of eight characters (all of these are three bytes in UTF-8).
    const auto eight = [](std::string_view line) { return std::min<std::size_t>(line.size(), 8 * 3); };
    struct Case { const char *why; std::size_t capacity; std::vector<std::string> lines; };
    // 朝, the wide space and six characters of the name fill the first line; the other six follow a
    // two-space indent and fill the second. With capacity 3, only one of these two pieces would
    // fit beside the count, so both go and the result has just two lines.
    const Case cases[] = {
        {"every piece fits", 46,
         {" ------ 1日目 ------", "朝　とても長い名", "　　前の料理です", "　　牛乳", "", "昼　うどん"}},
        {"a dish is not cut in two: its first line gives way to the count", 3,
         {" ------ 1日目 ------", "　　ほか 3 品"}},
        {"the count after a whole dish", 4, {" ------ 1日目 ------", "朝　とても長い名", "　　前の料理です", "　　ほか 2 品"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(sheet.CookLinesFor(c.capacity, eight), c.lines);
    }
    // A fit that holds nothing still moves on by a character a line.
    const std::vector<std::string> narrow = sheet.CookLinesFor(46, [](std::string_view) { return std::size_t{0}; });
    // One character is taken even when the fit answers 0, otherwise the splitting would never end.
    // The first line takes 朝; the next holds the two-space indent and the wide space that followed
    // 朝.
    EXPECT_EQ(narrow.at(1), "朝");
    EXPECT_EQ(narrow.at(2), "　　　");
}

TEST_F(ResultSheetContentTest, NutrientTableAndBarsFollowTheTenDisplaySettings)
{
    // Setting i, counted from 0, fills table row i + 1. A 0 leaves its row empty in place but is
    // skipped among the bars, so code 3 in the last setting is row 10 yet the seventh bar.
    FSettings.FNutritionCds = {1, 9, 0, 14, 10, 11, 2, 0, 0, 3};
    FInterview->SetTargetText(1, "2000");
    FInterview->SetTargetText(9, "1.1");
    FInterview->SetTargetText(14, "未入力");
    SetMenu({{{{"ご飯", 1, 18505000}}}});
    // TDish carries only energy, so vitamin B1 is set on the bean: raw 1250 is 0.125 mg.
    FMenus[0]->FBreakfast[0]->SetNutrition(9, Currency::FromRaw(1250));
    const TResultSheetContent sheet = Build(1);

    struct Row { int u; const char *name, *value, *unit; };
    const Row rows[] = {
        {1, "エネルギー", "1850", "kcal"},     // 1850.5 to no decimals, ties to even
        {2, "ビタミンB1", "0.12", "mg"},       // 0.125 to two decimals, ties to even
        {3, "", "", ""},                       // NutritionCd2 = 0 empties the row
        {4, "食塩相当量", "0.0", "g"},
        {8, "", "", ""},
        {10, "脂質", "0.0", "g"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.u));
        const std::string u = std::to_string(r.u);
        EXPECT_EQ(sheet.Text("txtNut" + u), r.name);
        EXPECT_EQ(sheet.Text("txtNutValue" + u), r.value);
        EXPECT_EQ(sheet.Text("txtNutUnit" + u), r.unit);
    }

    struct Bar { int nutrient; std::int64_t targetRaw; std::uint32_t start, end; };
    // The start colour marks the side below the target and the end colour the side above it; blue
    // means that this side is acceptable.
    const Bar bars[] = {
        {1, 20000000, SheetRed, SheetRed},
        {9, 11000, SheetRed, SheetBlue},    // more vitamin B1 than needed is fine
        {14, 0, SheetBlue, SheetRed},       // less salt is fine; an untyped target reads 0
        {10, 0, SheetRed, SheetBlue},
        {11, 0, SheetRed, SheetBlue},
        {2, 0, SheetRed, SheetRed},
        {3, 0, SheetRed, SheetRed},
    };
    // This has to stop the test on a mismatch, because the loop below indexes Bars() by the
    // expected count and would read past the end of a shorter list.
    ASSERT_EQ(sheet.Bars().size(), std::size(bars)) << "one bar per setting that is not 0";
    for (std::size_t i = 0; i < std::size(bars); ++i) {
        SCOPED_TRACE("bar " + std::to_string(i));
        const TSheetBarRow &b = sheet.Bars()[i];
        EXPECT_EQ(b.Nutrient, bars[i].nutrient);
        EXPECT_EQ(b.Target, Currency::FromRaw(bars[i].targetRaw));
        EXPECT_EQ(b.ColorStart, bars[i].start);
        EXPECT_EQ(b.ColorTarget, SheetBlue);
        EXPECT_EQ(b.ColorEnd, bars[i].end);
    }
    // The bar keeps the exact 1850.5 while the table prints 1850; rounding belongs to the text
    // only.
    EXPECT_EQ(sheet.Bars()[0].Value, Currency::FromRaw(18505000));
    EXPECT_EQ(sheet.Bars()[1].Decimals, 2);
    EXPECT_EQ(sheet.Bars()[1].UnitName, "mg");

    // Together with 1850.5 giving 1850, this pins ties to even: rounding half up would have turned
    // the first value into 1851.
    FMenus[0]->FBreakfast[0]->SetNutrition(1, Currency::FromRaw(18515000));
    EXPECT_EQ(Build(1).Text("txtNutValue1"), "1852") << "1851.5 rounds to the even 1852";
}

TEST_F(ResultSheetContentTest, ServingsAndPictureComeFromTheChartState)
{
    SetMenu({{}});
    // Target and eaten servings differ in every group, so swapped fields are noticed: group 3 has
    // target 4 and eaten 2, group 5 has target 6 and eaten 4.
    for (int g = 1; g <= SvCount; ++g)
        FChart.SetServing(g, {g + 1, g - 1});
    for (const bool balance : {true, false}) {
        SCOPED_TRACE(balance ? "balanced" : "unbalanced");
        FChart.SetBalance(balance);
        const TResultSheetContent sheet = Build(1);
        EXPECT_EQ(sheet.Picture(), balance ? TBalancePicture::Good : TBalancePicture::Weight);
        EXPECT_EQ(sheet.Chart().Balance(), balance);
        EXPECT_EQ(sheet.Text("txtTrgSrv3"), "4");
        EXPECT_EQ(sheet.Text("txtEatSrv5"), "4");
    }
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(BalancePictureName(TBalancePicture::Good), "IMG_VELKO_GOOD");
    EXPECT_STREQ(BalancePictureName(TBalancePicture::Weight), "IMG_VELKO_WEIGHT");
}

TEST_F(ResultSheetContentTest, RefusedInputsSayWhyInJapanese)
{
    SetMenu({{}, {}});
    struct Case { const char *why; int tab; int code; const char *message; };
    // The tab cases use the valid code 1, so the tab is the only thing wrong with them. The last
    // case uses tab 0, which is valid, and leaves only the setting to refuse.
    const Case cases[] = {
        {"a tab beyond the days", 3, 1, "印刷する日の番号 3 は範囲外です。献立は 2 日分です。"},
        {"a negative tab", -1, 1, "印刷する日の番号 -1 は範囲外です。献立は 2 日分です。"},
        {"a display setting naming no nutrient", 0, 15,
         "表示する栄養素の設定 NutritionCd4 の値 15 は栄養素の番号 (0〜14) ではありません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Index 4 is the setting that the message calls NutritionCd4, since the settings are
        // numbered from 0.
        FSettings.FNutritionCds[4] = c.code;
        try {
            Build(c.tab);
            // Reached only when the constructor accepts the input; without it a case that throws
            // nothing would pass silently.
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

} // namespace
} // namespace mirume
