// own
#include "interview/interviewmodel.h"

// lower layers
#include "core/datenum.h"
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "model/settings.h"

// std
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace mirume;

namespace {

// Energies for adults by level, level III ending at 75, protein and carbohydrate as shares of
// the energy, fat fixed, and an addition in mid-pregnancy.
const char *const AdultTable = "1\t18\t2250\t1700\t1\n"
                               "1\t18\t2600\t1950\t2\n"
                               "1\t18\t3000\t2250\t3\n"
                               "1\t75\t0\t0\t3\n"
                               "2\t18\t=$NUT1*0.15/4\t=$NUT1*0.15/4\n"
                               "3\t18\t50\t50\n"
                               "4\t18\t=$NUT1*0.55/4\t=$NUT1*0.55/4\n"
                               "1\tNIN2\t+0\t+250\n";

// Fixture for the interview tests. Each test, and each pass of most case loops, builds its model
// through MakeModel from a rule table given as text, then drives it through setters and reads back
// the texts the window would show. The settings are filled in before MakeModel, and the clock is
// the field FNow, so a test decides which day is today.
class InterviewModelTest : public ::testing::Test
{
protected:
    // A person with a given age in whole years at the test's clock.
    void MakeModel(const char *table = AdultTable)
    {
        // Parsing appends to Items, so a second MakeModel in the same test needs an empty table
        // first. Otherwise the rows would stand twice, and an additive row such as "+250" would
        // count as 500.
        FTargets = TNutritionTargets();
        // ParseNutritionTargets checks only the form of the lines. LoadNutritionTargets would
        // refuse these short tables, which lack rows for most of the fourteen nutrients, and would
        // also reject the tests' deliberate "abc" values before a model could meet them.
        ParseNutritionTargets(table, FTargets);
        // The clock lambda reads FNow at each call, so a test can move the day after the model is
        // built.
        FModel = std::make_unique<TInterviewModel>(FTargets, FSettings, [this] { return FNow; });
    }
    // The birthday falls on the test's own day, so the person has just completed that many years.
    // A negative count gives a future birthday: -1 is 15 June 2025.
    double BornYearsAgo(int years) const { return EncodeDate(2024 - years, 6, 15); }
    // Leaves the activity level as it was, which is key 1 in a new model, so the table's energy
    // for her is 1700. The sex must be set before a test selects a pregnancy stage, because that
    // choice is closed to men.
    void WomanOf40(TInterviewModel &m) const
    {
        m.SetBirthday(BornYearsAgo(40));
        m.SelectSex(2);
        m.SetWeightText("50");
        m.SetHeightText("160");
    }
    // Copies the texts of all the nutrient rows, so a test can compare the whole grid before and
    // after a step.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> texts;
        for (int row = 1; row <= NutritionCount; ++row)
            texts.push_back(FModel->TargetText(row));
        return texts;
    }

    double FNow = EncodeDate(2024, 6, 15) + 0.5;   // noon on the test's day
    TSettings FSettings;
    TNutritionTargets FTargets;
    // Declared last and so destroyed first, while the table, the settings and the clock field it
    // was built with still exist.
    std::unique_ptr<TInterviewModel> FModel;
};

} // namespace

TEST_F(InterviewModelTest, ANewInterviewStartsWithTheDesignedDefaults)
{
    // Set before MakeModel, because the page expected below comes from the settings at
    // construction.
    FSettings.FCalcMethod = CalcPageMets;
    MakeModel();
    const TInterviewModel &m = *FModel;
    // Nothing entered reads as nothing: no birthday, no age, no targets.
    EXPECT_FALSE(m.HasBirthday());
    EXPECT_EQ(m.Birthday(), NullDate);
    EXPECT_EQ(m.AgeText(), "-- 歳");
    EXPECT_EQ(m.YearsOld(), 0);
    EXPECT_FALSE(m.BirthdayInFuture());
    EXPECT_EQ(m.Sex().SelectedKey(), 1);
    EXPECT_FALSE(m.PregnancyEnabled());
    EXPECT_EQ(m.ActivityLevel().SelectedKey(), 1);
    EXPECT_EQ(m.ActivityFactorText(), "1.5");
    EXPECT_EQ(m.StressFactorText(), "1.0");
    EXPECT_EQ(m.MetsText(), "1.00");
    EXPECT_EQ(m.Page(), CalcPageMets);
    for (int row = 1; row <= NutritionCount; ++row)
        EXPECT_EQ(m.TargetText(row), "") << row;
    EXPECT_EQ(m.GetTargetEnergy(), Currency());
    EXPECT_EQ(m.StartupMessage(), "");
    EXPECT_TRUE(m.ClosingMessages().empty());
}

TEST_F(InterviewModelTest, TargetsAppearWithTheBirthdayAndGoWithIt)
{
    MakeModel();
    TInterviewModel &m = *FModel;
    m.SetWeightText("50");
    EXPECT_EQ(m.TargetText(1), "") << "a weight alone names no one's targets";
    m.SetBirthday(BornYearsAgo(40));
    EXPECT_EQ(m.AgeText(), "40 歳");
    EXPECT_NE(m.TargetText(1), "");
    m.SetBirthday(NullDate);
    EXPECT_FALSE(m.HasBirthday());
    EXPECT_EQ(m.TargetText(1), "");
    // Without a birthday the list goes back to the designed levels instead of staying with those
    // the table offered at 40.
    EXPECT_EQ(m.ActivityLevel().Items(), TInterviewModel::DesignedActivityLevels());
}

TEST_F(InterviewModelTest, EachPageComputesTheEnergyOfItsMethod)
{
    struct Case {
        const char *why;
        int page;
        int sex;
        const char *weight, *height, *af, *sf, *mets;
        const char *energy;
    };
    // The METs energy can be traced as 1.5 × 24 hours × 60 kg × 1.05 = 2268. In the fallback cases
    // a missing or unreadable input gives neither an error nor 0, but the table's energy for a
    // woman from 18 at level I, 1700.
    const Case cases[] = {
        {"TEE: woman of 40, 50 kg, 160 cm, 1.3 × 1.0", CalcPageTee, 2, "50", "160", "1.3", "1.0", "", "1614.5"},
        {"TEE: man of 40, 60 kg, 170 cm, 1.5 × 1.0", CalcPageTee, 1, "60", "170", "1.5", "1.0", "", "2207.2"},
        {"TEE without a number for the weight falls back to the table", CalcPageTee, 2, "abc", "160", "1.3", "1.0", "",
         "1700.0"},
        {"TEE with an empty factor falls back to the table", CalcPageTee, 2, "50", "160", "", "1.0", "", "1700.0"},
        {"METs: 1.50 per hour at 60 kg", CalcPageMets, 2, "60", "", "", "", "1.50", "2268.0"},
        {"METs without a value falls back to the table", CalcPageMets, 2, "60", "", "", "", "", "1700.0"},
        {"reference intakes: woman of 40 at level I", CalcPageIntake, 2, "", "", "", "", "", "1700.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        MakeModel();
        TInterviewModel &m = *FModel;
        m.SetBirthday(BornYearsAgo(40));
        m.SelectSex(c.sex);
        // Follows the birthday, because a new birthday rebuilds the list this key is chosen from.
        m.SelectActivityLevel(1);
        m.SetWeightText(c.weight);
        m.SetHeightText(c.height);
        m.SetActivityFactorText(c.af);
        m.SetStressFactorText(c.sf);
        m.SetMetsText(c.mets);
        m.SetPage(c.page);
        EXPECT_EQ(m.TargetText(1), c.energy);
        // The energy handed to other code must equal the rounded text in the grid. Both sides go
        // through ShortestDecimal, so "1700.0" and 1700 compare equal.
        EXPECT_EQ(ShortestDecimal(m.GetTargetEnergy()), ShortestDecimal(ParseCurrencyOrZero(c.energy)));
    }
}

TEST_F(InterviewModelTest, PresetEnergyKeepsTableRowsForOtherNutrientsOnly)
{
    MakeModel();
    TInterviewModel &m = *FModel;
    WomanOf40(m);
    m.SelectPregnancy(2);
    m.SetActivityFactorText("1.3");
    m.SetStressFactorText("1.0");
    m.SetPage(CalcPageTee);
    // ApplyRows notes which nutrients are non-zero before it walks the rows and skips every row
    // for those. Energy enters as 1614.5, so neither the 1700 row nor the "+250" row touches it.
    EXPECT_EQ(m.TargetText(1), "1614.5") << "a computed energy is preset: no pregnancy addition";
    // The formula row for nutrient 2 still runs and reads the preset energy: 1614.5 × 0.15 ÷ 4 =
    // 60.54, shown as 60.5.
    EXPECT_EQ(m.TargetText(2), "60.5") << "protein from the computed energy";
    EXPECT_EQ(m.TargetText(3), "50.0");
    m.SetPage(CalcPageIntake);
    // Here energy starts at 0, so the age row writes 1700 and the later NIN2 row adds 250. An
    // addition has to stand after the row it adds to, since a plain value replaces what is there.
    EXPECT_EQ(m.TargetText(1), "1950.0") << "the table's energy with the addition";
}

TEST_F(InterviewModelTest, ProteinByNpcRatioAndCarbohydrateByDifference)
{
    FSettings.FProteinCalcMethod = 1;
    FSettings.FCarbonCalcMethod = 1;
    struct Case {
        const char *why;
        int invasion;
        const char *protein, *carbohydrate;
    };
    // Protein is energy ÷ ratio × 6.25, so 1800 ÷ 180 × 6.25 = 62.5. The middle case also shows
    // that carbohydrate uses the unrounded protein: (1800 − 93.75 × 4 − 450) ÷ 4 = 243.75, shown
    // as 243.8, while the rounded 93.8 would give 243.7.
    const Case cases[] = {
        {"超低度侵襲 180", 0, "62.5", "275.0"},
        {"中度侵襲 120: 1800 ÷ 120 × 6.25 = 93.75", 2, "93.8", "243.8"},
        {"高度侵襲 100", 3, "112.5", "225.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The table has its own protein of 70 and carbohydrate of 300, values no case expects, so
        // a result left over from the table would fail.
        MakeModel("1\t18\t1800\t1800\n2\t18\t70\t70\n3\t18\t50\t50\n4\t18\t300\t300\n");
        TInterviewModel &m = *FModel;
        m.SetBirthday(BornYearsAgo(40));
        m.SelectInvasion(c.invasion);
        EXPECT_EQ(m.TargetText(2), c.protein);
        EXPECT_EQ(m.TargetText(4), c.carbohydrate) << "(1800 − protein × 4 − 50 × 9) ÷ 4";
    }
}

TEST_F(InterviewModelTest, HeightGivesTheStandardWeight)
{
    MakeModel();
    struct Case {
        const char *why;
        const char *height;
        const char *standard;
    };
    const Case cases[] = {
        {"160 cm: 1.6² × 22 = 56.32", "160", "56.3"},
        {"170.5 cm", "170.5", "64.0"},
        {"an empty height", "", ""},
        {"not a number", "abc", ""},
        {"a height beyond any range", "1e300", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // A value typed beforehand shows that an unusable height empties the standard weight and
        // does not merely leave it alone.
        FModel->SetNormalWeightText("99");
        FModel->SetHeightText(c.height);
        EXPECT_EQ(FModel->NormalWeightText(), c.standard);
    }
}

// One rounding, halves up, on the typed decimals: rounding first to four decimals and then to one
// (halves to even) put 18.45003 at 18.4, on the other side of the 18.5 line.
TEST_F(InterviewModelTest, BmiIsTheIndexRoundedOnceToOneDecimal)
{
    MakeModel();
    struct Case { const char *why, *height, *weight; std::optional<const char *> bmi; };
    // Blanks around a number are accepted, but a unit after it is not. The last height is above 0,
    // yet it would give 65 ÷ (1e-9)² = 6.5e19, so a check for 0 alone would not be enough.
    const Case cases[] = {
        {"170 cm, 65 kg: 22.49", "170", "65", "22.5"},
        {"156.0 cm, 44.9 kg: 18.45003", "156.0", "44.9", "18.5"},
        {"199.3 cm, 99.5 kg: 25.05004", "199.3", "99.5", "25.1"},
        {"172.0 cm, 88.9 kg: 30.05003", "172.0", "88.9", "30.1"},
        {"200 cm, 99.8 kg: 24.95 exactly, which a double holds as 24.9499…", "200", "99.8", "25.0"},
        {"159.7 cm, 46.8 kg: 18.34999", "159.7", "46.8", "18.3"},
        {"blanks around the numbers", " 170 ", "65 ", "22.5"},
        {"an empty height", "", "65", std::nullopt},
        {"a height of 0", "0", "65", std::nullopt},
        {"a height that is no number", "170cm", "65", std::nullopt},
        {"an empty weight", "170", "", std::nullopt},
        {"a height too small for any index", "0.0000001", "65", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        FModel->SetHeightText(c.height);
        FModel->SetWeightText(c.weight);
        const std::optional<Currency> bmi = FModel->Bmi();
        // Stops the test on a mismatch, so that below a value in bmi means the expected text can
        // be read too.
        ASSERT_EQ(bmi.has_value(), c.bmi.has_value());
        if (bmi) {
            EXPECT_EQ(FormatFixed(*bmi, 1), *c.bmi);
        }
    }
}

TEST_F(InterviewModelTest, TheLockKeepsTheGridUntilItIsReleased)
{
    MakeModel();
    TInterviewModel &m = *FModel;
    WomanOf40(m);
    m.SetPage(CalcPageMets);
    m.SetMetsText("1.50");
    // Typed after the other inputs, because a recalculation overwrites the grid, as the end of
    // this test shows.
    m.SetTargetText(3, "44.4");
    const std::vector<std::string> before = Targets();
    m.SetLock(true);
    // Under the lock the inputs are still taken over and only the grid stands still. The energy
    // after unlocking therefore belongs to the new weight, sex and page, not to those in force
    // when the lock was set.
    m.SetWeightText("60");
    m.SelectSex(1);
    m.SetPage(CalcPageTee);
    EXPECT_EQ(Targets(), before);
    m.SetLock(false);
    EXPECT_EQ(m.TargetText(1), "2132.2") << "unlocking recomputes at once: man, 60 kg, 160 cm, TEE";
    EXPECT_EQ(m.TargetText(3), "50.0") << "the typed value is overwritten";
}

TEST_F(InterviewModelTest, PregnancyAndLactationAreOpenOnlyToWomen)
{
    MakeModel();
    TInterviewModel &m = *FModel;
    // A selection made while the group is closed is ignored without an exception.
    m.SelectPregnancy(2);
    EXPECT_EQ(m.Pregnancy().SelectedKey(), 0) << "closed while the sex is 男";
    m.SelectSex(2);
    m.SelectPregnancy(2);
    m.SelectMilk(1);
    EXPECT_EQ(m.Pregnancy().SelectedKey(), 2);
    EXPECT_EQ(m.Milk().SelectedKey(), 1);
    // Going back to 男 resets both choices to their first item as well as closing them, so no
    // condition row of the table can still match.
    m.SelectSex(1);
    EXPECT_FALSE(m.PregnancyEnabled());
    EXPECT_EQ(m.Pregnancy().Index(), 0);
    EXPECT_EQ(m.Milk().Index(), 0);
}

TEST_F(InterviewModelTest, TheBirthdayRebuildsTheActivityLevelsTheTableOffers)
{
    MakeModel();
    TInterviewModel &m = *FModel;
    struct Case {
        const char *why;
        int years;
        int select;   // 0: leave the selection
        std::vector<int> keys;
        int selected;
        const char *age;
    };
    // The cases run in order on one model, each starting from the selection the one before left.
    // Level III is missing at 80 because the age-75 row replaces its energy of 3000 with 0, and a
    // level without energy is not offered. At 10 no row matches, so the list is empty.
    const Case cases[] = {
        {"an adult gets all three levels", 40, 3, {1, 2, 3}, 3, "40 歳"},
        {"at 80 level III is gone and no higher key is left", 80, 0, {1, 2}, -1, "80 歳"},
        {"back at 40, no selection picks the first item", 40, 0, {1, 2, 3}, 1, "40 歳"},
        {"a child the table has no energy for", 10, 0, {}, -1, "10 歳"},
        {"a birthday in the future", -1, 0, {}, -1, "-- 歳"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        m.SetBirthday(BornYearsAgo(c.years));
        if (c.select != 0)
            m.SelectActivityLevel(c.select);
        std::vector<int> keys;
        for (const TKeyItem &item : m.ActivityLevel().Items())
            keys.push_back(item.Key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(m.ActivityLevel().SelectedKey(), c.selected);
        EXPECT_EQ(m.AgeText(), c.age);
    }
    // The last case left the list empty, so an adult birthday has to refill it before the second
    // item can be read.
    m.SetBirthday(BornYearsAgo(40));
    EXPECT_EQ(m.ActivityLevel().Items()[1], (TKeyItem{2, "Ⅱ　ふつう"}));
}

TEST_F(InterviewModelTest, ClosingListsEveryFieldFilledInWrongly)
{
    struct Case {
        const char *why;
        std::function<void(TInterviewModel &)> edit;
        std::vector<std::string> messages;
    };
    // Each expected list is also the order of the messages. The last case enters the height before
    // the birthday and still expects the birthday first, so the order is the check's own and not
    // that of entry.
    const Case cases[] = {
        {"an empty height passes", [](TInterviewModel &m) { m.SetHeightText(""); }, {}},
        {"a height of 0", [](TInterviewModel &m) { m.SetHeightText("0"); }, {"身長にゼロは指定できません。"}},
        {"a height of abc", [](TInterviewModel &m) { m.SetHeightText("abc"); }, {"身長に、半角の数値が指定されていません。"}},
        {"a negative weight and a full-width waist",
         [](TInterviewModel &m) {
             m.SetWeightText("-5");
             m.SetCircumText("８０");
         },
         {"体重に負の数値は指定できません。", "腹囲に、半角の数値が指定されていません。"}},
        {"a target of 0 is allowed, a target that is no number is not",
         [](TInterviewModel &m) {
             m.SetTargetText(1, "0");
             m.SetTargetText(2, "x");
         },
         {"たんぱく質に、半角の数値が指定されていません。"}},
        {"factors count on the TEE page only",
         [](TInterviewModel &m) {
             m.SetActivityFactorText("0");
             m.SetStressFactorText("-1");
             m.SetMetsText("abc");
             m.SetPage(CalcPageTee);
         },
         {"生活活動係数にゼロは指定できません。", "ストレス係数に負の数値は指定できません。"}},
        {"the METs text on the METs page only",
         [](TInterviewModel &m) {
             m.SetActivityFactorText("0");
             m.SetMetsText("abc");
             m.SetPage(CalcPageMets);
         },
         {"METs・時に、半角の数値が指定されていません。"}},
        {"a stored level III at 80 takes the nearest offered level, II, and closing says so",
         [this](TInterviewModel &m) {
             m.SetBirthday(BornYearsAgo(80));
             // Asking for a level that is not offered moves to the nearest one and leaves a note.
             // Losing the level through a birthday change, as in the test of the rebuilt levels,
             // leaves no selection instead.
             m.SelectActivityLevel(3);
             EXPECT_EQ(m.ActivityLevel().SelectedKey(), 2);
             // The sex is still the default 男, so this is the men's energy at level II.
             EXPECT_EQ(m.TargetText(1), "2600.0");
         },
         {"身体活動レベル「Ⅲ　高い」はこの年齢にないため、「Ⅱ　ふつう」にしました。"}},
        {"choosing a level afterwards ends the note",
         [this](TInterviewModel &m) {
             m.SetBirthday(BornYearsAgo(80));
             m.SelectActivityLevel(3);
             m.SelectActivityLevel(1);
         },
         {}},
        {"a birthday in the future comes first",
         [this](TInterviewModel &m) {
             m.SetHeightText("0");
             m.SetBirthday(FNow + 1);
         },
         {"誕生日が未来になっています", "身長にゼロは指定できません。"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        MakeModel();
        c.edit(*FModel);
        EXPECT_EQ(FModel->ClosingMessages(), c.messages);
    }
}

TEST_F(InterviewModelTest, AFailingRecalculationKeepsTheGridAndTheTypedValue)
{
    // The "abc" passes parsing, because value texts are read only when a row applies. It is the
    // women's value of a NIN2 row, so the model works until a woman's second pregnancy stage is
    // selected.
    MakeModel("1\t18\t1800\t1800\n3\tNIN2\t+0\tabc\n");
    TInterviewModel &m = *FModel;
    m.SetBirthday(BornYearsAgo(40));
    m.SelectSex(2);
    const std::vector<std::string> before = Targets();
    int changes = 0;
    // Connected after the setup, so the count covers only what the failing selection reports.
    const TConnection listening = m.OnChanged([&changes] { ++changes; });
    try {
        m.SelectPregnancy(2);
        FAIL() << "the bad row must fail";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "目標成分値が正しく与えられていません。[abc]");
    }
    EXPECT_EQ(Targets(), before);
    EXPECT_EQ(m.Pregnancy().SelectedKey(), 2);
    EXPECT_EQ(changes, 1) << "the window still shows the new selection";
    EXPECT_THROW(m.SetPage(3), Exception);
    // With the bad row in force a recalculation would throw as well, so the unchanged page is what
    // shows that 3 itself was refused.
    EXPECT_EQ(m.Page(), CalcPageIntake);
    EXPECT_THROW(m.SetBirthday(1e12), EConvertError);
    EXPECT_EQ(m.AgeText(), "40 歳");
    // Rows run from 1 to NutritionCount, so 15 is the first one past the end.
    EXPECT_THROW(m.SetTargetText(15, "1"), EListError);
}

TEST_F(InterviewModelTest, ABrokenTableDoesNotStopTheStart)
{
    // The row counts from age 0 and is bad for both sexes. Construction must still succeed, with
    // the reason kept in StartupMessage instead of thrown.
    MakeModel("1\t0\tabc\tabc\n");
    EXPECT_EQ(FModel->StartupMessage(), "目標成分値が正しく与えられていません。[abc]");
    EXPECT_EQ(FModel->TargetText(1), "");
}

TEST_F(InterviewModelTest, ResetClearsThePersonAsOneChange)
{
    FSettings.FCalcMethod = CalcPageTee;
    MakeModel();
    TInterviewModel &m = *FModel;
    m.SetName("山田 花子");
    WomanOf40(m);
    m.SetCircumText("80");
    m.SelectPregnancy(1);
    m.SelectInvasion(3);
    // A page other than the one in the settings, so the check after Reset can tell a return to the
    // settings' page from a page left alone.
    m.SetPage(CalcPageMets);
    // Reset has to work through the lock and release it, although the lock otherwise keeps the
    // grid unchanged.
    m.SetLock(true);
    int changes = 0;
    const TConnection listening = m.OnChanged([&changes] { ++changes; });
    FNow += 3;   // a later day: "today" moves with the clock
    m.Reset();
    // Reset touches many fields, but listeners hear of it once, so a window does not redraw
    // half-cleared states.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(m.Locked());
    // These end up empty, unlike in a new model, which starts with the factors 1.5 and 1.0 and
    // METs of 1.00.
    for (const std::string &text : {m.Name(), m.HeightText(), m.WeightText(), m.NormalWeightText(), m.CircumText(),
                                    m.ActivityFactorText(), m.StressFactorText(), m.MetsText()})
        EXPECT_EQ(text, "");
    EXPECT_FALSE(m.HasBirthday());
    EXPECT_EQ(m.Sex().SelectedKey(), 1);
    EXPECT_EQ(m.Pregnancy().SelectedKey(), 0);
    EXPECT_EQ(m.Invasion().SelectedKey(), 0);
    // A newborn has no energy row, but a cleared interview offers the levels of a new one.
    const TInterviewModel fresh(FTargets, FSettings, [] { return EncodeDate(2024, 6, 18); });
    EXPECT_EQ(m.ActivityLevel().Items(), fresh.ActivityLevel().Items());
    EXPECT_EQ(m.ActivityLevel().Items(), TInterviewModel::DesignedActivityLevels());
    EXPECT_EQ(m.ActivityLevel().Index(), 0);
    EXPECT_EQ(m.Page(), CalcPageTee);
    EXPECT_EQ(m.TargetText(1), "");
}
