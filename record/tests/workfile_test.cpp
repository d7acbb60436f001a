// The save file: keys and their order, in-place updates, the older single-day form, value
// defaults, advice ids, clearing, and damaged files that must leave the work untouched.

// own
#include "record/workfile.h"
#include "testsupport/tempfolder.h"

// lower layers
#include "core/base64.h"
#include "core/cp932.h"
#include "core/datenum.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/inifile.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "model/menumodel.h"
#include "model/servcookbean.h"
#include "model/settings.h"

// std
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace mirume {
namespace {

// Energy by sex for every age and level, protein from the energy: enough for the interview's
// rules to give every target row a value.
const char *const Table = "1\t0\t2650\t1950\n"
                          "2\t0\t=$NUT1*0.15/4\t=$NUT1*0.15/4\n"
                          "3\t0\t60\t50\n";

// Saves and loads whole records through files in a temporary folder and compares them with the
// models in memory. A record consists of the interview, the activities and the menu, passed
// together as references, so a save reads from the fixture's models and a load writes into them.
// Tests that compare two records load into a second set of models, so that values can get there
// through the file alone. Others write a file by hand to fix its defaults, limits and older form,
// or to check that a refused load or save changes nothing.
Currency Raw(std::int64_t tenThousandths) { return Currency::FromRaw(tenThousandths); }

// GoogleTest builds a new fixture for every test, so each starts with empty models and its own
// folder, and files cannot leak from one test into another.
class WorkFileTest : public ::testing::Test
{
protected:
    WorkFileTest()
    {
        // The table is parsed first, so that the interview is built on filled targets.
        ParseNutritionTargets(Table, FTargets);
        FInterview = std::make_unique<TInterviewModel>(FTargets, FSettings);
    }

    // Bundles references, not copies: a load through the result changes the fixture's own models.
    TWorkState Work() { return {*FInterview, FMETs, FMenu}; }
    std::string Path(const char *name) const { return JoinPath(FFolder, name); }
    // For texts that are valid in CP932. Files that need broken bytes are written with
    // WriteFileAtomic directly, since the conversion would not let them through.
    void WriteCp932(const std::string &path, const std::string &utf8) const { WriteFileAtomic(path, ToCp932(utf8)); }

    // Breakfast of day 0 gets one dish with distinct values in every field.
    void AddBreakfastDish(int day = 0)
    {
        TCookBean dish;
        dish.FCookCd = 1002;
        dish.FCookName = "ごはん 中盛り";
        dish.FClassCd = 1;
        dish.FDivisionCd = 3;
        // SV i becomes i × 0.5 and nutrient i becomes i × 1.2345, so SV 3 is 1.5 and nutrient 14
        // is 17.283. Because the values differ, two swapped keys would show up.
        for (int i = 1; i <= SvCount; ++i)
            dish.SetSv(i, Raw(i * 5000));
        for (int i = 1; i <= NutritionCount; ++i)
            dish.SetNutrition(i, Raw(i * 12345));
        FMenu.AddDish(day, 1, dish);
        // Addresses dish 0 whatever the meal holds already. After a second call for the same day,
        // the new dish keeps ratio 1 and the first one has 0.25; the snapshot test relies on that.
        FMenu.SetRatio(day, 1, 0, Raw(2500));
    }

    TSettings FSettings;
    // Targets and settings are declared before the interview built from them, so they are also
    // destroyed after it.
    TNutritionTargets FTargets;
    std::unique_ptr<TInterviewModel> FInterview;
    TMETsModel FMETs;
    TMenuModel FMenu;
    test::TTempFolder FTemp;
    // Initialised from FTemp and therefore declared after it, because members are set up in the
    // order of their declaration.
    const std::string &FFolder = FTemp.Path();
};

// The 24 keys are five for the dish itself, five servings and fourteen nutrients. Two counts come
// before them and two after.
TEST_F(WorkFileTest, OneBreakfastDishIsSavedUnderItsTwentyFourKeys)
{
    AddBreakfastDish();
    SaveWorkFile(Path("new.mls"), Work());

    const TIniFile ini(Path("new.mls"));
    // Listed in file order, and compared as a whole vector, so a key that moves fails just like
    // one that is missing. A meal's dishes follow its own count, before the next meal's count.
    std::vector<std::string> expected = {"Days.Count", "Days0.Menu1.Count"};
    for (const char *field : {"CookCd", "CookName", "Ratio", "ClassCd", "DivisionCd"})
        expected.push_back(std::string("Days0.Menu1.Cook0.") + field);
    for (int i = 1; i <= SvCount; ++i)
        expected.push_back("Days0.Menu1.Cook0.Svs" + std::to_string(i));
    for (int i = 1; i <= NutritionCount; ++i)
        expected.push_back("Days0.Menu1.Cook0.Nutritions" + std::to_string(i));
    expected.push_back("Days0.Menu2.Count");
    expected.push_back("Days0.Menu3.Count");
    EXPECT_EQ(ini.ReadSection("MainForm"), expected);
    // Guards the expected list itself: if a table constant grew, the comparison above could still
    // agree with it.
    ASSERT_EQ(expected.size(), 2u + 24u + 2u);

    struct Case { const char *key; const char *value; };
    // Numbers are stored without trailing zeros: raw 2500 is written as 0.25 and raw 15000 as 1.5.
    const Case values[] = {
        {"Days.Count", "1"},
        {"Days0.Menu1.Count", "1"},
        {"Days0.Menu2.Count", "0"},
        {"Days0.Menu3.Count", "0"},
        {"Days0.Menu1.Cook0.CookName", "ごはん 中盛り"},
        {"Days0.Menu1.Cook0.Ratio", "0.25"},
        {"Days0.Menu1.Cook0.DivisionCd", "3"},
        {"Days0.Menu1.Cook0.Svs3", "1.5"},   // the stored value, not the one times the ratio
        {"Days0.Menu1.Cook0.Nutritions14", "17.283"},
    };
    for (const Case &c : values) {
        SCOPED_TRACE(c.key);
        // The fallback matches no expected value, so a missing key cannot pass for an empty or
        // zero one.
        EXPECT_EQ(ini.ReadString("MainForm", c.key, "(none)"), c.value);
    }

    // These spellings are part of the file format. Renaming one would leave the value in files
    // already saved unread.
    std::vector<std::string> interviewKeys = {"Name", "BirthDay", "Gender", "Height", "Weight", "NormalWeight",
                                              "Circum", "Pregnant", "Milk", "Invation", "Calc", "AL", "AF", "SF",
                                              "METs"};
    for (int n = 1; n <= NutritionCount; ++n)
        interviewKeys.push_back("TargetNuts" + std::to_string(n));
    EXPECT_EQ(ini.ReadSection("Interview"), interviewKeys);
    // RowCount is two higher than the number of activities: none gives 2 here, and the two
    // activities of the next test give 4.
    EXPECT_EQ(ini.ReadSection("InterviewMETs"), std::vector<std::string>{"RowCount"});
    EXPECT_EQ(ini.ReadString("InterviewMETs", "RowCount", ""), "2");
}

TEST_F(WorkFileTest, WorkComesBackAsItWasSaved)
{
    TInterviewModel &m = *FInterview;
    m.SetName("見本 花子");
    m.SetBirthday(EncodeDate(1985, 6, 15));
    m.SelectSex(2);
    m.SetHeightText("160");
    m.SetWeightText("50");
    // Loading has to restore this text as typed, with its final zero, and not replace it by the
    // value computed from the height.
    m.SetNormalWeightText("56.0");   // typed over the computed one
    m.SetCircumText("72");
    m.SelectPregnancy(2);
    m.SetPage(CalcPageTee);
    m.SetActivityFactorText("1.3");
    m.SetStressFactorText("1.0");
    m.SetTargetText(5, "2100.5");    // the user's own target
    FMETs.ReplaceRows({{"睡眠", "0.9", "00:00", "07:00", "", ""}, {"歩行", "3.5", "07:00", "24:00", "", ""}});
    AddBreakfastDish();
    FMenu.AddDay();
    AddBreakfastDish(1);
    FMenu.SetAdvice(0, "野菜を\r\nもう一皿");
    const std::string path = Path("round.mls");
    SaveWorkFile(path, Work());

    // A second set of models receives the load, so a value that was not saved cannot look right by
    // being there already.
    TInterviewModel loaded(FTargets, FSettings);
    TMETsModel mets;
    TMenuModel menu;
    TWorkState other{loaded, mets, menu};
    EXPECT_TRUE(LoadWorkFile(path, other, FSettings).empty());

    EXPECT_EQ(loaded.Name(), "見本 花子");
    EXPECT_EQ(loaded.Birthday(), EncodeDate(1985, 6, 15));
    EXPECT_EQ(loaded.Sex().SelectedKey(), 2);
    EXPECT_EQ(loaded.NormalWeightText(), "56.0");
    EXPECT_EQ(loaded.Pregnancy().SelectedKey(), 2);
    EXPECT_EQ(loaded.Page(), CalcPageTee);
    EXPECT_EQ(loaded.ActivityFactorText(), "1.3");
    for (int n = 1; n <= NutritionCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(loaded.TargetText(n), m.TargetText(n));
    }
    // The loop compares with the saved model alone; this line makes sure that the typed target was
    // really in there.
    EXPECT_EQ(loaded.TargetText(5), "2100.5");
    ASSERT_EQ(mets.RowCount(), 4);
    EXPECT_EQ(mets.Row(2).Title, "歩行");
    EXPECT_EQ(mets.AverageText(), FMETs.AverageText());
    ASSERT_EQ(menu.DayCount(), 2);
    // Day 1 is checked instead of day 0, so the day number in the keys takes part in the test.
    const TServCookBean &dish = *menu.Day(1).GetMeal(1).at(0);
    const TServCookBean &saved = *FMenu.Day(1).GetMeal(1).at(0);
    EXPECT_EQ(dish.FCookName, saved.FCookName);
    EXPECT_EQ(dish.FRatio, Raw(2500));
    EXPECT_EQ(dish.FSvs, saved.FSvs);
    EXPECT_EQ(dish.FNutritions, saved.FNutritions);
    // The line break has to survive a format whose entries are single lines.
    EXPECT_EQ(menu.Advices().GetValue(0), "野菜を\r\nもう一皿");
}

TEST_F(WorkFileTest, SavingUpdatesTheFileInPlace)
{
    // A new menu already has one day, so two more make three.
    for (int d = 1; d < 3; ++d)
        FMenu.AddDay();
    for (int d = 0; d < 3; ++d)
        AddBreakfastDish(d);
    const std::string path = Path("three.mls");
    WriteCp932(path, "[Foreign]\r\nKeep=me\r\n");
    SaveWorkFile(path, Work());

    // Leaves a single day, while the file still holds the keys of three.
    FMenu.Clear();
    AddBreakfastDish();
    SaveWorkFile(path, Work());
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("MainForm", "Days.Count", ""), "1");
    EXPECT_EQ(ini.ReadString("MainForm", "Days2.Menu1.Cook0.CookName", ""), "ごはん 中盛り") << "keys of day 2 stay";
    EXPECT_EQ(ini.ReadString("Foreign", "Keep", ""), "me");

    // The keys left over from days 1 and 2 have no effect, because the day count decides how much
    // is read.
    EXPECT_TRUE(LoadWorkFile(path, Work(), FSettings).empty());
    EXPECT_EQ(FMenu.DayCount(), 1);

    // Clear, then Save: one day with three empty meals.
    ClearWork(Work());
    SaveWorkFile(path, Work());
    const TIniFile cleared(path);
    EXPECT_EQ(cleared.ReadString("MainForm", "Days.Count", ""), "1");
    for (int meal = 1; meal <= 3; ++meal)
        EXPECT_EQ(cleared.ReadString("MainForm", "Days0.Menu" + std::to_string(meal) + ".Count", ""), "0");
    // The fallback differs from the empty text, so this shows that the key is present with an
    // empty value and not just absent.
    EXPECT_EQ(cleared.ReadString("Interview", "Name", "(none)"), "");
    EXPECT_EQ(cleared.ReadString("InterviewMETs", "RowCount", ""), "2");
}

TEST_F(WorkFileTest, DishValuesTakeTheirDefaultsAndTheOlderSingleDayForm)
{
    struct Case
    {
        const char *why;
        const char *dishKeys;   // under Days0.Menu1.Cook0 / Menu1.Cook0
        Currency ratio;
        Currency sv1;
        int cookCd;
    };
    // A missing or unreadable ratio means 1, whereas a negative one means 0. Unreadable servings
    // and codes become 0; 1,5 is unreadable because of its comma. 0.00025 is 2.5 ten-thousandths,
    // a tie that goes to the even 2.
    const Case cases[] = {
        {"no ratio key: a whole portion", "CookCd=7\r\nSvs1=2\r\n", Currency(1), Currency(2), 7},
        {"a quarter portion", "Ratio=0.25\r\n", Raw(2500), Currency(), 0},
        {"values that are not numbers", "Ratio=abc\r\nSvs1=1,5\r\nCookCd=x\r\n", Currency(1), Currency(), 0},
        {"a negative ratio counts as none", "Ratio=-2\r\n", Currency(), Currency(), 0},
        {"more decimals than a ten-thousandth", "Svs1=0.00025\r\n", Currency(1), Raw(2), 0},
    };
    // The older form has no Days.Count and no day prefix on its keys. Running the same rows
    // through both shows that the defaults do not depend on the form.
    for (const bool oldForm : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.why) + (oldForm ? " (older form)" : ""));
            const std::string p = oldForm ? "Menu1" : "Days0.Menu1";
            // For the first row in the older form, this builds the section line, Menu1.Count=1,
            // Menu1.Cook0.CookCd=7 and Menu1.Cook0.Svs1=2.
            std::string text = "[MainForm]\r\n" + std::string(oldForm ? "" : "Days.Count=1\r\n") + p + ".Count=1\r\n";
            for (std::string_view line : SplitLines(c.dishKeys))
                text += p + ".Cook0." + std::string(line) + "\r\n";
            WriteCp932(Path("dish.mls"), text);
            LoadWorkFile(Path("dish.mls"), Work(), FSettings);
            ASSERT_EQ(FMenu.DayCount(), 1);
            ASSERT_EQ(FMenu.Day(0).GetMeal(1).size(), 1u);
            const TServCookBean &dish = *FMenu.Day(0).GetMeal(1).front();
            EXPECT_EQ(dish.FRatio, c.ratio);
            EXPECT_EQ(dish.FSvs[0], c.sv1);
            EXPECT_EQ(dish.FCookCd, c.cookCd);
        }
    }

    // A complete stored file in the older form, where the texts above hold a single dish with a
    // few keys.
    LoadWorkFile(JoinPath(TEST_DATA_DIR, "old_single_day.mls"), Work(), FSettings);
    ASSERT_EQ(FMenu.DayCount(), 1);
    ASSERT_EQ(FMenu.Day(0).GetMeal(1).size(), 2u);
    EXPECT_EQ(FMenu.Day(0).GetMeal(1)[1]->FCookName, "焼き鮭");
    EXPECT_EQ(FMenu.Day(0).GetMeal(1)[1]->GetSv(3), Raw(15000)) << "2 servings at 0.75";
    EXPECT_TRUE(FMenu.Day(0).GetMeal(2).empty());
}

TEST_F(WorkFileTest, MinimalFilesLoadWithEmptyDaysAndDefaultDishes)
{
    struct Case
    {
        const char *why;
        std::string bytes;
        std::vector<std::array<int, 3>> meals;   // dishes per meal, per day
    };
    const Case cases[] = {
        {"an empty file", "", {{0, 0, 0}}},
        {"only a day count", "[MainForm]\r\nDays.Count=2\r\n", {{0, 0, 0}, {0, 0, 0}}},
        {"a dish count without dish keys", "[MainForm]\r\nDays.Count=1\r\nDays0.Menu1.Count=3\r\n", {{3, 0, 0}}},
        {"an old one-day file with only a count", "[MainForm]\r\nMenu3.Count=2\r\n", {{0, 0, 2}}},
        {"the most dishes a meal holds", "[MainForm]\r\nDays.Count=1\r\nDays0.Menu2.Count=100\r\n", {{0, 100, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = Path("minimal.mls");
        // An empty text makes an existing file of zero bytes, which loads as one empty day. A path
        // without a file is an error instead, as the test of damaged files shows.
        WriteFileAtomic(path, c.bytes);
        FMenu.Clear();
        FMenu.AddDish(0, 1, TCookBean());   // must be replaced by the file's menu
        LoadWorkFile(path, Work(), FSettings);
        // The first pass checks the file as read, then saves and reloads it; the second pass
        // checks that result. The last save and load are not compared any more.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "as read" : "saved and read again");
            ASSERT_EQ(FMenu.DayCount(), static_cast<int>(c.meals.size()));
            for (int d = 0; d < FMenu.DayCount(); ++d)
                for (int m = 1; m <= 3; ++m) {
                    const TServCookList &dishes = FMenu.Day(d).GetMeal(m);
                    // Meals count from 1 in the menu but from 0 in the expected array, hence m -
                    // 1.
                    ASSERT_EQ(static_cast<int>(dishes.size()), c.meals[static_cast<std::size_t>(d)][m - 1]);
                    for (const auto &dish : dishes) {
                        EXPECT_EQ(dish->FRatio, Currency(1)) << "a dish without keys is served once";
                        EXPECT_EQ(dish->FCookName, "");
                        EXPECT_EQ(dish->GetSv(1), Currency());
                    }
                }
            SaveWorkFile(Path("again.mls"), Work());
            LoadWorkFile(Path("again.mls"), Work(), FSettings);
        }
    }
}

// Id 0 is stored as Advice and id n as Advice followed by n. Keys run without a gap up to the
// highest id in use: with texts for 3 and 0, the keys for 1 and 2 are written empty.
TEST_F(WorkFileTest, AdviceTextsKeepTheirIds)
{
    struct Case
    {
        const char *why;
        std::vector<std::pair<int, std::string>> advices;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"ids 0 and 1", {{0, "朝食を"}, {1, "一日目"}}, {"Advice", "Advice1"}},
        // Gaps get empty keys, so reading the keys by position gives the same ids.
        {"tabs visited out of order", {{3, "三日目"}, {0, "全体"}}, {"Advice", "Advice1", "Advice2", "Advice3"}},
        {"only a later tab", {{2, "二日目"}}, {"Advice", "Advice1", "Advice2"}},
        {"an empty text in the middle", {{0, "全体"}, {1, ""}, {2, "二日目"}}, {"Advice", "Advice1", "Advice2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        FMenu.Clear();
        for (const auto &[id, text] : c.advices)
            FMenu.SetAdvice(id, text);
        // The position in the table gives each case a file name of its own. A save updates an
        // existing file in place, so a shared name would mix in the keys of the case before.
        const std::string path = Path((std::string("advice") + std::to_string(&c - cases) + ".mls").c_str());
        SaveWorkFile(path, Work());
        EXPECT_EQ(TIniFile(path).ReadSection("ResultForm"), c.keys);
        const TIniFile saved(path);
        for (std::size_t k = 0; k < c.keys.size(); ++k) {
            // Find tells a missing key from an empty one, and the question mark makes a missing
            // key fail even where an empty value is expected.
            const std::string value = saved.Find("ResultForm", c.keys[k]).value_or("?");
            const auto stored = std::find_if(c.advices.begin(), c.advices.end(),
                                             [&](const auto &advice) { return advice.first == static_cast<int>(k); });
            // A text is stored as the Base64 form of its CP932 bytes, which lets line breaks fit
            // on one line.
            EXPECT_EQ(value, stored == c.advices.end() ? "" : EncodeBase64(ToCp932(stored->second)))
                << "position " << k << " holds the text of id " << k;
        }

        TMenuModel menu;
        // Ids 7 and 0 are filled beforehand to show that a load replaces the advice and does not
        // merge it. In the row with a later tab alone, the file has no text for id 0, and the
        // count below would reveal a leftover.
        menu.SetAdvice(7, "the record open before");
        menu.SetAdvice(0, "the record open before");
        TWorkState other{*FInterview, FMETs, menu};
        LoadWorkFile(path, other, FSettings);
        for (const auto &[id, text] : c.advices)
            EXPECT_EQ(menu.Advices().GetValue(id), text);
        EXPECT_FALSE(menu.Advices().Contains(7)) << "the advice of the record open before is not carried into this one";
        const auto nonEmpty = std::count_if(c.advices.begin(), c.advices.end(),
                                            [](const auto &advice) { return !advice.second.empty(); });
        // Empty texts do not count: the row with ids 0, 1 and 2 has an empty middle one and ends
        // with two.
        EXPECT_EQ(menu.Advices().Count(), static_cast<int>(nonEmpty));
    }

    // Advice, an empty Advice1 and Advice2 from another program: saved again, Advice1 stays
    // between them, and the non-advice key of the section is kept.
    WriteCp932(Path("gap.mls"), "[ResultForm]\r\nAdvice=" + EncodeBase64(ToCp932("全体")) + "\r\nAdvice1=\r\nNote=x\r\nAdvice2=" +
                                    EncodeBase64(ToCp932("二日目")) + "\r\nAdvice9999999=" + EncodeBase64("far") +
                                    "\r\nAdvice-4=" + EncodeBase64("signed") + "\r\n");
    FMenu.Clear();
    LoadWorkFile(Path("gap.mls"), Work(), FSettings);
    EXPECT_EQ(FMenu.Advices().Count(), 2) << "an id no result tab can have is not read, nor a signed one";
    SaveWorkFile(Path("gap.mls"), Work());
    // Note stood before Advice2 in the file; the save puts the advice keys in order first and the
    // other keys behind them. Advice9999999 has the form of an advice key and is gone, while the
    // signed Advice-4 is treated as foreign and stays.
    EXPECT_EQ(TIniFile(Path("gap.mls")).ReadSection("ResultForm"),
              (std::vector<std::string>{"Advice", "Advice1", "Advice2", "Note", "Advice-4"}))
        << "a key that is no advice id stays as another program's key";
    EXPECT_EQ(TIniFile(Path("gap.mls")).ReadString("ResultForm", "Note", ""), "x");

    // A text that is gone since the last save must not come back from the old key.
    FMenu.Clear();
    FMenu.SetAdvice(0, "新しい");
    // This file already exists from the first case above, with texts under Advice and Advice1. The
    // menu now has a text for id 0 alone, so the one under Advice1 must disappear.
    SaveWorkFile(Path("advice0.mls"), Work());
    LoadWorkFile(Path("advice0.mls"), Work(), FSettings);
    EXPECT_EQ(FMenu.Advices().Count(), 1);
    EXPECT_EQ(FMenu.Advices().GetValue(0), "新しい");

    // Damaged values: a cut Base64 text and bytes that are no CP932 still load.
    WriteCp932(Path("damaged.mls"), "[ResultForm]\r\nAdvice=" + EncodeBase64(ToCp932("野菜")) .substr(0, 4) +
                                        "\r\nAdvice1=" + EncodeBase64("\x81\x20ok") + "\r\nNote=x\r\n");
    FMenu.Clear();
    LoadWorkFile(Path("damaged.mls"), Work(), FSettings);
    // The word takes four bytes in CP932. Four Base64 characters hold three bytes, which leaves
    // the first character whole and half of the second, shown as a question mark.
    EXPECT_EQ(FMenu.Advices().GetValue(0), "野?");
    // 81 cannot be followed by a blank, so it becomes a question mark by itself, and the blank and
    // the letters after it are kept.
    EXPECT_EQ(FMenu.Advices().GetValue(1), "? ok");
    EXPECT_EQ(FMenu.Advices().Count(), 2);
}

TEST_F(WorkFileTest, DamagedFilesLeaveTheWorkAsItWas)
{
    FInterview->SetName("元のまま");
    AddBreakfastDish();
    FMenu.SetAdvice(0, "元のアドバイス");
    // One activity, so RowCount is 3 and must still be 3 after each failed load.
    FMETs.ReplaceRows({{"睡眠", "0.9", "00:00", "24:00", "", ""}});

    struct Case
    {
        const char *why;
        std::string bytes;   // nothing: no file at all
        const char *message;
    };
    // Twenty thousand days, each with its three meal counts: every count is backed by keys.
    std::string manyDays = "[MainForm]\r\nDays.Count=20000\r\n";
    // Each day has real keys, so the file is refused for exceeding the day limit and not for a
    // count without content.
    for (int d = 0; d < 20000; ++d)
        for (int m = 1; m <= 3; ++m)
            manyDays += "Days" + std::to_string(d) + ".Menu" + std::to_string(m) + ".Count=0\r\n";
    // A hundred dishes a meal, breakfasts only: 20,100 dishes that the file only counts.
    std::string manyDishes = "[MainForm]\r\nDays.Count=201\r\n";
    // 201 days of 100 breakfast dishes stay within the limits for days and for one meal; the total
    // of 20,100 alone is too high.
    for (int d = 0; d < 201; ++d)
        manyDishes += "Days" + std::to_string(d) + ".Menu1.Count=100\r\n";
    // The third row has both a day count of 1001 and bytes that are not CP932, and expects the
    // message about the count, which fixes the order of the checks. Strings with zero bytes carry
    // an explicit length, because they would otherwise end at the first zero.
    const Case cases[] = {
        {"no file", "", "開けません"},
        {"more dishes in all than a record holds", manyDishes, "献立は全部で 20100 品あり、上限の 20000 品を超えている"},
        {"counts beyond the limits refuse the file before the rest is read",
         "[MainForm]\r\nDays.Count=1001\r\n[Interview]\r\nName=\x81\xFF\r\n", "Days.Count の日数 1001 は上限"},
        {"more days than a menu holds", manyDays, "Days.Count の日数 20000 は上限の 1000 日を超えている"},
        {"a save file with bytes that are not CP932", "[Interview]\r\nName=\x81\xFF\r\n", "2 行めを読めません"},
        {"a picture, not CP932 and no save file", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x81\xFF", 12),
         "ミルメの保存ファイルではありません。"},
        {"a backup archive", std::string("\x01\0\0\0\x07\0\0\0\xFF\xFF\x81\x7F", 12),
         "ミルメの保存ファイルではありません。"},
        {"a text file that is no save file", "hello\r\nworld\r\n", "保存ファイルではありません"},
        {"an INI file of something else", "[Setting]\r\nCalcMethod=1\r\n", "保存ファイルではありません"},
        {"binary garbage", std::string("\x00\x01\x02\x1B[", 5), "保存ファイルではありません"},
        {"a day count far beyond the cap", "[MainForm]\r\nDays.Count=2000000000\r\n", "Days.Count"},
        {"a dish count beyond the cap", "[MainForm]\r\nDays.Count=1\r\nDays0.Menu2.Count=101\r\n",
         "Days0.Menu2.Count の品数 101 は上限の 100 を超えている"},
        {"an old-form dish count beyond the cap", "[MainForm]\r\nMenu3.Count=2147483647\r\n", "Menu3.Count"},
        {"too many METs rows", "[InterviewMETs]\r\nRowCount=2000000000\r\n", "RowCount"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = Path("bad.mls");
        // Clears the path, so that a row without bytes meets no file at all. Removing a file that
        // does not exist is no error.
        std::filesystem::remove(path);
        if (!c.bytes.empty())
            WriteFileAtomic(path, c.bytes);
        try {
            // Loads into the models that hold the existing work. A load that filled them before
            // finding the fault would show in the checks below.
            LoadWorkFile(path, Work(), FSettings);
            ADD_FAILURE() << "loaded";
        } catch (const Exception &e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
        // Interview, dishes, advice and activities are checked separately, since a load that
        // stopped halfway could have changed some and not others.
        EXPECT_EQ(FInterview->Name(), "元のまま");
        EXPECT_EQ(FMenu.Day(0).GetMeal(1).size(), 1u);
        EXPECT_EQ(FMenu.Advices().GetValue(0), "元のアドバイス");
        EXPECT_EQ(FMETs.RowCount(), 3);
    }
    EXPECT_THROW(LoadWorkFile(FFolder, Work(), FSettings), EInOutError) << "a folder is no save file";

    // Cuts the text at the one line of day 200, which leaves days 0 to 199. The number 201 starts
    // at position 23, after 12 characters of section line and 11 of "Days.Count=", and becomes
    // 200. That makes 200 × 100 = 20,000 dishes, exactly the limit, which must still load.
    const std::string atTheLimit = manyDishes.substr(0, manyDishes.rfind("Days200.")).replace(23, 3, "200");
    WriteFileAtomic(Path("limit.mls"), atTheLimit);
    LoadWorkFile(Path("limit.mls"), Work(), FSettings);
    EXPECT_EQ(FMenu.DayCount(), 200);
    EXPECT_EQ(FMenu.Day(199).GetMeal(1).size(), 100u) << "20,000 dishes, the most a record holds";
}

TEST_F(WorkFileTest, TheSnapshotTellsEveryChangeAndOnlyAChange)
{
    // Two dishes: the first ends up with ratio 0.25 and the second keeps 1, the value that undoing
    // the portion change restores.
    AddBreakfastDish();
    AddBreakfastDish();
    FMenu.SetAdvice(0, "助言");
    const std::string clean = WorkSnapshot(*FInterview, FMETs, FMenu);
    EXPECT_TRUE(MatchesSnapshot(clean, *FInterview, FMETs, FMenu)) << "nothing changed";
    struct Case
    {
        const char *why;
        std::function<void()> change, undo;
    };
    // An undo must restore the exact former state. Removing dish 1 can be undone by adding one,
    // because that dish was the last in the meal and had the same values and ratio 1.
    const Case cases[] = {
        {"a portion", [&] { FMenu.SetRatio(0, 1, 1, Raw(5000)); }, [&] { FMenu.SetRatio(0, 1, 1, Currency(1)); }},
        {"a dish more", [&] { AddBreakfastDish(); }, [&] { FMenu.RemoveDish(0, 1, 2); }},
        {"a dish less", [&] { FMenu.RemoveDish(0, 1, 1); }, [&] { AddBreakfastDish(); }},
        {"an advice", [&] { FMenu.SetAdvice(0, "助言。"); }, [&] { FMenu.SetAdvice(0, "助言"); }},
        {"the name", [&] { FInterview->SetName("別の人"); }, [&] { FInterview->SetName(""); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        c.change();
        // The direct comparison and a newly built snapshot have to agree, so both are asked after
        // each change.
        EXPECT_FALSE(MatchesSnapshot(clean, *FInterview, FMETs, FMenu));
        EXPECT_NE(WorkSnapshot(*FInterview, FMETs, FMenu), clean);
        c.undo();
        EXPECT_TRUE(MatchesSnapshot(clean, *FInterview, FMETs, FMenu)) << "changed back";
    }
    // Comparing just the common beginning would accept these two, so the lengths must match as
    // well.
    EXPECT_FALSE(MatchesSnapshot(clean.substr(0, clean.size() - 1), *FInterview, FMETs, FMenu)) << "a shorter text";
    EXPECT_FALSE(MatchesSnapshot(clean + "x", *FInterview, FMETs, FMenu)) << "a longer text";
}

TEST_F(WorkFileTest, FieldsThatCannotBeReadTakeTheirDefaults)
{
    // The file asks for page 7, which does not exist. The settings name the page that has to be
    // taken in its place.
    FSettings.FCalcMethod = CalcPageMets;
    WriteCp932(Path("odd.mls"), "[Interview]\r\nBirthDay=1985/02/30\r\nGender=x\r\nCalc=7\r\nTargetNuts1=2000\r\n"
                                "[MainForm]\r\nDays.Count=-3\r\n");
    // Entered beforehand, so that having no birthday after the load proves the load removed it,
    // and not that there was none to begin with.
    FInterview->SetBirthday(EncodeDate(1970, 1, 1));
    LoadWorkFile(Path("odd.mls"), Work(), FSettings);
    EXPECT_FALSE(FInterview->HasBirthday()) << "a day that does not exist";
    EXPECT_EQ(FInterview->Sex().SelectedKey(), 1) << "key 0 selects the first item";
    EXPECT_EQ(FInterview->Page(), CalcPageMets) << "a page that does not exist takes the settings' method";
    EXPECT_EQ(FInterview->TargetText(1), "2000") << "targets come last, over the recalculated ones";
    EXPECT_EQ(FMenu.DayCount(), 1) << "a negative day count still gives one day";

    // A record saved before a birthday was entered keeps having none, through the file.
    FInterview->SetBirthday(NullDate);
    SaveWorkFile(Path("nobirthday.mls"), Work());
    // The key has to be written with an empty value. The raw text is searched because a lookup
    // with a fallback could hide the difference from a missing key.
    EXPECT_NE(FromCp932(ReadFileBytes(Path("nobirthday.mls"))).find("BirthDay=\r\n"), std::string::npos);
    // Set again for the same reason as above: the empty value in the file has to replace it.
    FInterview->SetBirthday(EncodeDate(1970, 1, 1));
    LoadWorkFile(Path("nobirthday.mls"), Work(), FSettings);
    EXPECT_FALSE(FInterview->HasBirthday());
    EXPECT_EQ(FInterview->TargetText(2), "") << "no targets without a birthday";
}

TEST_F(WorkFileTest, ATextThatCp932CannotHoldWritesNothing)
{
    const std::string path = Path("kept.mls");
    WriteCp932(path, "[Interview]\r\nName=前の名前\r\n");
    // Both failed saves below are measured against these bytes, so a partial write by either would
    // show.
    const std::string before = ReadFileBytes(path);
    FInterview->SetName("絵文字😀");
    EXPECT_THROW(SaveWorkFile(path, Work()), EEncodingError);
    // Makes the interview valid again, so the second error can come from the advice alone. Advice
    // is turned into CP932 before Base64, so a character outside that set fails there too.
    FInterview->SetName("名前");
    FMenu.SetAdvice(1, "😀");
    EXPECT_THROW(SaveWorkFile(path, Work()), EEncodingError);
    EXPECT_EQ(ReadFileBytes(path), before);
}

// Random edits through the menu's and the activities' own commands, biased towards the limits
// (copying a meal into the same day again and again, many days): a command either changes the
// record or refuses and changes nothing, and what is saved opens again as the same record.
TEST_F(WorkFileTest, RandomEditsSaveAndOpenAsTheSameRecord)
{
    // A fixed seed makes the same build repeat the same edits, so the step number in a failure
    // message is enough to find it again.
    std::mt19937 random(20270102);
    // Gives a number from 0 to below - 1, and 0 when the range is empty, which avoids a division
    // by zero.
    const auto pick = [&](int below) { return below <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(below)); };
    // Names that are awkward in an INI file: separators, quotes, outer blanks, a text like a
    // section line, half-width kana and lines of 1100 and 3000 characters.
    const std::vector<std::string> names = {"ごはん", "味噌汁 (わかめ)", "=SUM(A1)", "  空白 ", "\"引用\"", "ｶﾀｶﾅ",
                                            "a;b=c", "[Interview]", std::string(1100, 'x'), std::string(3000, 'y')};
    // Besides ordinary portions this offers a negative ratio, one of 12345.6789 and zero.
    const std::vector<Currency> ratios = {Raw(10000), Raw(5000), Raw(-2500), Raw(123456789), Currency()};
    TCookBean dish;
    dish.FCookCd = 7;
    dish.SetSv(1, Raw(15000));
    dish.SetNutrition(1, Raw(2340000));
    int refused = 0;
    bool mealFull = false;
    for (int step = 0; step < 400; ++step) {
        // Taken before the command, because a refused one is compared with it below.
        const std::string before = WorkSnapshot(*FInterview, FMETs, FMenu);
        const int days = FMenu.DayCount();
        const int day = pick(days);
        const int meal = 1 + pick(3);
        const int dishes = static_cast<int>(FMenu.Day(day).GetMeal(meal).size());
        try {
            // Twelve equal chances, of which four go to copying meals: cases 3 and 4 share one
            // command, and 10 and 11 the other.
            switch (pick(12)) {
            case 10:
            // Uses days 0 and 1, with their roles swapped on every other step, and therefore needs
            // at least two days.
            case 11: if (days > 1) FMenu.CopyMeal(step % 2, meal, 1 - step % 2); break;
            case 0: FMenu.AddDay(); break;
            case 1: if (FMenu.CanRemoveDay()) FMenu.RemoveDay(day); break;
            case 2: FMenu.DuplicateDay(day); break;
            case 3:
            // For day 0 the last argument is the day count, one past the last existing index; for
            // other days it is 0.
            case 4: FMenu.CopyMeal(day == 0 ? days - 1 : day, meal, day == 0 ? days : 0); break;
            case 5: dish.FCookName = names[pick(static_cast<int>(names.size()))]; FMenu.AddDish(day, meal, dish); break;
            case 6: if (dishes > 0) FMenu.RemoveDish(day, meal, pick(dishes)); break;
            case 7: if (dishes > 0) FMenu.SetRatio(day, meal, pick(dishes), ratios[pick(static_cast<int>(ratios.size()))]); break;
            // The id runs from 0 to the number of days. One text in three is empty, and the others
            // have either no filler or 1600 letters behind the line break.
            case 8: FMenu.SetAdvice(pick(days + 1), pick(3) == 0 ? std::string() : "助言\r\n" + std::string(pick(2) * 1600, 'z')); break;
            case 9: FMETs.SetTitle(FMETs.RowCount() - 1, names[pick(static_cast<int>(names.size()))]); break;
            }
        } catch (const Exception &e) {
            ++refused;
            mealFull = mealFull || e.Message().find("1食の料理") != std::string::npos;
            // A refusal is allowed, but it has to leave the record as it was; a command that
            // changed part of it before throwing is caught at this step.
            ASSERT_EQ(WorkSnapshot(*FInterview, FMETs, FMenu), before) << "step " << step << ": a refused command changed the record";
        }
        // Saves after steps 49, 99 and so on up to 399, eight times in all.
        if (step % 50 != 49)
            continue;
        // The file name stays the same, so each save goes over the former one and has to cope with
        // keys of days and dishes removed since.
        SaveWorkFile(Path("random.mls"), Work());
        TInterviewModel interview(FTargets, FSettings);
        TMETsModel mets;
        TMenuModel menu;
        ASSERT_NO_THROW(LoadWorkFile(Path("random.mls"), {interview, mets, menu}, FSettings)) << "step " << step;
        ASSERT_EQ(WorkSnapshot(interview, mets, menu), WorkSnapshot(*FInterview, FMETs, FMenu)) << "step " << step;
    }
    // Makes sure the random steps really filled a meal. Without this the test could pass without
    // having tried that refusal.
    EXPECT_TRUE(mealFull) << "the edits reached a meal's limit (" << refused << " refused)";
}

} // namespace
} // namespace mirume
