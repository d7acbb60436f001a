// tools/defaultdata/tests/shippeddata_test.cpp — the shipped default data read back through the
// program's own readers, lookup and expression evaluator, so a file the generators get wrong
// fails here the way it would fail at the counsellor's desk.

// lower layers
#include "core/base64.h"
#include "core/cp932.h"
#include "core/fileutils.h"
#include "core/idsetlist.h"
#include "core/inifile.h"
#include "core/numberformat.h"
#include "model/masterfiles.h"
#include "expr/evaluator.h"
#include "foods/dishcheck.h"
#include "foods/foodtable.h"
#include "foods/dishcheck.h"
#include "foods/foodtable.h"
#include "tools/commentgen/commentsource.h"

// std
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace mirume;

namespace {

// Loads the shipped masters, target table, samples and recipes with the program's readers and
// checks them against one another. The dish master is the common reference: sample menus are
// compared with its records by dish code, and the recipes must give its stored figures. The two
// target-table tests work on the raw rows from TargetRows and run single formulas through
// EvaluateTarget. Each test loads what it needs itself, so they share only the folder constants
// and can run in any order.
const std::string Resources = SHIPPED_RESOURCES_DIR;
// Built from Resources and so defined after it: constants of one file are initialised in the order
// they stand.
const std::string Defaults = JoinPath(Resources, "defaults");

// One rule line of the target table, split as the program splits it.
struct TTargetRow
{
    // Counted from 1 over all lines, skipped ones included, so a failure names the line an editor
    // shows.
    int Line = 0;
    std::vector<std::string> Fields;
};

std::vector<TTargetRow> TargetRows()
{
    std::vector<TTargetRow> rows;
    const std::string text = FromCp932(ReadFileBytes(JoinPath(Resources, "NutsMaster.txt")));
    int lineNo = 0;
    for (std::string_view line : SplitLines(text)) {
        ++lineNo;
        // Every byte up to the space goes, tabs included, so empty fields at either end of a line
        // vanish before the split. The unsigned cast keeps bytes from 0x80 up from comparing as
        // negative and being trimmed too.
        while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ')
            line.remove_prefix(1);
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ')
            line.remove_suffix(1);
        // Tested after trimming, so an indented "#" starts a comment line as well.
        if (line.empty() || line.front() == '#')
            continue;
        TTargetRow row{lineNo, {}};
        // Copied into strings, because the views would not outlive this function.
        for (std::string_view field : SplitTabFields(line))
            row.Fields.emplace_back(field);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The value of a formula text (after any "+") for a record holding nut1 and nut2, the others 0.
double EvaluateTarget(const std::string &formula, double nut1, double nut2)
{
    // All fourteen names are declared, so a formula may refer to any of them, even though only the
    // first two carry a value.
    TDynVariableField nuts;
    for (int i = 1; i <= 14; ++i)
        nuts.DeclareAs<TDynVarReal>("NUT" + std::to_string(i)).SetValue(i == 1 ? nut1 : i == 2 ? nut2 : 0.0);
    // Drops the leading "=", which both callers check for first; the text must not be empty, or
    // substr throws.
    const std::unique_ptr<TDynVariable> result = Evaluate(formula.substr(1), &nuts);
    const auto *number = dynamic_cast<const TDynVarNumeric *>(result.get());
    // The cast also gives null for a null result, so no result and a result that is not a number
    // end in the same exception.
    if (!number)
        throw std::runtime_error("not a number: " + formula);
    return number->AsDouble();
}

} // namespace

TEST(ShippedMasters, DishesNameClassesAndDivisionsThatExist)
{
    TIdSetStringList classes(2);
    LoadClassMasters(JoinPath(Defaults, ClassMasterFileName), JoinPath(Defaults, DivisionMasterFileName), classes);
    TCookList cooks;
    LoadCookMaster(JoinPath(Defaults, CookMasterFileName), cooks);

    // An assertion, so a nearly empty list stops the test instead of passing because the loop had
    // little to check.
    ASSERT_GE(cooks.size(), 150u);
    std::set<int> codes;
    for (const auto &cook : cooks) {
        SCOPED_TRACE(cook->FCookName);
        // insert reports false for a code already present, so the second dish with a code is the
        // one named. The tests below look dishes up by this code and rely on it being unique.
        EXPECT_TRUE(codes.insert(cook->FCookCd).second) << "dish code " << cook->FCookCd << " repeated";
        EXPECT_GT(cook->FCookCd, 0);
        EXPECT_TRUE(classes.Exists({cook->FClassCd, cook->FDivisionCd}));
        // Division 0 means the class itself, which is also why the count at the end has to exceed
        // 1 and not 0.
        EXPECT_NE(cook->FDivisionCd, 0) << "a dish must sit in a division, not on the class itself";
        EXPECT_GT(cook->GetNutrition(1), Currency()) << "every dish has energy";
    }
    // Every tab the counsellor sees has at least one division to open.
    for (int i = 0; i < classes.Count(); ++i)
        EXPECT_GT(classes.Count({classes.IdAt({}, i)}), 1) << "class " << classes.IdAt({}, i);
}

TEST(ShippedMasters, TargetServingsMatchTheGuidesRangesUnderTheDiagnosisRule)
{
    TYearsOldServList rows;
    LoadYearsOldServ(JoinPath(Defaults, YearsOldServFileName), rows);
    ASSERT_FALSE(rows.empty());
    // The table has to open at zero, so that no energy lies below its first row.
    EXPECT_EQ(rows.front()->FEnergy, Currency());

    // The diagnosis counts a group right when the servings eaten are the target or one less,
    // so [target - 1, target] must lie inside the guide's range for every energy of a band.
    // Only the ranges read in the guide's own text are held to it.
    struct Case { const char *why; int from, to; std::map<int, std::pair<int, int>> ranges; };
    const Case cases[] = {
        {"the basic form, 2,200 ± 200 kcal", 2000, 2399,
         {{1, {5, 7}}, {2, {5, 6}}, {3, {3, 5}}, {4, {2, 2}}, {5, {2, 2}}}},
        {"about 1,400–2,000 kcal, the 主食 and 主菜 ranges", 1400, 1999, {{1, {4, 5}}, {3, {3, 4}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Probes the band in steps of 25: the first case runs from 2000 to 2375 and stops before
        // 2400, where its range ends.
        for (int energy = c.from; energy <= c.to; energy += 25) {
            const TSvTargets targets = FindTargetServings(rows, Currency(energy));
            for (const auto &[group, range] : c.ranges) {
                SCOPED_TRACE("energy " + std::to_string(energy) + ", group " + std::to_string(group));
                const int target = targets[group - 1];
                // For the range 5 to 7 a target of 6 gives 5 as the lowest and passes, while a
                // target of 5 gives 4 and fails. A range of a single value, such as 2 to 2, has no
                // room for one less, so there only the target itself is held to it.
                const int lowest = range.first == range.second ? target : target - 1;
                EXPECT_GE(lowest, range.first);
                EXPECT_LE(target, range.second);
            }
        }
    }
}

TEST(ShippedMasters, CommentsBelongToShippedCommentClasses)
{
    TCdValueList classes;
    LoadCommentClasses(JoinPath(Defaults, CommentClassFileName), classes);
    std::set<int> classCodes;
    for (const auto &c : classes)
        classCodes.insert(c->FCd);
    ASSERT_GE(classCodes.size(), 8u);

    // This is the text commentgen turns into Comment.bin. A malformed line throws from the parser,
    // which fails the test as well.
    const std::string source = ReadFileBytes(JoinPath(Defaults, "comments.txt"));
    const TCommentList comments = ParseCommentSource(source, "comments.txt");
    ASSERT_GE(comments.size(), 60u);
    for (const auto &comment : comments) {
        SCOPED_TRACE(comment->FMessageCd);
        EXPECT_TRUE(classCodes.count(comment->FClassCd));
    }
}

TEST(ShippedNutrientTargets, EveryValueIsANumberOrAFormulaTheEvaluatorAccepts)
{
    const std::vector<TTargetRow> rows = TargetRows();
    ASSERT_GE(rows.size(), 100u);
    std::set<int> nutrients;
    for (const TTargetRow &row : rows) {
        SCOPED_TRACE("NutsMaster.txt line " + std::to_string(row.Line));
        // The fields are the nutrient, a key, two value columns and an optional whole number. The
        // assertion keeps the indexing below within the row.
        ASSERT_TRUE(row.Fields.size() == 4 || row.Fields.size() == 5);
        const std::optional<int> nutrient = TryParseInt(row.Fields[0]);
        ASSERT_TRUE(nutrient && *nutrient >= 1 && *nutrient <= 14);
        // Only 1 to 14 get this far, so fourteen distinct entries at the end mean that none is
        // missing.
        nutrients.insert(*nutrient);
        if (row.Fields.size() == 5) {
            EXPECT_TRUE(TryParseInt(row.Fields[4]));
        }
        // Columns 2 and 3 hold the values, one for each sex; the next test reads its pregnancy row
        // from column 3.
        for (int sex = 2; sex <= 3; ++sex) {
            std::string value = row.Fields[sex];
            // The "+" may stand before a formula as well as a number, so it is removed before
            // looking for "=".
            if (!value.empty() && value.front() == '+')
                value.erase(0, 1);
            if (!value.empty() && value.front() == '=') {
                // The figures 2000 and 60 only give the formula something to work on; what counts
                // is that it evaluates to a number, not which one.
                EXPECT_NO_THROW(EvaluateTarget(value, 2000, 60)) << value;
            } else {
                EXPECT_TRUE(TryParseReal(value)) << value;
            }
        }
    }
    // Every nutrient has rows; cholesterol (12), without a target for healthy people, its 0 row.
    EXPECT_EQ(nutrients.size(), 14u);
}

TEST(ShippedNutrientTargets, EnergyShareFormulasGiveTheIntendedGrams)
{
    struct Case { const char *why; const char *nutrient, *key; int column; double energy, protein, expected; };
    // The expected grams take 4 kcal per gram of protein and carbohydrate and 9 per gram of fat.
    // Of 1400 kcal, 13 % is 182 kcal or 45.5 g, so the recommended 50 g stays; of 2050 kcal it is
    // 266.5 kcal or 66.625 g, which wins over 50. Fat at the middle share of 25 % gives 1800 ×
    // 0.25 / 9 = 50, carbohydrate at 57.5 % gives 2000 × 0.575 / 4 = 287.5.
    const Case cases[] = {
        {"recommended protein kept when above 13 % of energy", "2", "1", 3, 1400, 50, 50},
        {"13 % of energy in grams when above the recommended amount", "2", "1", 3, 2050, 50, 66.625},
        {"from 50 the floor is 14 %", "2", "50", 2, 2650, 65, 92.75},
        {"from 65 the floor is 15 %", "2", "65", 2, 2350, 60, 88.125},
        {"late pregnancy raises the floor to 15 %", "2", "NIN3", 3, 2400, 75, 90},
        {"fat: the middle of 20–30 % of energy", "3", "1", 2, 1800, 0, 50},
        {"fat for 6–11 months: 40 % of energy", "3", "0.5", 3, 600, 0, 600 * 0.4 / 9},
        {"carbohydrate: the middle of 50–65 % of energy", "4", "1", 3, 2000, 0, 287.5},
    };
    const std::vector<TTargetRow> rows = TargetRows();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TTargetRow *found = nullptr;
        for (const TTargetRow &row : rows) {
            // Keys are compared as text, so "0.5" must be written just so in the table. The search
            // goes on after a match: of several rows with the same nutrient and key, the last is
            // used.
            if (row.Fields[0] == c.nutrient && row.Fields[1] == c.key)
                found = &row;
        }
        ASSERT_TRUE(found);
        std::string value = found->Fields[c.column];
        if (value.front() == '+')
            value.erase(0, 1);
        ASSERT_EQ(value.front(), '=');
        // The tolerance covers binary rounding only; 600 × 0.4 / 9, for one, has no exact double.
        EXPECT_NEAR(EvaluateTarget(value, c.energy, c.protein), c.expected, 1e-9);
    }
}

TEST(ShippedSamples, MenusCarryTheValuesOfTheirDishes)
{
    TCookList cooks;
    LoadCookMaster(JoinPath(Defaults, CookMasterFileName), cooks);
    // Points into the records of cooks, which must stay alive and unchanged while the map is used.
    std::map<int, const TCookBean *> byCode;
    for (const auto &cook : cooks)
        byCode[cook->FCookCd] = cook.get();

    for (const char *name : {"sample_woman40.mls", "sample_man65.mls", "sample_pregnant.mls"}) {
        SCOPED_TRACE(name);
        const TIniFile ini(JoinPath(JoinPath(Resources, "samples"), name));
        // A missing count reads as 0 and fails the assertion below.
        const int days = ini.ReadInteger("MainForm", "Days.Count", 0);
        ASSERT_GE(days, 1);
        int dishes = 0;
        for (int d = 0; d < days; ++d)
            for (int m = 1; m <= 3; ++m) {
                // Days and dishes count from 0 but menus from 1, so the first dish's code is under
                // "Days0.Menu1.Cook0.CookCd".
                const std::string p = "Days" + std::to_string(d) + ".Menu" + std::to_string(m);
                // A menu without a count reads as 0 and adds no dishes; the total over all days
                // and menus shows at the end whether the sample held any at all.
                for (int k = 0; k < ini.ReadInteger("MainForm", p + ".Count", 0); ++k, ++dishes) {
                    const std::string q = p + ".Cook" + std::to_string(k);
                    const auto read = [&](const std::string &key) { return ini.ReadString("MainForm", q + key, ""); };
                    const auto it = byCode.find(ini.ReadInteger("MainForm", q + ".CookCd", 0));
                    // Must stop the test here, since the next line dereferences the iterator.
                    ASSERT_NE(it, byCode.end()) << q;
                    const TCookBean &cook = *it->second;
                    EXPECT_EQ(read(".CookName"), cook.FCookName);
                    EXPECT_EQ(ini.ReadInteger("MainForm", q + ".ClassCd", 0), cook.FClassCd);
                    EXPECT_EQ(ini.ReadInteger("MainForm", q + ".DivisionCd", 0), cook.FDivisionCd);
                    // The ratio is not compared with the dish master; it only has to be a number.
                    EXPECT_TRUE(TryParseCurrency(read(".Ratio")));
                    // Text that does not parse gives an empty optional, which equals no value, so
                    // a malformed figure fails the comparison instead of passing for 0.
                    for (int i = 1; i <= 5; ++i)
                        EXPECT_EQ(TryParseCurrency(read(".Svs" + std::to_string(i))), cook.GetSv(i)) << q << " Svs" << i;
                    for (int i = 1; i <= 14; ++i)
                        EXPECT_EQ(TryParseCurrency(read(".Nutritions" + std::to_string(i))), cook.GetNutrition(i))
                            << q << " Nutritions" << i;
                }
            }
        EXPECT_GT(dishes, 0);
        const std::optional<std::string> advice = ini.Find("ResultForm", "Advice");
        ASSERT_TRUE(advice);
        // The advice is stored as Base64 over CP932 bytes, so it is decoded in that order.
        EXPECT_FALSE(FromCp932(DecodeBase64(*advice)).empty());
    }
}

// Every shipped dish keeps its recipe and reading, and its stored figures and servings are what
// the recipe gives by the program's own computation and the guide's rules.
TEST(ShippedDishes, EveryDishIsWhatItsRecipeGives)
{
    TCookList cooks;
    LoadCookMaster(JoinPath(Defaults, CookMasterFileName), cooks);
    const TRecipeMaster recipes = LoadRecipeMaster(JoinPath(Defaults, RecipeMasterFileName));
    const auto table = TFoodTable::Load(JoinPath(Resources, "foods/foods-2023.tsv"));
    ASSERT_GT(cooks.size(), 200u);
    for (const auto &cook : cooks) {
        const auto recipe = recipes.find(cook->FCookCd);
        // Ends the test at the first dish without a recipe, before the lines below dereference it.
        ASSERT_NE(recipe, recipes.end()) << cook->FCookCd;
        EXPECT_TRUE(recipe->second.HasFoods()) << cook->FCookCd;
        EXPECT_FALSE(recipe->second.FReading.empty()) << cook->FCookCd;
    }
    // Each problem is reported as a failure of its own without stopping, so one run lists them
    // all.
    for (const TDishCheckProblem &problem : CheckDishesAgainstRecipes(cooks, recipes, *table))
        ADD_FAILURE() << DishCheckLine(problem);
}

// Two dishes of the samples worked out by hand from the table's cells.
TEST(ShippedDishes, TwoSampleDishesReworkedByHand)
{
    TCookList cooks;
    LoadCookMaster(JoinPath(Defaults, CookMasterFileName), cooks);
    std::map<int, std::string> byCode;
    for (const auto &cook : cooks) {
        std::string line;
        // Every figure is followed by a space, the last one too, which is why the expected texts
        // end in one.
        for (int i = 1; i <= SvCount; ++i)
            line += ShortestDecimal(cook->GetSv(i)) + ' ';
        for (int i = 1; i <= NutritionCount; ++i)
            line += ShortestDecimal(cook->GetNutrition(i)) + ' ';
        // Looking up a code that is not in the master gives an empty text, so a missing dish shows
        // as a failed comparison.
        byCode[cook->FCookCd] = line;
    }
    // ごはん 中盛り1杯: rice 01088 150 g. 156 × 1.5 = 234 kcal; protein 3.75 → 3.8; fat 0.45 → 0.5;
    // carbohydrate 55.65 → 55.7 (1.39 主食 → 1.5); K 43.5 → 44; Ca 4.5 → 5; Fe 0.15 → 0.2; B1 0.03;
    // B2 0.015 → 0.02; fibre 2.25 → 2.3; A, C, cholesterol (0); salt 0.
    EXPECT_EQ(byCode[1002], "1.5 0 0 0 0 234 3.8 0.5 55.7 44 5 0.2 0 0.03 0.02 0 0 2.3 0 ");
    // 焼き鮭: しろさけ 10134 60 g and salt 17012 0.6 g. 74.4 kcal; protein 13.38 (2.23 主菜 → 2);
    // fat 2.46; carbohydrate 0.06; K 210 + 0.6; Ca 8.4 + 0.132; Fe 0.3; A 6.6; B1 0.09; B2 0.126;
    // C 0.6; cholesterol 35.4; fibre (0); salt 0.12 + 0.597 = 0.717.
    EXPECT_EQ(byCode[3101], "0 0 2 0 0 74 13.4 2.5 0.1 211 9 0.3 7 0.09 0.13 1 35 0 0.7 ");
}
