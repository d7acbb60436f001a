// Diagnosis: eaten servings rounded up exactly, averages over days, the balance rule, the
// details text, typed targets, the trace lines and the overall result.

// lower layers
#include "core/exceptions.h"
#include "core/logger.h"
#include "diagnosis/diagnosis.h"
#include "model/servcookbean.h"

// std
#include <gtest/gtest.h>
#include <regex>

namespace mirume {
namespace {

// Runs hand-made menu days through the diagnosis and checks the chart, intake, text and trace
// lines that come out. Raw states amounts in ten-thousandths, so 30100 is 3.01 servings and the
// rounding cases can be written exactly. DayOfStaples and Targets build the smallest menu and
// master a case needs. The first tests call the free functions EvaluateScope, SumIntake and
// BuildDetails; later ones go through TDiagnosisResult and PrepareOverallResult, and the last
// covers the chart object alone.
Currency Raw(std::int64_t tenThousandths) { return Currency::FromRaw(tenThousandths); }

// A day whose breakfast holds one dish per entry, each with the given 主食 servings (raw).
std::unique_ptr<TMenuBean> DayOfStaples(const std::vector<std::int64_t> &sv1Raws)
{
    auto day = std::make_unique<TMenuBean>();
    for (std::int64_t raw : sv1Raws) {
        auto dish = std::make_unique<TServCookBean>();
        // Only group 1 gets servings, so the other four groups count as 0 eaten in every test that
        // uses this day.
        dish->SetSv(1, Raw(raw));
        day->FBreakfast.push_back(std::move(dish));
    }
    return day;
}

// An SV master of one row, so every energy gets these targets.
TYearsOldServList Targets(TSvTargets svs)
{
    TYearsOldServList rows;
    rows.push_back(std::make_unique<TYearsOldServBean>());
    rows.back()->FSvs = svs;
    return rows;
}

TEST(Diagnosis, EatenServingsAreTheExactCeilingOfTheScopeAverage)
{
    struct Case
    {
        const char *why;
        std::vector<std::vector<std::int64_t>> days;   // 主食 servings per dish, raw
        // AllDaysScope averages over the days; a number from 1 up picks that day alone.
        int scope;
        int eaten;
        bool staplesRight;
    };
    // The sum 1000 + 27000 + 2000 is exactly 30000, or 3 servings. Added as doubles the same
    // amounts land slightly above 3, and a ceiling would then give 4.
    const Case cases[] = {
        {"3.01 rounds up to 4: one short of 5 is right", {{30100}}, 1, 4, true},
        {"2.9 rounds up to 3: too little", {{29000}}, 1, 3, false},
        {"exactly 5.0 stays 5", {{50000}}, 1, 5, true},
        {"5.2 rounds up to 6: too much", {{52000}}, 1, 6, false},
        {"two days of 4 and 5 average 4.5, shown as 5", {{40000}, {50000}}, AllDaysScope, 5, true},
        {"day 1 of those two alone", {{40000}, {50000}}, 1, 4, true},
        {"day 2 of those two alone", {{40000}, {50000}}, 2, 5, true},
        {"0.1 + 2.7 + 0.2 is 3, although its real sum lies above 3", {{1000, 27000, 2000}}, 1, 3, false},
        {"three days averaging 4.1 show 5", {{41000}, {41000}, {41000}}, AllDaysScope, 5, true},
        {"a day with nothing eaten", {{}}, 1, 0, false},
    };
    // With a staple target of 5, eating 4 or 5 is right. The other groups have a target of 1 and
    // nothing eaten, which is one short and still right, so only staples can be flagged.
    const TYearsOldServList master = Targets({5, 1, 1, 1, 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMenuDays menus;
        for (const auto &day : c.days)
            menus.push_back(DayOfStaples(day));
        TBalanceXInfo chart;
        TNutritionData intake;
        EvaluateScope({menus, Currency(2000), master}, c.scope, chart, intake);
        EXPECT_EQ(chart.GetTarget(1), 5);
        EXPECT_EQ(chart.GetVolume(1), c.eaten);
        const std::string details = BuildDetails(Currency(2000), chart, intake);
        // Both judgements on staples, too few and too many, begin with this text.
        const bool staplesFlagged = details.find("主食が") != std::string::npos;
        EXPECT_EQ(staplesFlagged, !c.staplesRight) << details;
    }
}

TEST(Diagnosis, IntakeAppliesRatiosAndAveragesOverDays)
{
    TMenuDays menus;
    for (std::int64_t energy : {20000000, 10000000}) {   // 2000 and 1000 kcal
        auto day = std::make_unique<TMenuBean>();
        auto dish = std::make_unique<TServCookBean>();
        dish->SetNutrition(1, Raw(energy));
        dish->SetSv(2, Currency(2));
        // Halves energy and servings alike: the days count 1000 and 500 kcal, and 1 serving each.
        dish->FRatio = Raw(5000);   // half a portion
        day->FDinner.push_back(std::move(dish));
        menus.push_back(std::move(day));
    }
    TNutritionData intake;
    TServingSums sums;
    SumIntake(menus, AllDaysScope, intake, sums);
    // (1000 + 500) / 2 = 750 kcal over the two days.
    EXPECT_EQ(intake.GetEnergy(), Currency(750));
    EXPECT_DOUBLE_EQ(sums.Average(2), 1.0);
    SumIntake(menus, 2, intake, sums);
    // The same intake object is used again, so this also shows that SumIntake replaces the old
    // figures; adding to them would give 1250.
    EXPECT_EQ(intake.GetEnergy(), Currency(500));

    // Two days allow the scopes 0 to 2; the values just outside on both sides are refused.
    EXPECT_THROW(SumIntake(menus, 3, intake, sums), ERangeError);
    EXPECT_THROW(SumIntake(menus, -1, intake, sums), ERangeError);
    EXPECT_EQ(intake.GetEnergy(), Currency(500)) << "a refused scope leaves the intake as it was";
    // Without a day there is nothing to average over.
    EXPECT_THROW(SumIntake(TMenuDays{}, AllDaysScope, intake, sums), Exception);
}

TEST(Diagnosis, DetailsTextNamesTheFiguresAndTheJudgement)
{
    TBalanceXInfo chart;
    for (int g = 1; g <= SvCount; ++g)
        chart.SetServing(g, {5, 5});
    TNutritionData intake;
    intake.SetEnergy(Raw(24323000));
    // FValues counts from 0, so index 1 is protein and index 2 is fat. 78.46 is written as 78.5
    // and 60.04 as 60.0, while the energy of 2432.3 loses its decimals.
    intake.FValues[1] = Raw(784600);
    intake.FValues[2] = Raw(600400);
    EXPECT_EQ(BuildDetails(Currency(2650), chart, intake),
              "摂取すべきと考えられるエネルギーは、2650kcalです。\r\n"
              "摂取した概算摂取三大栄養量は、以下のとおりです。\r\n"
              "  エネルギー: 2432 kcal\r\n"
              "  たんぱく質: 78.5 g\r\n"
              "  脂質　　　: 60.0 g\r\n"
              "\r\n"
              "\r\n"
              "食事のバランスはとても良いです。\r\n");
    // BuildDetails does more than write text: it also stores its judgement in the chart.
    EXPECT_TRUE(chart.Balance());

    chart.SetBalance(true);
    EXPECT_NE(BuildDetails(Raw(16145000), chart, intake).find("エネルギーは、1614.5kcalです。"), std::string::npos)
        << "the target energy is written in its shortest form";
}

TEST(Diagnosis, BalanceLinesListEveryGroupOutOfRange)
{
    struct Case
    {
        const char *why;
        // Each pair is target first, then eaten: {7, 5} is 5 of 7 and too few, {5, 6} is 6 of 5
        // and too many.
        std::array<TServing, SvCount> servings;
        std::string judgement;   // the lines between the two empty lines
        bool balance;
    };
    const Case cases[] = {
        {"every group on target", {{{7, 7}, {6, 6}, {5, 5}, {2, 2}, {2, 2}}}, "", true},
        {"one serving short is still right", {{{7, 6}, {6, 5}, {5, 4}, {2, 1}, {2, 1}}}, "", true},
        {"two short, one over",
         {{{7, 5}, {6, 6}, {5, 6}, {2, 2}, {2, 2}}},
         "主食が少なすぎます\r\n主菜が多すぎます\r\n",
         false},
        {"dairy and fruit at nothing",
         {{{7, 7}, {6, 6}, {5, 5}, {2, 0}, {2, 0}}},
         "牛乳・乳製品が少なすぎます\r\n果物が少なすぎます\r\n",
         false},
        {"a target of 1 with nothing eaten is right", {{{1, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}}, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TBalanceXInfo chart;
        // Starts from the opposite of the expected value, so a BuildDetails that failed to set the
        // balance would be noticed.
        chart.SetBalance(!c.balance);
        for (int g = 1; g <= SvCount; ++g)
            chart.SetServing(g, c.servings[g - 1]);
        const std::string text = BuildDetails(Currency(2000), chart, TNutritionData());
        const std::string head = " g\r\n\r\n";
        // Skips the head of the text: the first empty line after the fat figure ends it, and the
        // judgement lines start right behind.
        const std::size_t from = text.find(head, text.find("脂質")) + head.size();
        const std::string tail = "\r\n" + std::string(c.balance ? "食事のバランスはとても良いです。\r\n"
                                                                 : "食事のバランスが良くありません。\r\n");
        // Makes sure the text reaches past the head before substr cuts it there.
        ASSERT_GE(text.size(), from + tail.size());
        EXPECT_EQ(text.substr(from), c.judgement + tail);
        EXPECT_EQ(chart.Balance(), c.balance);
        EXPECT_EQ(JudgeBalance(chart), c.balance);
        const TTopAnimationParams top = TopAnimationParams(chart);
        // The top stands upright when the balance is right and leans by 120 degrees otherwise.
        EXPECT_EQ(top.TiltDegrees, c.balance ? 0 : 120);
        // The ratio is eaten by target, so 5 of 7 gives about 0.71. Index 0 belongs to group 1.
        EXPECT_DOUBLE_EQ(top.Ratios[0], static_cast<double>(c.servings[0].Volume) / c.servings[0].Target);
    }
}

TEST(Diagnosis, FaultyTargetsAreRefusedAndChangeNothing)
{
    TMenuDays menus;
    menus.push_back(DayOfStaples({30000}));
    TBalanceXInfo chart;
    TNutritionData intake;
    // A value no evaluation here would produce, so an overwritten intake shows.
    intake.SetEnergy(Currency(99));
    // The bad target is the third one. Groups 1 and 2 come before it, so a check made group by
    // group while storing would already have changed them.
    const TYearsOldServList faulty = Targets({7, 6, 0, 2, 2});
    try {
        EvaluateScope({menus, Currency(2000), faulty}, 1, chart, intake);
        FAIL() << "a target of 0 must be refused";
    } catch (const ERangeError &e) {
        EXPECT_EQ(e.Message(), "目標値にゼロ以下は指定できません。");
    }
    // The day holds 3 staple servings, so an eaten count of 0 proves that nothing was stored.
    EXPECT_EQ(chart.GetServing(1), (TServing{7, 0})) << "no group takes a value from a refused evaluation";
    EXPECT_EQ(intake.GetEnergy(), Currency(99));

    TDiagnosisResult result;
    const TYearsOldServList master = Targets({5, 5, 5, 5, 5});
    result.Evaluate({menus, Currency(2000), master}, 1);
    const std::string before = result.Details();
    struct Case { const char *why; std::array<std::string, SvCount> texts; };
    const Case refused[] = {
        {"a text that is not an integer", {"5", "5", "x", "5", "5"}},
        {"a decimal", {"5", "5", "5", "5", "2.5"}},
        {"zero", {"5", "0", "5", "5", "5"}},
        {"a negative target", {"5", "5", "5", "-1", "5"}},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(result.OverrideTargets(c.texts), Exception);
        // The 5 is the master's target and the 3 what was eaten; each refused set has to leave
        // both.
        EXPECT_EQ(result.Chart().GetServing(1), (TServing{5, 3}));
        EXPECT_EQ(result.Details(), before);
    }

    // Eaten are 3, 0, 0, 0 and 0. Against these targets group 1 is met and the others are one
    // short, so the balance turns right.
    result.OverrideTargets({"3", "1", "1", "1", "1"});
    EXPECT_EQ(result.Chart().GetServing(1), (TServing{3, 3})) << "the eaten servings stay";
    EXPECT_EQ(result.Chart().GetServing(2), (TServing{1, 0}));
    EXPECT_TRUE(result.Chart().Balance());
    EXPECT_NE(result.Details().find("とても良い"), std::string::npos);

    result.Evaluate({menus, Currency(2000), master}, 1);
    EXPECT_EQ(result.Chart().GetTarget(1), 5) << "a new evaluation ends the override";
}

// Keeps the messages that reach it through the global logger's chain.
class TRecordingLogger : public TLogger
{
public:
    TRecordingLogger() : TLogger(std::string()) {}
    // Keeps the level next to the text, because the test checks both.
    void Output(std::int32_t level, const std::string &message) override { Lines.emplace_back(level, message); }
    std::vector<std::pair<std::int32_t, std::string>> Lines;
};

TEST(Diagnosis, EvaluationTracesItsFourCheckpoints)
{
    TRecordingLogger recorder;
    // The global logger is given the address of a local object, so it has to be removed again
    // before the test ends.
    GlobalLogger().AddLogger(&recorder);
    TMenuDays menus;
    menus.push_back(DayOfStaples({10000}));
    TDiagnosisResult result;
    result.Evaluate({menus, Currency(2000), Targets({1, 1, 1, 1, 1})}, AllDaysScope);
    // Done ahead of the checks, since a failing ASSERT leaves the function at once and would skip
    // the removal.
    GlobalLogger().RemoveLogger(&recorder);

    ASSERT_EQ(recorder.Lines.size(), 4u);
    EXPECT_EQ(recorder.Lines[0].second, "---------- CP1");
    // Line i holds checkpoint i + 1. The first line has no time, while the later ones end in
    // milliseconds that vary from run to run, hence the pattern.
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.Lines[i].first, 0x3000);
        EXPECT_TRUE(std::regex_match(recorder.Lines[i].second,
                                     std::regex("---------- CP" + std::to_string(i + 1) + R"( \(\d+ms\.\))")))
            << recorder.Lines[i].second;
    }
}

TEST(Diagnosis, OverallResultCoversAllDaysWithoutDetails)
{
    const TYearsOldServList master = Targets({5, 5, 5, 2, 2});
    TMenuDays menus;
    menus.push_back(DayOfStaples({50000}));
    TOverallResult one = PrepareOverallResult({menus, Currency(2000), master});
    // With a single day the result points to that very day object, which the menu list still owns.
    EXPECT_EQ(one.SingleDay, menus.front().get());
    EXPECT_EQ(one.Chart.GetServing(1), (TServing{5, 5}));
    // Group 2 has nothing eaten against a target of 5; one met group is not enough.
    EXPECT_FALSE(one.Chart.Balance()) << "side dishes are missing";

    menus.push_back(DayOfStaples({20000}));
    const TOverallResult two = PrepareOverallResult({menus, Currency(2000), master});
    EXPECT_EQ(two.SingleDay, nullptr);
    // (5 + 2) / 2 is 3.5, rounded up to 4. SingleDay is null as soon as there is more than one
    // day.
    EXPECT_EQ(two.Chart.GetServing(1), (TServing{5, 4}));
}

TEST(BalanceXInfo, TargetsAboveZeroOnlyAndRepaintsOnBalance)
{
    TBalanceXInfo chart;
    // A new chart already carries targets, with nothing eaten.
    EXPECT_EQ(chart.GetServing(1), (TServing{7, 0}));
    EXPECT_EQ(chart.GetTarget(5), 2);
    EXPECT_EQ(chart.Color(), 0xFFFFFFu);
    EXPECT_THROW(chart.SetTarget(2, 0), ERangeError);
    EXPECT_THROW(chart.SetServing(2, {-3, 1}), ERangeError);
    // The refused pair {-3, 1} must not leave its eaten count of 1 behind either.
    EXPECT_EQ(chart.GetServing(2), (TServing{6, 0}));
    // A group code outside 1 to 5 raises another exception type than a bad target does.
    EXPECT_THROW(chart.GetTarget(6), EListError);
    // Eaten counts are not checked the way targets are, so a negative one is stored as given.
    chart.SetVolume(2, -4);
    EXPECT_EQ(chart.GetVolume(2), -4);

    int repaints = 0;
    // The callback refers to the local counter, so the chart must not call it after this test has
    // ended.
    chart.SetOwner([&] { ++repaints; });
    chart.SetServing(1, {3, 3});
    EXPECT_EQ(repaints, 0) << "servings alone do not repaint";
    chart.SetBalance(true);
    EXPECT_EQ(repaints, 1);

    TBalanceXInfo copy = chart;
    copy.SetBalance(false);
    EXPECT_EQ(repaints, 1) << "a copy does not call the original's owner";
    EXPECT_EQ(copy.GetServing(1), (TServing{3, 3}));
    // Takes over the copy's values, here the balance that was switched off in the copy alone.
    chart.Assign(copy);
    EXPECT_FALSE(chart.Balance());
}

} // namespace
} // namespace mirume
