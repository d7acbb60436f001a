// tools/defaultdata/tests/shippedtargets_test.cpp — the shipped nutrient-target table and METs
// master read by the interview's own code. The layout of NutsMaster.txt carries meaning (rows
// apply in file order, an age row has no upper bound), so whole persons are computed here.

// lower layers
#include "core/fileutils.h"
#include "core/datenum.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "model/settings.h"
#include "interview/nutritiontargets.h"

// std
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace mirume;

namespace {

// Runs the shipped target table and activity master through the same loaders and models as the
// interview. The nutrient table is loaded once and then read by four tests. Two of them ask it
// directly with a decimal age. The other two go through TInterviewModel with a fixed clock, so the
// path from birthday to age, band and displayed text is covered as well. The last test loads the
// activity list for itself.
const std::string Resources = SHIPPED_RESOURCES_DIR;

// The static local is filled by the lambda on the first call, and later calls return the same
// object, so the file is parsed once per test process. Callers get a const reference, which may be
// kept because the object lives until the process ends.
const TNutritionTargets &ShippedTargets()
{
    static const TNutritionTargets targets = [] {
        TNutritionTargets t;
        LoadNutritionTargets(JoinPath(Resources, NutritionTargetsFileName), t);
        return t;
    }();
    return targets;
}

// Age is in decimal years, so 0.6 stands for an infant between 6 and 8 months. The defaults of 0
// describe someone neither pregnant nor lactating.
TTargetPerson Person(double age, int sex, int level, int pregnancy = 0, int milk = 0)
{
    TTargetPerson p;
    p.Age = Currency::FromDouble(age);
    p.SexKey = sex;
    p.LevelKey = level;
    p.PregnancyKey = pregnancy;
    p.MilkKey = milk;
    return p;
}

} // namespace

// Expected values are the reference's figures with the table's own rules applied by hand.
TEST(ShippedTargets, PersonsGetTheirReferenceValues)
{
    // nutrient is the number passed to GetValue: 1 is energy, 2 protein, 7 iron, as the cases name
    // them. Protein shows how figures depend on each other: 13 % of 2,050 kcal at 4 kcal per gram
    // is 66.625 g, and the 250 kcal added in mid-pregnancy raise it to 2,300 * 0.13 / 4 = 74.75 g.
    // An expected 0 means that the table gives no figure.
    struct Case { const char *why; TTargetPerson person; int nutrient; double expected; };
    const Case cases[] = {
        {"woman 40, ふつう: energy", Person(40.5, 2, 2), 1, 2050},
        {"woman 40: 13 % of 2,050 kcal is more than the recommended 50 g", Person(40.5, 2, 2), 2, 66.625},
        {"woman 40: fat is 25 % of energy", Person(40.5, 2, 2), 3, 2050 * 0.25 / 9},
        {"woman 40: iron of a menstruating woman", Person(40.5, 2, 2), 7, 10.5},
        {"man 65, ふつう: 15 % of 2,350 kcal", Person(65.3, 1, 2), 2, 88.125},
        {"man 65: salt below 7.5 g", Person(65.3, 1, 2), 14, 7.5},
        {"woman 55: iron without menstruation", Person(55, 2, 2), 7, 6.0},
        {"mid-pregnancy adds 250 kcal", Person(30.2, 2, 2, 2), 1, 2300},
        {"mid-pregnancy: the protein floor sees the added energy", Person(30.2, 2, 2, 2), 2, 74.75},
        {"mid-pregnancy: iron 6.0 + 8.5", Person(30.2, 2, 2, 2), 7, 14.5},
        {"pregnancy adds 10 mg vitamin C at any stage", Person(25, 2, 2, 1), 11, 110},
        {"late pregnancy: vitamin A + 80", Person(25, 2, 2, 3), 8, 730},
        {"lactation, 低い: energy 1,700 + 350", Person(28, 2, 1, 0, 1), 1, 2050},
        {"lactation: 15 % of energy beats 50 + 20 g", Person(28, 2, 1, 0, 1), 2, 2050 * 0.15 / 4},
        {"lactation: fibre 18 g", Person(28, 2, 1, 0, 1), 13, 18},
        {"man 80 has no 高い level", Person(80, 1, 3), 1, 0},
        {"6-8 months: the infants' energy", Person(0.6, 1, 2), 1, 650},
        {"9-11 months: no figure, the 6-8 month value does not carry on", Person(0.8, 1, 2), 1, 0},
        {"girl 9: carbohydrate is 57.5 % of 1,700 kcal, as for every band from one year", Person(9.1, 2, 2), 4, 244.375},
        {"girl 9: calcium", Person(9.1, 2, 2), 6, 750},
        {"no cholesterol target for healthy people", Person(40.5, 2, 2), 12, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TNutritionData record = ShippedTargets().Calculate(c.person);
        // The expected double is converted to Currency first, so an endless fraction such as 2050
        // * 0.25 / 9 is compared at Currency's precision and not as a raw double.
        EXPECT_EQ(record.GetValue(c.nutrient), Currency::FromDouble(c.expected));
    }
}

// The interview's own age at a fixed clock: the older band's energy starts at 00:00 on the
// birthday, not in the last minutes of the day before.
TEST(ShippedTargets, AnAgeBandStartsOnTheBirthday)
{
    // Dates are doubles counting days, so a minute is 1/1440 of a day.
    constexpr double minute = 1.0 / 1440;
    struct Case { const char *why; int years; double before; int sex; int younger, older; };
    const Case cases[] = {
        {"man turning 18, ふつう: 15-17 then 18-29", 18, minute, 1, 2850, 2600},
        {"the same at 23:50", 18, 10 * minute, 1, 2850, 2600},
        {"woman turning 30, ふつう: 18-29 then 30-49", 30, minute, 2, 1950, 2050},
        {"man turning 75, ふつう: 65-74 then 75 and over", 75, minute, 1, 2350, 2250},
    };
    const TSettings settings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const double birthday = EncodeDate(2026, 6, 15);
        // The clock lambda holds a reference to this variable, so it must not be const and must
        // outlive the interview. Assigning to it moves the interview's time.
        double now = birthday - c.before;
        TInterviewModel interview(ShippedTargets(), settings, [&now] { return now; });
        // The birth year follows from the age to be reached: for 18 it is 2008, so midnight on 15
        // June 2026 is the 18th birthday.
        interview.SetBirthday(EncodeDate(2026 - c.years, 6, 15));
        interview.SelectSex(c.sex);
        interview.SelectActivityLevel(2);
        EXPECT_EQ(interview.TargetText(1), std::to_string(c.younger) + ".0") << "the day before";
        EXPECT_EQ(interview.AgeText(), std::to_string(c.years - 1) + " 歳");
        // Changing the local variable notifies nobody, so Recalculate has to follow before the
        // texts are read again.
        now = birthday;
        interview.Recalculate();
        EXPECT_EQ(interview.TargetText(1), std::to_string(c.older) + ".0") << "on the birthday";
        EXPECT_EQ(interview.AgeText(), std::to_string(c.years) + " 歳");
    }
}

// Infant bands start on the day a baby is 6 and 9 calendar months old, whatever the months'
// lengths; a lactating girl gets the 授乳婦 row's potassium and fibre in every band.
TEST(ShippedTargets, TargetsAtTheBandEdgesOfInfantsAndLactatingGirls)
{
    // The four strings are in the order in which the comparison below collects them: nutrients 1,
    // 5, 7 and 13. They are displayed texts with one decimal, not numbers.
    struct Case { const char *why; TYmd birthday, today; int sex, milk; std::vector<std::string> energyPotassiumIronFibre; };
    // The pairs lie one day apart around an edge. A baby born on 31 August has no 31 February to
    // turn 6 months on, so the band changes on 1 March. For the girl of 12, lactation adds 350
    // kcal: 2,400 + 350 = 2,750.
    const Case cases[] = {
        {"5 months 30 days: 0-5 months, no energy figure", {2026, 7, 3}, {2027, 1, 2}, 1, 0, {"0.0", "0.0", "0.5", "0.0"}},
        {"6 months on the day", {2026, 7, 3}, {2027, 1, 3}, 1, 0, {"650.0", "0.0", "4.5", "0.0"}},
        {"8 months 30 days: still 6-8 months", {2026, 4, 3}, {2027, 1, 2}, 1, 0, {"650.0", "0.0", "4.5", "0.0"}},
        {"9 months on the day: no energy figure", {2026, 4, 3}, {2027, 1, 3}, 1, 0, {"0.0", "0.0", "4.5", "0.0"}},
        {"born 31 August: 28 February is 5 months", {2026, 8, 31}, {2027, 2, 28}, 2, 0, {"0.0", "0.0", "0.5", "0.0"}},
        {"born 31 August: 1 March is 6 months", {2026, 8, 31}, {2027, 3, 1}, 2, 0, {"600.0", "0.0", "4.5", "0.0"}},
        {"girl of 12, not lactating", {2014, 6, 15}, {2026, 6, 15}, 2, 0, {"2400.0", "2400.0", "12.5", "16.0"}},
        {"girl of 12, lactating", {2014, 6, 15}, {2026, 6, 15}, 2, 1, {"2750.0", "2600.0", "10.0", "18.0"}},
        {"girl on the day before 15, lactating", {2011, 6, 16}, {2026, 6, 15}, 2, 1, {"2750.0", "2600.0", "10.0", "18.0"}},
        {"girl of 15, lactating", {2011, 6, 15}, {2026, 6, 15}, 2, 1, {"2650.0", "2600.0", "8.5", "18.0"}},
    };
    const TSettings settings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TInterviewModel interview(ShippedTargets(), settings, [&c] { return EncodeDate(c.today.Year, c.today.Month, c.today.Day); });
        interview.SetBirthday(EncodeDate(c.birthday.Year, c.birthday.Month, c.birthday.Day));
        interview.SelectSex(c.sex);
        interview.SelectActivityLevel(2);
        interview.SelectMilk(c.milk);
        interview.Recalculate();
        // The extra parentheses keep the macro from splitting its argument at the commas inside
        // the braces. Comparing whole vectors shows all four values together when one differs.
        EXPECT_EQ((std::vector<std::string>{interview.TargetText(1), interview.TargetText(5), interview.TargetText(7),
                                            interview.TargetText(13)}),
                  c.energyPotassiumIronFibre);
    }
}

// A level counts as offered when the table gives it a nonzero energy for a man of that age.
TEST(ShippedTargets, OnlyTheActivityLevelsTheReferenceGivesAreOffered)
{
    struct Case { const char *why; double age; std::set<int> levels; };
    const Case cases[] = {
        {"0-5 months: no energy figure", 0.3, {}},
        {"6-8 months: one value", 0.6, {2}},
        {"9-11 months: no energy figure", 0.8, {}},
        {"3-5 years: ふつう only", 4, {2}},
        {"adults: all three", 40, {1, 2, 3}},
        {"75 and over: no 高い", 80, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        std::set<int> offered;
        for (int level = 1; level <= 3; ++level) {
            // The person carries -1 as level because the level under test is passed separately. A
            // default Currency is the zero that stands for a missing figure.
            if (ShippedTargets().CalculateForLevel(Person(c.age, 1, -1), level).GetEnergy() != Currency())
                offered.insert(level);
        }
        EXPECT_EQ(offered, c.levels);
    }
}

TEST(ShippedMETs, LoadsWithAtLeastSixtyChoosableActivities)
{
    std::vector<TMETsBean> beans;
    LoadMETsMaster(JoinPath(JoinPath(Resources, "defaults"), "METsMaster.txt"), beans);
    int activities = 0;
    for (const TMETsBean &bean : beans)
        activities += TMETsModel::CanChoose(bean) ? 1 : 0;
    // A lower bound, so the master can gain activities without a change here.
    EXPECT_GE(activities, 60);
    // ASSERT leaves the test at once, since front() on an empty vector is undefined.
    ASSERT_FALSE(beans.empty());
    EXPECT_FALSE(TMETsModel::CanChoose(beans.front())) << "the tree starts with a category";
}
