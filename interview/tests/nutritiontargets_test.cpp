// own
#include "interview/nutritiontargets.h"

// lower layers
#include "core/tests/messageof.h"
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "testsupport/tempfolder.h"

// std
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

using namespace mirume;

namespace {

// Source literals are UTF-8 while ParseNutritionTargets reads CP932 bytes, so the text is
// converted first. Parsing checks lines only and does not ask for a row per nutrient as
// LoadNutritionTargets does, which is why the tests can use tables of one or two nutrients. A line
// that cannot be read makes this helper throw.
TNutritionTargets Table(const std::string &utf8)
{
    TNutritionTargets targets;
    ParseNutritionTargets(ToCp932(utf8), targets);
    return targets;
}

// The defaults describe a woman at level 2 who is neither pregnant nor lactating. Sex 1 selects
// the first value column and 2 the second; pregnancy runs from 1 (early) to 3 (late), and 0 means
// none. Building keeps its default, so condition rows can apply unless a test sets it.
TTargetPerson Person(double age, int sex = 2, int level = 2, int pregnancy = 0, int milk = 0)
{
    TTargetPerson person;
    // Currency keeps four decimals, so 7.0 / 12 becomes 0.5833 and 5.0 / 12 becomes 0.4167, one on
    // each side of a row that starts at 0.5.
    person.Age = Currency::FromDouble(age);
    person.SexKey = sex;
    person.LevelKey = level;
    person.PregnancyKey = pregnancy;
    person.MilkKey = milk;
    return person;
}

} // namespace

TEST(NutritionTargets, AgeRowsApplyFromTheirAgeOnAndTheLastReachedWins)
{
    // The fields are nutrient number, starting age, men's value, women's value and an optional
    // level. A row without the fifth field has level 0 and applies whatever the person's level, as
    // the fibre row does here.
    const TNutritionTargets table = Table("1\t0.5\t650\t600\t2\n"
                                          "1\t18\t2600\t1950\t2\n"
                                          "1\t30\t2700\t2050\t2\n"
                                          "1\t18\t3000\t2250\t3\n"
                                          "13\t0\t20\t18\n");
    struct Case {
        const char *why;
        TTargetPerson person;
        const char *energy;
        const char *fibre;
    };
    // A woman of 30 at level 2 reaches the rows from 0.5, 18 and 30, and each replaces the one
    // before: 600, 1950, 2050. At level 3 only the 3000/2250 row matches, so she gets 2250. With
    // level -1 no energy row matches and energy stays 0, while the level-0 fibre row still gives
    // 18. Age -0.1 lies below even the fibre row's age 0.
    const Case cases[] = {
        {"29.9 years still has the 18-year row", Person(29.9), "1950", "18"},
        {"on the 30th birthday the later row takes over", Person(30), "2050", "18"},
        {"men take the men's column", Person(30, 1), "2700", "20"},
        {"17 years has no adult row yet; the infant row has no upper bound", Person(17), "600", "18"},
        {"seven months reaches the 0.5-year row", Person(7.0 / 12), "600", "18"},
        {"five months does not", Person(5.0 / 12), "0", "18"},
        {"a level-3 row does not apply at level 2 but at 3", Person(40, 2, 3), "2250", "18"},
        {"no level selected: only level-0 rows apply", Person(40, 2, -1), "0", "18"},
        {"a birthday in the future reaches nothing", Person(-0.1), "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TNutritionData record = table.Calculate(c.person);
        EXPECT_EQ(ShortestDecimal(record.GetEnergy()), c.energy);
        EXPECT_EQ(ShortestDecimal(record.GetValue(13)), c.fibre);
        // EnergyFromTargets has to agree with the energy of the full calculation for the same
        // person, including the cases where no row applies and both are 0.
        EXPECT_EQ(ShortestDecimal(table.EnergyFromTargets(c.person)), c.energy);
    }
}

TEST(NutritionTargets, ConditionRowsAddOnlyWhenTheirCodeHolds)
{
    // A value with a leading '+' is added to what earlier rows gave, one without replaces it: 6.5
    // becomes 9 through the NIN row's "9.0". NIN holds for any stage of pregnancy, NIN2 for stage
    // 2 only. The lower-case nin1 row checks that codes are matched by case: if it applied in
    // early pregnancy, iron would be 109 instead of 9.
    const TNutritionTargets table = Table("1\t18\t2600\t1950\n"
                                          "1\tNIN2\t+0\t+50\n"
                                          "1\tJU\t+0\t+350\n"
                                          "7\t18\t7.5\t6.5\n"
                                          "7\tNIN\t+0\t9.0\n"
                                          "7\tnin1\t+0\t+100\n");
    struct Case {
        const char *why;
        TTargetPerson person;
        int presetEnergy;
        const char *energy;
        const char *iron;
    };
    // The man is given pregnancy 2 and lactation 1 on purpose: the rows still run for him, but his
    // column holds "+0", so 2600 and 7.5 stay. For the preset case neither the 1950 of the age row
    // nor the +50 reaches the energy, while iron, which was not preset, is calculated as usual.
    const Case cases[] = {
        {"mid-pregnancy adds 50 and any stage replaces iron", Person(30, 2, 2, 2), 0, "2000", "9"},
        {"early pregnancy: no energy row, iron still replaced", Person(30, 2, 2, 1), 0, "1950", "9"},
        {"lactation adds 350", Person(30, 2, 2, 0, 1), 0, "2300", "6.5"},
        {"an energy preset on entry gets no addition", Person(30, 2, 2, 2), 1614, "1614", "9"},
        {"a man takes the men's +0", Person(30, 1, 2, 2, 1), 0, "2600", "7.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TNutritionData record;
        // The two-argument Calculate fills a record the caller owns. An energy of 0 on entry
        // counts as not set, so the cases with 0 get the table's energy, and 1614 is kept.
        record.SetEnergy(Currency(c.presetEnergy));
        table.Calculate(c.person, record);
        EXPECT_EQ(ShortestDecimal(record.GetEnergy()), c.energy);
        EXPECT_EQ(ShortestDecimal(record.GetValue(7)), c.iron);
    }

    // Both conditions are set, so a row that slipped through would show: NIN2 would add 50 and JU
    // 350 to the 1950.
    TTargetPerson building = Person(30, 2, 2, 2, 1);
    building.Building = true;
    EXPECT_EQ(ShortestDecimal(table.Calculate(building).GetEnergy()), "1950")
        << "condition rows never apply while the interview is being set up";
}

TEST(NutritionTargets, FormulasSeeTheValuesEarlierRowsProduced)
{
    struct Case {
        const char *why;
        const char *table;
        const char *protein;
    };
    // Rows run in file order and $NUT1 reads the record as it stands at that moment. With energy
    // first, 1800 * 0.15 / 4 gives 67.5; with the protein row first, $NUT1 is still 0. "+="
    // evaluates the formula and adds it: 50 + 1800 / 100 = 68. Reordering rows in a table can
    // therefore change its results.
    const Case cases[] = {
        {"15 % of the energy as protein", "1\t30\t1800\t1800\n2\t30\t=$NUT1*0.15/4\t=$NUT1*0.15/4\n", "67.5"},
        {"the same row before the energy row sees 0", "2\t30\t=$NUT1*0.15/4\t=$NUT1*0.15/4\n1\t30\t1800\t1800\n", "0"},
        {"an additive formula adds to the earlier value",
         "1\t30\t1800\t1800\n2\t30\t50\t50\n2\tNIN3\t+0\t+=$NUT1/100\n", "68"},
        {"a real result is rounded to four decimals", "2\t30\t=10/3\t=10/3\n", "3.3333"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Pregnancy stage 3 is needed for the NIN3 row of the third case; the other tables have
        // age rows only, so it makes no difference to them.
        EXPECT_EQ(ShortestDecimal(Table(c.table).Calculate(Person(40, 2, 2, 3)).GetProtein()), c.protein);
    }
}

TEST(NutritionTargets, BadValueTextsFailWithTheirTextAndAGivenRecordKeepsEarlierRows)
{
    struct Case {
        const char *why;
        const char *value;
        const char *message;   // the start of the message
    };
    // The '+' is taken off before the formula is evaluated, so the message for "+=$NUT1>1" shows
    // the text from '=' on. That formula fails because a comparison gives no number, and $NUT15
    // because nutrient numbers end at 14. A plain number too large for the target type fails with
    // the overflow message, which does not quote the text.
    const Case cases[] = {
        {"not a number", "abc", "目標成分値が正しく与えられていません。[abc]"},
        {"an empty value", "", "目標成分値が正しく与えられていません。[]"},
        {"a formula giving a text keeps its '='", "=\"x\"", "目標成分値算出の数式が正しくありません。 [=\"x\"]"},
        {"a dropped '+' is not shown", "+=$NUT1>1", "目標成分値算出の数式が正しくありません。 [=$NUT1>1]"},
        {"an unknown variable names the formula", "=$NUT15", "目標成分値算出の数式が正しくありません。 [=$NUT15]"},
        {"an empty formula", "=", "目標成分値算出の数式が正しくありません。 [=]"},
        {"a value beyond the range", "1e300", "浮動小数点演算でオーバーフローが発生しました。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The tested value stands in both columns, so the person's sex does not matter. It is put
        // on nutrient 3, after a good energy row, to show what is left in the record when a later
        // row fails.
        const TNutritionTargets table = Table(std::string("1\t30\t1800\t1800\n3\t30\t") + c.value + "\t" + c.value + "\n");
        TNutritionData record;
        // rfind with position 0 can match only at the start, so a result of 0 means "starts with";
        // any further detail in the message is left open.
        EXPECT_EQ(MessageOf([&] { table.Calculate(Person(40), record); }).rfind(c.message, 0), 0u);
        // The record belongs to the caller and is filled row by row. The exception does not roll
        // it back: energy keeps its 1800 and fat, whose row failed, stays 0.
        EXPECT_EQ(ShortestDecimal(record.GetEnergy()), "1800");
        EXPECT_EQ(record.GetFat(), Currency());
    }
}

TEST(NutritionTargets, CalculateForLevelTakesAgeRowsOfThatLevelOnly)
{
    const TNutritionTargets table = Table("1\t18\t2250\t1700\t1\n"
                                          "1\t18\t2600\t1950\t2\n"
                                          "1\t75\t0\t0\t3\n"
                                          "1\tNIN2\t+0\t+250\n"
                                          "2\t18\t60\t50\n");
    // This person would normally match the level-1 row and the NIN2 addition. At level 2 a result
    // of 1700 would mean the own level was used, and 2200 that the pregnancy row was added; 1950
    // rules out both.
    const TTargetPerson pregnant = Person(80, 2, 1, 2);
    EXPECT_EQ(ShortestDecimal(table.CalculateForLevel(pregnant, 2).GetEnergy()), "1950")
        << "the person's own level and pregnancy do not count";
    EXPECT_EQ(table.CalculateForLevel(pregnant, 3).GetEnergy(), Currency()) << "a level the table gives 0";
    EXPECT_EQ(ShortestDecimal(table.CalculateForLevel(pregnant, 3).GetProtein()), "50") << "level-0 rows too";
}

TEST(NutritionTargets, ReadingSkipsCommentsAndRefusesBadLinesWithTheirNumber)
{
    struct Case {
        const char *why;
        std::string bytes;
        const char *message;   // the start of the message; "" when the text loads
        std::size_t rows;      // rows in the table afterwards
    };
    const Case cases[] = {
        {"comments, blank lines and a line of spaces", "# 見出し\r\n\r\n   \r\n 1\t18\t2600\t1950\t2 \r\n2\tJU\t+0\t+20\r\n", "", 2},
        {"a trailing TAB is an empty level", "1\t18\t2600\t1950\t2\n1\t30\t2700\t2050\t\n",
         "目標栄養量マスタの2行め: '' は整数値ではありません。", 1},
        {"three fields", "# c\n1\t18\t2600\n", "目標栄養量マスタの2行め: 項目が足りません。", 0},
        {"a nutrient number beyond 14", "15\t18\t1\t1\n", "目標栄養量マスタの1行め: 成分番号 15 は 1～14 の範囲にありません。", 0},
        {"nutrient number 0", "1\t18\t1\t1\n0\t18\t1\t1\n", "目標栄養量マスタの2行め: 成分番号 0 は", 1},
        {"a nutrient number that is no integer", "x\t18\t1\t1\n", "目標栄養量マスタの1行め: 'x' は整数値ではありません。", 0},
        {"an age beyond the range", "1\t1e300\t1\t1\n", "目標栄養量マスタの1行め: 浮動小数点演算で", 0},
        {"bytes that are not CP932", "1\t18\t\x81\x20\t1\n", "目標栄養量マスタの1行め: ", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TNutritionTargets targets;
        // The bytes go to the parser as they are, without the conversion in Table, so that a case
        // can hold a sequence that is not valid CP932.
        const std::string message = MessageOf([&] { ParseNutritionTargets(c.bytes, targets); });
        // The empty message needs its own check: every string starts with "", so the prefix test
        // below would pass even if loading had failed.
        if (*c.message == '\0')
            EXPECT_EQ(message, "");
        else
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_EQ(targets.Items.size(), c.rows);
    }
}

TEST(NutritionTargets, LoadedRowsKeepTheirFields)
{
    TNutritionTargets targets;
    // The same file parses here and is refused by LoadNutritionTargets further down, because only
    // the load checks the table as a whole.
    ParseNutritionTargets(ReadFileBytes(TEST_DATA_DIR "/targets_two_kinds.txt"), targets);
    ASSERT_EQ(targets.Items.size(), 2u);
    // Items holds both kinds of row behind a common base, and the cast tells an age row from a
    // condition row. The pointers are only borrowed from targets, which must outlive them.
    const auto *years = dynamic_cast<const TNutritionTargetsElementYears *>(targets.Items[0].get());
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->FIndex, 1);
    EXPECT_EQ(ShortestDecimal(years->FFromAge), "0.5");
    // Values are kept as text, since a field may also be an addition such as "+50" or a formula;
    // they are turned into numbers only when a person is calculated.
    EXPECT_EQ(years->FMaleValue, "650");
    EXPECT_EQ(years->FFemaleValue, "600");
    EXPECT_EQ(years->FLevel, 2);
    const auto *process = dynamic_cast<const TNutritionTargetsElementProcess *>(targets.Items[1].get());
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->FProcess, "授乳");
    // Level 0 is what a row without a level field gets, and it applies at all levels.
    EXPECT_EQ(process->FLevel, 0);

    // As a file, two nutrients are a table cut short: the missing ones would read 0.
    try {
        TNutritionTargets cut;
        LoadNutritionTargets(TEST_DATA_DIR "/targets_two_kinds.txt", cut);
        // ADD_FAILURE records the failure without leaving the block, so it is not mistaken for the
        // exception expected below.
        ADD_FAILURE() << "a table without 12 of its nutrients loaded";
    } catch (const Exception &e) {
        EXPECT_NE(e.Message().find("targets_two_kinds.txt に成分番号 2、4、5、6、7、8、9、10、11、12、13、14 の行がありません"),
                  std::string::npos)
            << e.Message();
    }

    TNutritionTargets none;
    // A file that cannot be opened has its own exception type, distinct from the content errors
    // checked by their message.
    EXPECT_THROW(LoadNutritionTargets(TEST_DATA_DIR "/no_such_table.txt", none), EInOutError);
    // A table without a rule would give every target 0 and pass for a result.
    for (const char *file : {"/targets_empty.txt", "/targets_comments_only.txt"}) {
        SCOPED_TRACE(file);
        TNutritionTargets empty;
        try {
            LoadNutritionTargets(std::string(TEST_DATA_DIR) + file, empty);
            ADD_FAILURE() << "loaded";
        } catch (const Exception &e) {
            EXPECT_NE(e.Message().find("目標の行がありません"), std::string::npos) << e.Message();
            // file + 1 skips the leading slash, so the bare file name is what the message must
            // contain.
            EXPECT_NE(e.Message().find(file + 1), std::string::npos) << e.Message();
        }
    }
}

TEST(NutritionTargets, ShippedTableGivesEveryAdultATargetForEachNutrientItCovers)
{
    TNutritionTargets targets;
    LoadNutritionTargets(TEST_DATA_DIR "/../../../resources/NutsMaster.txt", targets);
    std::set<int> covered;
    // A nutrient whose only rows are 0 has no target (cholesterol).
    for (const auto &element : targets.Items)
        if (element->FMaleValue != "0" || element->FFemaleValue != "0")
            covered.insert(element->FIndex);
    // Without this check a table with few usable rows would leave little or nothing in covered,
    // and the loop over it would pass without testing anything.
    ASSERT_TRUE(covered.count(1) && covered.count(2));
    for (int sex = 1; sex <= 2; ++sex) {
        for (double age : {18.0, 45.5, 70.0}) {
            for (int level = 1; level <= 3; ++level) {
                SCOPED_TRACE("sex " + std::to_string(sex) + ", age " + std::to_string(age) + ", level " + std::to_string(level));
                // Women are calculated in late pregnancy and lactating at once, so the condition
                // rows and their formulas run too; men get neither.
                const TNutritionData record = targets.Calculate(Person(age, sex, level, sex == 2 ? 3 : 0, sex == 2 ? 1 : 0));
                for (int n : covered)
                    EXPECT_GT(record.GetValue(n), Currency()) << "nutrient " << n;
                // The formula rows keep protein at no less than 13 % of the energy.
                EXPECT_GE(record.GetProtein(), record.GetEnergy() * Currency::FromDouble(0.13) / Currency(4));
            }
        }
    }
}

// Calculating everyone the table tells apart, each formula cut once, gives each person the
// record Calculate gives, and fails for the first person Calculate fails for, with its reason.
TEST(NutritionTargets, EveryAgeBandGivesWhatCalculateGivesEachPerson)
{
    TNutritionTargets shipped;
    LoadNutritionTargets(TEST_DATA_DIR "/../../../resources/NutsMaster.txt", shipped);
    // Counts the callbacks. The comparisons sit inside the callback, so if it were not called the
    // test would pass with nothing compared.
    int people = 0;
    shipped.CalculateEveryAgeBand("shipped", [&](const TTargetPerson &person, const TNutritionData &record) {
        ++people;
        const TNutritionData calculated = shipped.Calculate(person);
        // Nutrients are numbered from 1. A failing ASSERT_EQ returns only from the lambda, so one
        // person's differences end at the first nutrient and the next person is still compared.
        for (int n = 1; n <= NutritionCount; ++n)
            ASSERT_EQ(record.GetValue(n), calculated.GetValue(n))
                << "nutrient " << n << ", age " << ShortestDecimal(person.Age) << ", sex " << person.SexKey << ", level "
                << person.LevelKey << ", pregnancy " << person.PregnancyKey << ", milk " << person.MilkKey;
    });
    EXPECT_GT(people, 200);

    // Energy 2000 (level 1) and 2200 (level 2) from 18, 2400 (level 3) from 30; then the row.
    std::string common = "1\t18\t2000\t2000\t1\n1\t18\t2200\t2200\t2\n1\t18\t2200\t2200\t3\n1\t30\t2400\t2400\t3\n";
    // Nutrients 2 to 13 get a harmless 0.5 from age 0, so a failure can come only from the
    // nutrient 14 row each case appends.
    for (int n = 2; n <= 13; ++n)
        common += std::to_string(n) + "\t0\t0.5\t0.5\n";
    struct Case { const char *why, *lastRow; TTargetPerson first; };
    // "first" is the earliest person who fails, with men before women and lower levels first. 2000
    // * 1000000.0 still fits a 32-bit Integer, 2200 * 1000000.0 does not, so level 2 fails first.
    // The eight nested SQR raise the ratio to the 256th power: 2200/2200 stays 1, but 2400/2200
    // gives about 4.7E9, which times 1E300 exceeds a double; level 3 has 2400 only from 30. The
    // lactation row takes LN(0) at energy 2000, a woman's level 1.
    const Case cases[] = {
        {"division by zero", "14\t0\t=1/($NUT1-2200)\t1\n", Person(18, 1, 2)},
        {"0/0", "14\t0\t1\t=($NUT2-0.5)/($NUT1-2000)\n", Person(18, 2, 1)},
        {"a whole value beyond the Integer range", "14\t0\t=$NUT1*1000000.0\t1\n", Person(18, 1, 2)},
        {"remainder of a real", "14\t0\t=$NUT2%2\t1\n", Person(18, 1, 1)},
        {"unknown variable", "14\t0\t=$NUT15+1\t1\n", Person(18, 1, 1)},
        {"a string is no target", "14\t0\t=\"1\"\t1\n", Person(18, 1, 1)},
        {"not a number", "14\t0\t1\t1,5\n", Person(18, 2, 1)},
        {"overflow only at level 3 from 30", "14\t0\t=1/(SQR(SQR(SQR(SQR(SQR(SQR(SQR(SQR($NUT1/2200))))))))*1E300)\t1\n",
         Person(30, 1, 3)},
        {"only while lactating", "14\t0\t1\t1\n14\tJU\t+0\t+=LN($NUT1-2000)\n", Person(18, 2, 1, 0, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TNutritionTargets targets = Table(common + c.lastRow);
        // The reason comes from calculating that one person alone, so the test needs no fixed
        // error text. The check after it makes sure the chosen person really fails.
        const std::string reason = MessageOf([&] { targets.Calculate(c.first); });
        ASSERT_FALSE(reason.empty());
        const std::string failure = MessageOf([&] {
            // The callback runs for each person reached before the failure. Calculating them again
            // on their own shows that the run did not pass over anyone who should have stopped it.
            targets.CalculateEveryAgeBand("table", [&](const TTargetPerson &person, const TNutritionData &) {
                // everyone before the first failure is computable
                EXPECT_NO_THROW(targets.Calculate(person));
            });
        });
        // Sex and level are compared here; the age and the condition in the message are not.
        EXPECT_NE(failure.find(std::string(" 歳の") + (c.first.SexKey == 1 ? "男性" : "女性")), std::string::npos) << failure;
        EXPECT_NE(failure.find("(身体活動レベル " + std::to_string(c.first.LevelKey) + ")"), std::string::npos) << failure;
        const std::string tail = "の目標を計算できません。\r\n" + reason;
        // The size check comes first because the subtraction is unsigned: with a shorter message
        // it would wrap, and compare would throw out_of_range instead of reporting a failed
        // expectation.
        EXPECT_TRUE(failure.size() > tail.size() && failure.compare(failure.size() - tail.size(), tail.size(), tail) == 0)
            << failure << "\n" << reason;
    }
}

// The shipped table against the 2025 reference intakes, one person per age band and condition,
// as the target grid shows them. Besides the tabled figures the table makes these choices:
// protein is at least the lower end of its goal range (13 %E, 14 % from 50, 15 % from 65, late
// pregnancy and lactation), fat 25 %E and carbohydrate 57.5 %E of the energy, iron with menses
// from 10 to 49, and pregnancy with lactation takes the larger of the two additions.
TEST(NutritionTargets, ShippedTableGivesTheReferenceIntakesOfEachAgeBandAndCondition)
{
    TNutritionTargets targets;
    LoadNutritionTargets(TEST_DATA_DIR "/../../../resources/NutsMaster.txt", targets);
    // texts[0] is nutrient 1. Each case has to give all the texts: one left out would be a null
    // pointer, which cannot be compared with a std::string.
    struct Case { const char *why; double age; int sex, level, pregnancy, milk; std::array<const char *, NutritionCount> texts; };
    // Protein, fat and carbohydrate follow from the energy at 4, 9 and 4 kcal per gram. For 2100:
    // 2100 * 0.13 / 4 = 68.25, 2100 * 0.25 / 9 = 58.33 and 2100 * 0.575 / 4 = 301.875. An exact
    // half goes to the even digit, so 68.25 is expected as 68.2 but 74.75 as 74.8. Changing an
    // energy therefore changes the next three figures too. For the woman both pregnant and
    // lactating the larger figure is chosen per nutrient: energy 2500 comes from pregnancy, the
    // 1150 of nutrient 8 from lactation.
    const Case cases[] = {
        {"6 months: energy and iron only", 0.5, 1, 2, 0, 0,
         {"650.0", "0.0", "28.9", "0.0", "0.0", "0.0", "4.5", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}},
        {"1-2", 2.0, 2, 2, 0, 0,
         {"900.0", "29.2", "25.0", "129.4", "800.0", "400.0", "4.0", "350.0", "0.0", "0.0", "35.0", "0.0", "0.0", "2.5"}},
        {"6-7, high", 7.0, 1, 3, 0, 0,
         {"1750.0", "56.9", "48.6", "251.6", "1800.0", "600.0", "6.0", "500.0", "0.7", "0.9", "50.0", "0.0", "10.0", "4.5"}},
        {"10-11 (iron with menses)", 11.0, 2, 2, 0, 0,
         {"2100.0", "68.2", "58.3", "301.9", "2000.0", "750.0", "12.5", "600.0", "0.9", "1.3", "70.0", "0.0", "13.0", "6.0"}},
        {"12-14, low", 13.0, 2, 1, 0, 0,
         {"2150.0", "69.9", "59.7", "309.1", "2400.0", "800.0", "12.5", "700.0", "1.0", "1.4", "90.0", "0.0", "16.0", "6.5"}},
        {"15-17", 16.0, 1, 2, 0, 0,
         {"2850.0", "92.6", "79.2", "409.7", "3000.0", "800.0", "9.0", "900.0", "1.2", "1.7", "100.0", "0.0", "19.0", "7.5"}},
        {"18-29", 25.0, 2, 2, 0, 0,
         {"1950.0", "63.4", "54.2", "280.3", "2600.0", "650.0", "10.0", "650.0", "0.8", "1.2", "100.0", "0.0", "18.0", "6.5"}},
        {"30-49, high", 40.0, 1, 3, 0, 0,
         {"3150.0", "102.4", "87.5", "452.8", "3000.0", "750.0", "7.5", "900.0", "1.2", "1.7", "100.0", "0.0", "22.0", "7.5"}},
        {"50-64, low (iron without menses)", 55.0, 2, 1, 0, 0,
         {"1700.0", "59.5", "47.2", "244.4", "2600.0", "650.0", "6.0", "700.0", "0.8", "1.2", "100.0", "0.0", "18.0", "6.5"}},
        {"65-74 (protein floor 15 %E)", 70.0, 1, 2, 0, 0,
         {"2350.0", "88.1", "65.3", "337.8", "3000.0", "750.0", "7.0", "850.0", "1.0", "1.4", "100.0", "0.0", "21.0", "7.5"}},
        {"75 and over, low", 80.0, 2, 1, 0, 0,
         {"1450.0", "54.4", "40.3", "208.4", "2600.0", "600.0", "5.5", "650.0", "0.7", "1.1", "100.0", "0.0", "17.0", "6.5"}},
        {"early pregnancy", 31.0, 2, 2, 1, 0,
         {"2100.0", "68.2", "58.3", "301.9", "2600.0", "650.0", "8.5", "700.0", "0.9", "1.2", "110.0", "0.0", "18.0", "6.5"}},
        {"mid pregnancy", 31.0, 2, 2, 2, 0,
         {"2300.0", "74.8", "63.9", "330.6", "2600.0", "650.0", "14.5", "700.0", "0.9", "1.2", "110.0", "0.0", "18.0", "6.5"}},
        {"late pregnancy", 31.0, 2, 2, 3, 0,
         {"2500.0", "93.8", "69.4", "359.4", "2600.0", "650.0", "14.5", "780.0", "0.9", "1.2", "110.0", "0.0", "18.0", "6.5"}},
        {"lactating", 31.0, 2, 2, 0, 1,
         {"2400.0", "90.0", "66.7", "345.0", "2600.0", "650.0", "8.0", "1150.0", "1.1", "1.8", "145.0", "0.0", "18.0", "6.5"}},
        {"late pregnancy and lactating: the larger addition", 31.0, 2, 2, 3, 1,
         {"2500.0", "93.8", "69.4", "359.4", "2600.0", "650.0", "14.5", "1150.0", "1.1", "1.8", "145.0", "0.0", "18.0", "6.5"}},
        {"lactating at 13: potassium 2600", 13.0, 2, 2, 0, 1,
         {"2750.0", "103.1", "76.4", "395.3", "2600.0", "800.0", "10.0", "1150.0", "1.2", "2.0", "135.0", "0.0", "18.0", "6.5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TNutritionData record = targets.Calculate(Person(c.age, c.sex, c.level, c.pregnancy, c.milk));
        // The comparison is on text with one decimal, so a difference that rounds away is not
        // noticed here.
        for (int n = 1; n <= NutritionCount; ++n)
            EXPECT_EQ(FormatFixed(record.GetValue(n), 1), c.texts[static_cast<std::size_t>(n - 1)]) << "nutrient " << n;
    }
}

// The load computes every age band, sex, level and condition; a formula failing for one of
// them only, after it succeeded with other values, must still be found, and named.
TEST(NutritionTargets, LoadingFindsAFormulaThatFailsForOnePersonOnly)
{
    // Energy by age band, sex and level; 2..12 plain; 13 differs by age band for women only.
    std::string common = "1\t18\t2000\t1800\t1\n1\t18\t2200\t2000\t2\n1\t18\t2400\t2200\t3\n"
                         "1\t30\t2000\t1800\t1\n1\t30\t2200\t2000\t2\n1\t30\t2400\t2300\t3\n";
    // The load refuses a table that lacks a nutrient, so all of them need a row even though the
    // cases use only 1, 13 and 14.
    for (int n = 2; n <= 12; ++n)
        common += std::to_string(n) + "\t0\t10\t10\n";
    common += "13\t18\t5\t5\n13\t30\t5\t6\n";
    struct Case { const char *why, *lastRow, *failure; };
    // The women's energies are 1800, 2000 and 2200 from 18, and 1800, 2000 and 2300 from 30. So
    // $NUT1-2300 is 0 for one group only, and $NUT1-2200 under NIN2 is 0 first at 18, level 3.
    // $NUT13-6 is 0 for women from 30 at any level, so level 1 is named. A shortcut that reused a
    // formula's result whenever the energy was the same would miss that case.
    const Case cases[] = {
        {"computable for everyone", "14\t0\t=100/($NUT1-1)\t=100/($NUT1-1)\n", nullptr},
        {"energy 2300 only for women of 30 at level 3", "14\t0\t=100/($NUT1-2300)\t=100/($NUT1-2300)\n",
         "30 歳の女性 (身体活動レベル 3)"},
        // Same energy as the women of 18 at level 1: only $NUT13 tells them apart.
        {"$NUT13 of 6 only for women of 30", "14\t0\t1\t=100/($NUT13-6)\n", "30 歳の女性 (身体活動レベル 1)"},
        {"only while pregnant", "14\t0\t1\t1\n14\tNIN2\t+0\t+=100/($NUT1-2200)\n", "18 歳の女性・妊娠中期 (身体活動レベル 3)"},
    };
    test::TTempFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The file is written in CP932, the encoding the load expects, and each case overwrites
        // the previous one under the same name.
        test::WriteBytes(folder / "targets.txt", ToCp932(common + c.lastRow));
        TNutritionTargets targets;
        // A null failure marks the table that must load; the other cases must throw.
        if (!c.failure) {
            EXPECT_NO_THROW(LoadNutritionTargets(folder / "targets.txt", targets));
            continue;
        }
        try {
            LoadNutritionTargets(folder / "targets.txt", targets);
            ADD_FAILURE() << "loaded";
        } catch (const Exception &e) {
            // Age, sex, condition and level are matched as one run of text, so naming the right
            // group with a wrong age or level does not pass.
            EXPECT_NE(e.Message().find(std::string("で ") + c.failure + " の目標を計算できません"), std::string::npos)
                << e.Message();
        }
    }
}
