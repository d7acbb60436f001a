// The '**' commands on real workbooks: each template is written as a zip package, filled the way
// the media window and the command line fill it, and read back through the spreadsheet layer.

// own
#include "media/funcs.h"
#include "media/komapicture.h"
#include "media/mediafolder.h"
#include "media/mediarun.h"
#include "media/tests/packagebuilder.h"
#include "media/xlsx/workbook.h"
#include "media/xlsx/worksheet.h"
#include "media/xlsx/zippackage.h"

// lower layers
#include "core/datenum.h"
#include "core/fileutils.h"
#include "testsupport/dishes.h"
#include "testsupport/tempfolder.h"
#include "diagnosis/diagnosis.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "model/menumodel.h"
#include "model/settings.h"

// Qt
#include <QGuiApplication>

// std
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace mirume {
namespace {

// A dish by its servings of the five groups and its energy.
TCookBean ServingsDish(const std::string &name, std::array<double, SvCount> svs, double energy = 100)
{
    test::TDish dish(name);
    // Groups count from 1 and the array from 0, hence the g - 1.
    for (int g = 1; g <= SvCount; ++g) dish.Sv(g, svs[static_cast<std::size_t>(g - 1)]);
    return dish.Nutrient(1, energy);
}

// A woman of 40 (born 1984-03-02, "today" 2024-06-15), 160 cm and 64 kg, with a two-day menu:
// day 1 two breakfast, four lunch and one dinner dishes, day 2 one of each.
class MediaCommands : public ::testing::Test
{
protected:
    // The model gets its current date from the lambda, so the age stays 40 whenever the tests run:
    // the birthday of 2 March has passed by 15 June 2024. Tests below rely on these exact figures,
    // so a changed dish or ratio shifts many expected values.
    MediaCommands()
        : FInterview(FTargets, FSettings, [] { return EncodeDate(2024, 6, 15); })
    {
        FInterview.SetName("山田 花子");
        FInterview.SetBirthday(EncodeDate(1984, 3, 2));
        FInterview.SelectSex(2);
        FInterview.SetHeightText("160");
        FInterview.SetWeightText("64");
        FInterview.SetCircumText("80.5");
        FInterview.SetMetsText("1.75");
        FMenu.AddDish(0, 1, ServingsDish("ご飯", {1.5, 0, 0, 0, 0}, 252));
        FMenu.AddDish(0, 1, ServingsDish("みそ汁", {0, 1, 0, 0, 0}, 40));
        FMenu.AddDish(0, 2, ServingsDish("うどん", {2, 0, 0, 0, 0}));
        FMenu.AddDish(0, 2, ServingsDish("サラダ", {0, 1, 0, 0, 0}));
        FMenu.AddDish(0, 2, ServingsDish("焼き魚", {0, 0, 2, 0, 0}));
        FMenu.AddDish(0, 2, ServingsDish("牛乳", {0, 0, 0, 2, 0}));
        FMenu.AddDish(0, 3, ServingsDish("カレー", {2, 1, 2, 0, 0}, 700));
        // Day 0, meal 3, dish 0: the curry counts one and a half times, giving 3 servings of group
        // 1 instead of 2 and 1050 kcal instead of 700.
        FMenu.SetRatio(0, 3, 0, Currency::FromDouble(1.5));
        FMenu.AddDay();
        FMenu.AddDish(1, 1, ServingsDish("パン", {1, 0, 0, 0, 0}));
        FMenu.AddDish(1, 2, ServingsDish("そば", {2, 0, 0, 0, 0}));
        FMenu.AddDish(1, 3, ServingsDish("みかん", {0, 0, 0, 0, 1}));
        FMenu.SetAdvice(0, "野菜を一皿増やしましょう。");
        FMenu.SetAdvice(1, "1日目の助言");
        // Comes last because the overall result is computed from the menu as it stands at the
        // call.
        Prepare();
    }
    ~MediaCommands() override
    {
        // Removing a path that does not exist is no error, so this also works when a run threw
        // before writing its output.
        for (const std::string &p : FFiles) std::filesystem::remove(p);
    }

    // A test that changes the menu after construction has to call this again before Fill, or the
    // result commands show the earlier menu.
    void Prepare() { FOverall = PrepareOverallResult({FMenu.Menus(), FInterview.GetTargetEnergy(), FServs}); }
    // The struct holds references to the fixture's members, so it must not outlive the fixture,
    // and later changes to a member show through it.
    TMediaSource Source() const { return {FInterview, FMETs, FMenu, FOverall, FSettings}; }

    struct TFilled
    {
        std::unique_ptr<TWorkbook> Book;
        std::string Error;
        std::string Path;
        TWorksheet &Sheet() { return Book->ActiveSheet(); }
        // ref has to be a valid address, because the parse result is dereferenced directly.
        std::string Text(const char *ref) { return Sheet().CellText(*ParseCellRef(ref)); }
    };
    // The cells (address → inline text) as a one-sheet template, filled through FillTemplate.
    TFilled Fill(const std::map<std::string, std::string> &cells, const std::string &sheetXmlBefore = "")
    {
        // Sorted again by row and column number: the incoming map orders addresses as text, where
        // "A10" comes before "A2", but a sheet lists its rows and cells in ascending order.
        std::map<int, std::map<int, std::string>> rows;
        for (const auto &[ref, text] : cells) {
            const TCellRef c = *ParseCellRef(ref);
            rows[c.Row][c.Col] = text;
        }
        std::string xml = sheetXmlBefore + "<sheetData>";
        for (const auto &[r, cols] : rows) {
            xml += "<row r=\"" + std::to_string(r) + "\">";
            // The text goes into the XML as it is, so a test that needs an ampersand or a
            // less-than sign has to pass it already escaped. Quotes are fine inside element text,
            // and xml:space keeps blanks and line breaks.
            for (const auto &[c, text] : cols)
                xml += "<c r=\"" + CellRefText({r, c}) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text + "</t></is></c>";
            xml += "</row>";
        }
        // Each template carries these two merged blocks for the picture test. Other tests should
        // keep their commands and lists out of F2:H9 and K1:K20.
        xml += "</sheetData><mergeCells><mergeCell ref=\"F2:H9\"/><mergeCell ref=\"K1:K20\"/></mergeCells>";
        const std::string in = MakeTempFileName("mediatest", ".xlsx"), out = MakeTempFileName("mediatest", ".xlsx");
        // Noted before the run, so both files are removed by the destructor even if filling
        // throws.
        FFiles.push_back(in);
        FFiles.push_back(out);
        WriteFileAtomic(in, test::BuildZip(test::WorkbookParts({{1, xml}})));
        const TMediaRunResult result = FillTemplate(in, out, Source(), BalanceXPng);
        // Opens the saved file anew, so the assertions see what was really written to disk and not
        // the workbook in memory.
        return {TWorkbook::Open(out), result.Error, out};
    }
    // Activity k has k METs and lasts the first half hour of hour 6 + k: activity 1 is 07:00 to
    // 07:30, activity 7 is 13:00 to 13:30. Half an hour lies free between neighbours, which lets
    // the tests tell elapsed time from active time.
    void SetActivities(int count)
    {
        std::vector<TMETsRow> rows;
        for (int k = 1; k <= count; ++k) {
            // The zero is needed up to k = 3 (09:00); k = 4 gives 10:00 by itself.
            const std::string hour = (6 + k < 10 ? "0" : "") + std::to_string(6 + k);
            rows.push_back({"活動" + std::to_string(k), std::to_string(k), hour + ":00", hour + ":30", "", ""});
        }
        FMETs.ReplaceRows(rows);
    }

    // The targets and settings stand before FInterview because members are initialised in
    // declaration order and its constructor takes both.
    TNutritionTargets FTargets;
    TSettings FSettings;
    TInterviewModel FInterview;
    TMETsModel FMETs;
    TMenuModel FMenu;
    TYearsOldServList FServs;   // empty: targets 6, 5, 4, 2, 2
    TOverallResult FOverall;
    std::vector<std::string> FFiles;
};

TEST_F(MediaCommands, SingleValuesOfThePersonAndTheResult)
{
    // Index 3 is display column 4; with code 0 its value, name and unit commands must give empty
    // cells instead of errors.
    FSettings.FNutritionCds[3] = 0;
    struct Case { const char *command; std::string value; };
    // The body figures follow from 160 cm and 64 kg: 64 / 1.6² = 25.0 and 22 × 1.6² = 56.32, shown
    // as 56.3. The 13.7 comes from the rounded weight, (64 - 56.3) / 56.3 = 13.68 %; the unrounded
    // 56.32 would give 13.6. For SV1 the days add up to 6.5 + 3 = 9.5, halved to 4.75 and shown as
    // 5; SV5 is 1 / 2 = 0.5, shown as 1.
    const Case cases[] = {
        {"**名前", "山田 花子"},
        {"**名前様", "山田 花子"},                  // text after a name needs no separator
        {"**名前\n（敬称略）", "山田 花子"},         // a multi-line command cell
        {"**名前😀", "山田 花子"},                  // a character CP932 cannot hold ends the name
        {"**体重", "64"},
        {"**身長", "160"},
        {"**性別", "女"},
        {"**年齢", "40"},
        {"**腹囲", "80.5"},
        {"**標準体重", "56.3"},
        {"**BMI", "25.0"},
        {"**肥満度", "13.7"},
        {"**生年月日", "昭和59年3月2日"},
        {"**目標エネルギー", "0"},                   // the empty target table computes nothing
        {"**日数", "2"},
        {"**SV1", "5"},                              // 9.5 servings over two days, rounded up
        {"**目標SV1", "6"},
        {"**SV5", "1"},
        {"**成分1", "1021.0"},                       // (252 + 40 + 400 + 700 × 1.5 + 300) / 2
        {"**成分4", ""},                             // display column 4 holds no nutrient
        {"**成分名1", "エネルギー"},
        {"**成分単位1", "kcal"},
        {"**成分名8", "レチノール当量"},
        {"**成分単位8", "μg"},
        {"**成分名4", ""},
        {"**成分単位4", ""},
        {"**アドバイス", "野菜を一皿増やしましょう。"},
        {"**METs", "1.75"},
    };
    std::map<std::string, std::string> cells;
    int row = 1;
    // All commands share one template, one per row of column A. A single failing command would
    // leave the rows below it unfilled, so the error is checked before the values.
    for (const Case &c : cases) cells[CellRefText({row++, 1})] = c.command;
    TFilled filled = Fill(cells);
    EXPECT_EQ(filled.Error, "");
    row = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(filled.Sheet().CellText({row++, 1}), c.value);
    }
}

// Forms write the first year of an era as 元年, not 1年.
TEST_F(MediaCommands, ABirthdayInAnErasFirstYearIsWrittenAsGannen)
{
    // The very first day of the Reiwa era; one day earlier would still belong to Heisei 31.
    FInterview.SetBirthday(EncodeDate(2019, 5, 1));
    TFilled filled = Fill({{"A1", "**生年月日"}});
    EXPECT_EQ(filled.Error, "");
    EXPECT_EQ(filled.Text("A1"), "令和元年5月1日");
}

TEST_F(MediaCommands, ACommandErrorStopsTheRunWithItsMessage)
{
    struct Case { const char *why; std::string command; std::string message; };
    // The messages quote the offending part, so they are compared in full. The two cells of 1 <<
    // 20 characters make sure that a quoted text is cut: at its first line break, or after forty
    // characters, with "…" marking the cut.
    const Case cases[] = {
        {"two stars alone", "**", "指定された指令[**]は存在しません。"},
        {"no command starts so", "**あいさつ", "指定された指令[**あいさつ]は存在しません。"},
        {"a character CP932 cannot hold", "**😀", "指定された指令[**😀]は存在しません。"},
        {"a name cut inside", "**献立", "指定された指令[**献立]は存在しません。"},
        {"a cell of a megabyte is quoted by its first line", "**あいさつ\n" + std::string(1 << 20, 'x'),
         "指定された指令[**あいさつ…]は存在しません。"},
        {"and by its first forty characters", "**献立料理(" + std::string(1 << 20, '1') + ")",
         "'" + std::string(40, '1') + "…' は整数値ではありません。"},
        {"SV group 0", "**SV0", "置換子の引数が範囲外です [0]"},
        {"SV group 6", "**SV6", "置換子の引数が範囲外です [6]"},
        {"SV group not a number", "**SVx", "置換子の引数が範囲外です [x]"},
        {"nutrient column 11", "**成分11", "置換子の引数が範囲外です [11]"},
        {"name of column 0", "**成分名0", "置換子の引数が範囲外です [0]"},
        {"unit of column 11", "**成分単位11", "置換子の引数が範囲外です [11]"},
        {"a menu command without argument", "**献立料理", "パラメータが適切に与えられていません。 []"},
        {"a list without an index", "**献立料理(\"B\")", "不正なパラメータです。[(\"B\")]"},
        {"a meal code of 4", "**献立料理(1, 4)", "時間が正しく与えられていません。[(1, 4)]"},
        {"a lower-case meal code", "**献立料理(1, \"b\")", "不明な時間が与えられました。[(1, \"b\")]"},
        {"a header flag that is a text", "**献立料理(1, \"B\", \"x\")", "不正なパラメータです。[(1, \"B\", \"x\")]"},
        {"Sv of group 6", "**献立料理Sv(6, 1)", "Sv値は1～5の範囲でなくてはなりません。 [**献立料理Sv(6, 1)]"},
        {"Sv without a list", "**献立料理Sv1", "パラメータが正しくありません。 [**献立料理Sv1]"},
        {"nutrient 15", "**献立料理成分(15, 0)", "成分値は1～14の範囲でなくてはなりません。 [**献立料理成分(15, 0)]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The failing command stands between two good ones in column A, so one run shows both
        // sides of the stop: A1 has been filled, A3 has not been reached, and the file is written
        // all the same.
        TFilled filled = Fill({{"A1", "**名前"}, {"A2", c.command}, {"A3", "**体重"}});
        EXPECT_EQ(filled.Error, c.message);
        EXPECT_EQ(filled.Text("A1"), "山田 花子") << "cells before the error stay filled";
        EXPECT_EQ(filled.Text("A3"), "**体重") << "cells after it keep their command";
    }
    // A meal code without quotes is a bare word the expression reader cannot read.
    TFilled bare = Fill({{"A1", "**献立料理(1, B)"}});
    EXPECT_EQ(bare.Error, "'B' は整数値ではありません。");
}

TEST_F(MediaCommands, UnreadableFieldsGiveEmptyCells)
{
    // With no weight there is nothing to compute a BMI from, and a normal weight of 0 could not
    // serve as a divisor. No activities are set either, so the two activity commands find no row
    // 1. Missing data must leave the cell empty and the run going, unlike a wrong command.
    FInterview.SetWeightText("");
    FInterview.SetNormalWeightText("0");
    FInterview.SelectSex(0);
    TFilled filled = Fill({{"A1", "**BMI"}, {"A2", "**肥満度"}, {"A3", "**行動名1"}, {"A4", "**行動エネルギー1"}});
    EXPECT_EQ(filled.Error, "");
    for (const char *ref : {"A1", "A2", "A3", "A4"}) {
        SCOPED_TRACE(ref);
        EXPECT_EQ(filled.Text(ref), "");
    }
}

TEST_F(MediaCommands, ActivityRowsAndTheEndForm)
{
    struct Case { int activities; const char *command; std::string value; };
    // The end form with 5 gathers activity 5 and all after it into one row. With seven activities
    // it starts at 11:00 and ends at 13:30, so the time of 2.5 hours includes the free half hours,
    // while the METs hours count activity alone: 2.5 + 3 + 3.5 = 9.0. The energy is 9 × 64 × 1.05
    // = 604.8, shown as 605. The average is 14 METs hours over 3.5 active hours, which is 4.
    const Case cases[] = {
        {7, "**行動名終5", "…"},
        {7, "**行動終了時間終5", "13:30"},       // the end time of activity 7
        {7, "**行動開始時間終5", "11:00"},
        {7, "**行動時間終5", "2.5"},             // 11:00 to 13:30
        {7, "**行動METs時終5", "9.0"},           // (5 + 6 + 7) × 0.5
        {7, "**行動METs終5", ""},
        {7, "**行動エネルギー終5", "605"},       // 18 × 0.5 … summed: 9 × 64 × 1.05
        {7, "**行動名3", "活動3"},
        {7, "**行動METs時3", "1.5"},             // the longest name wins over "**行動METs"
        {7, "**行動METs3", "3"},
        {7, "**行動時間3", "0.5"},
        {7, "**行動エネルギー3", "101"},         // 3 × 0.5 × 64 × 1.05 = 100.8
        {7, "**行動名8", ""},
        {7, "**行動名0", ""},
        {7, "**行動名x", ""},
        {5, "**行動名終5", "活動5"},             // the end form on the last activity is the plain form
        {3, "**行動名終5", ""},
        {7, "**行動平均METs", "4"},               // METs 1 … 7, half an hour each; not the interview's 1.75
        {0, "**行動平均METs", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.activities) + " " + c.command);
        // Replaces all rows, so the activities of the case before do not leak into this one.
        SetActivities(c.activities);
        TFilled filled = Fill({{"C3", c.command}});
        EXPECT_EQ(filled.Error, "");
        EXPECT_EQ(filled.Text("C3"), c.value);
    }
}

// The fixture's METs field holds 1.75; SetActivities(7) averages 4 over its seven half hours.
TEST_F(MediaCommands, PhysicalActivityIsTheMETsTheEnergyWasComputedWith)
{
    struct Case { const char *why; int page; const char *mets; int activities; std::string value; };
    // The page decides the source. On the METs page the value is the interview field, and an empty
    // field stays empty even though seven activities are there. On the other two pages it is the
    // activities' average, and a filled field is ignored.
    const Case cases[] = {
        {"METs page: the field the energy used, not the activities", CalcPageMets, "1.75", 7, "1.75"},
        {"METs page without activities", CalcPageMets, "1.75", 0, "1.75"},
        {"METs page with a field that is no number: the energy used none", CalcPageMets, "", 7, ""},
        {"reference intakes: the field takes no part, the activities' average", CalcPageIntake, "1.00", 7, "4"},
        {"basal energy, likewise", CalcPageTee, "1.75", 7, "4"},
        {"reference intakes without activities: nothing", CalcPageIntake, "1.00", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Field, page and activities are all set anew, because the cases share one fixture and
        // would otherwise inherit the previous case's state.
        FInterview.SetMetsText(c.mets);
        FInterview.SetPage(c.page);
        SetActivities(c.activities);
        TFilled filled = Fill({{"C3", "**身体活動METs"}, {"C4", "**METs"}});
        EXPECT_EQ(filled.Error, "");
        EXPECT_EQ(filled.Text("C3"), c.value);
        EXPECT_EQ(filled.Text("C4"), c.mets) << "the field's own command is unchanged";
    }
}

TEST_F(MediaCommands, MenuListsDownwardsFromTheCommandCell)
{
    struct Case { const char *command; std::vector<std::string> lines; };
    // A position of 0 asks for the whole list over both days. The trailing "" in each expectation
    // checks the cell below the list, so a list that runs on too far fails. In the Sv list the
    // dinner line is 2 × 1.5 = 3 and the closing 4.75 is (6.5 + 3) / 2. The last case has no
    // headers, so its dish values follow one another directly, ending in 2042 / 2 = 1021.
    const Case cases[] = {
        {"**献立料理0", {"【1日目 朝食】", "ご飯", "みそ汁", "【1日目 昼食】", "うどん", "サラダ", "焼き魚", "牛乳", "【1日目 夕食】",
                        "カレー", "【2日目 朝食】", "パン", "【2日目 昼食】", "そば", "【2日目 夕食】", "みかん", ""}},
        {"**献立料理(0, \"B\", FALSE)", {"ご飯", "みそ汁", "パン", ""}},
        {"**献立料理分量(0, \"D\", 0)", {"1.5", "1", ""}},
        // one empty cell per header, one value per dish, then the sum over the two days ÷ 2
        {"**献立料理Sv(1, 0)", {"", "1.5", "0", "", "2", "0", "0", "0", "", "3", "", "1", "", "2", "", "0", "4.75", ""}},
        {"**献立料理成分(1, 0, \"A\", 0)", {"252", "40", "100", "100", "100", "100", "1050", "100", "100", "100", "1021", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        TFilled filled = Fill({{"B2", c.command}});
        EXPECT_EQ(filled.Error, "");
        // Line k is expected in column B at row 2 + k, the first line replacing the command
        // itself.
        for (std::size_t k = 0; k < c.lines.size(); ++k)
            EXPECT_EQ(filled.Sheet().CellText({static_cast<int>(2 + k), 2}), c.lines[k]) << "line " << k;
    }
}

TEST_F(MediaCommands, MenuPositionsOfDayOne)
{
    struct Case { const char *command; std::string value; };
    // Positions count from 0 with the first header, if there is one, at 0. Over the whole day, 1
    // and 2 are the breakfast dishes, 3 is the lunch header, 4 to 7 are the lunch dishes, 8 is the
    // dinner header and 9 the curry. Without headers everything moves up: position 2 of the day is
    // then "うどん". Positions outside the list give an empty cell and no error. For Sv the first
    // argument is the group, so (3, 1, "朝", TRUE) asks for group 3 of "ご飯", which is 0.
    const Case cases[] = {
        {"**献立料理(2, \"L\")", "サラダ"},            // position 2 after the header: the second lunch dish
        {"**献立料理(2, \"L\", 0)", "焼き魚"},         // without the header: the third
        {"**献立料理(9, \"L\")", ""},
        {"**献立料理1", "ご飯"},                      // positions over the three meals
        {"**献立料理3", "【昼食】"},
        {"**献立料理Sv(3, 3)", ""},                   // a header position of the other commands
        {"**献立料理4", "うどん"},
        {"**献立料理9", "カレー"},
        {"**献立料理10", ""},
        {"**献立料理-1", ""},
        {"**献立料理(2, 0, 0)", "うどん"},
        {"**献立料理分量(8, \"A\")", ""},          // the dinner header
        {"**献立料理分量(9, \"A\")", "1.5"},
        {"**献立料理Sv(3, 1, \"朝\", TRUE)", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        TFilled filled = Fill({{"D4", c.command}});
        EXPECT_EQ(filled.Error, "");
        EXPECT_EQ(filled.Text("D4"), c.value);
    }
}

TEST_F(MediaCommands, TheSpinningTopPictureOverItsMergedBlock)
{
    // Kept in a named variable that outlives funcs, so nothing funcs may still refer to disappears
    // during the test.
    const TMediaSource source = Source();
    TFuncs funcs(source, BalanceXPng);
    EXPECT_FALSE(funcs.KomaChart("").Balance());
    const TBalanceXInfo breakfast = funcs.KomaChart("朝");
    EXPECT_TRUE(breakfast.Balance()) << "a single meal is always in balance";
    EXPECT_EQ(breakfast.GetVolume(1), 1);   // (1.5 + 1) / 2 = 1.25 → 1
    EXPECT_EQ(breakfast.GetTarget(1), 6);
    EXPECT_EQ(funcs.KomaChart("夕").GetVolume(3), 2);   // 3 / 2 = 1.5 → 2, halves to even

    // The square takes the block's shorter side and is centred along the longer one.
    struct Case { const char *cell; int col; double colOffPt; int row; double rowOffPt, sidePt; };
    // Columns and rows count from 0 here, as in the drawing's XML: F is 5. F2:H9 measures 144 ×
    // 120 pt, so the side is 120 and the left margin (144 - 120) / 2 = 12. K1:K20 measures 48 ×
    // 300 pt, so the picture starts (300 - 48) / 2 = 126 pt down, which is eight rows of 15 pt and
    // 6 pt more. B3 alone gives (48 - 15) / 2 = 16.5.
    const Case cases[] = {
        {"F2", 5, 12, 1, 0, 120},    // F2:H9: 3 × 48 pt wide, 8 × 15 pt high
        {"K1", 10, 0, 8, 6, 48},     // K1:K20: 48 pt wide, 300 pt high; 126 pt down is row 9 + 6 pt
        {"B3", 1, 16.5, 2, 0, 15},   // no merged block: the cell itself, 48 × 15
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        TFilled filled = Fill({{c.cell, "**こま朝"}, {"A1", "**名前"}});
        EXPECT_EQ(filled.Error, "");
        EXPECT_EQ(filled.Text(c.cell), "");
        EXPECT_EQ(filled.Text("A1"), "山田 花子");
        TZipPackage package(ReadFileBytes(filled.Path), "filled.xlsx");
        const std::string drawing = package.Read("xl/drawings/drawing1.xml");
        const auto has = [&](const std::string &element, long long value) {
            // Searches for the complete element, closing bracket included, so "col" cannot match
            // "colOff" and 1 cannot match 12.
            return drawing.find("<xdr:" + element + ">" + std::to_string(value) + "</xdr:" + element + ">") != std::string::npos;
        };
        EXPECT_TRUE(has("col", c.col)) << drawing;
        // Drawings measure in EMU, 12700 to the point: an offset of 12 pt is written as 152400.
        EXPECT_TRUE(has("colOff", std::llround(c.colOffPt * 12700))) << drawing;
        EXPECT_TRUE(has("row", c.row)) << drawing;
        EXPECT_TRUE(has("rowOff", std::llround(c.rowOffPt * 12700))) << drawing;
        const std::string side = std::to_string(std::llround(c.sidePt * 12700));
        EXPECT_NE(drawing.find("<xdr:ext cx=\"" + side + "\" cy=\"" + side + "\"/>"), std::string::npos) << drawing;
        // A PNG file begins with one non-text byte followed by the letters PNG, hence the offset
        // of 1.
        EXPECT_EQ(package.Read("xl/media/image1.png").substr(1, 3), "PNG");
    }
}

// B2:E9 spans eight rows and four columns. Counting that many from A1 would end at D8 and miss E2,
// C9 and E9, so three of the four commands prove that the range's own start is respected.
TEST_F(MediaCommands, EveryCellOfTheRealUsedRangeRuns)
{
    // The used range starts at B2; its last row and last column hold commands.
    TFilled filled = Fill({{"B2", "**名前"}, {"E2", "**体重"}, {"C9", "**身長"}, {"E9", "**性別"}},
                          "<dimension ref=\"B2:E9\"/>");
    EXPECT_EQ(filled.Error, "");
    EXPECT_EQ(filled.Text("B2"), "山田 花子");
    EXPECT_EQ(filled.Text("E2"), "64");
    EXPECT_EQ(filled.Text("C9"), "160");
    EXPECT_EQ(filled.Text("E9"), "女");
}

// The list writes "ご飯", "みそ汁" and "パン" to B2, B3 and B4. The command collected from B4 runs
// afterwards from its stored text and replaces "パン" with the name. Were commands read from the
// sheet during the run, B4 would end as "パン".
TEST_F(MediaCommands, AListWrittenOverALaterCommandCellDoesNotStopIt)
{
    // The breakfast list of B2 runs over B4, which was a command when the cells were collected.
    TFilled filled = Fill({{"B2", "**献立料理(0, \"B\", 0)"}, {"B4", "**名前"}});
    EXPECT_EQ(filled.Error, "");
    EXPECT_EQ(filled.Text("B2"), "ご飯");
    EXPECT_EQ(filled.Text("B3"), "みそ汁");
    EXPECT_EQ(filled.Text("B4"), "山田 花子");
}

} // namespace
} // namespace mirume

int main(int argc, char **argv)
{
    // The chart picture draws numbers, which needs a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to exist before the first test draws a picture and lives until RUN_ALL_TESTS has
    // returned.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Also runs the tests defined below, since the TEST macros register themselves during static
    // initialisation, before main starts.
    return RUN_ALL_TESTS();
}

namespace mirume {
namespace {

TEST(MediaOutputName, HandOutPersonAndDateWithANumberWhenTaken)
{
    test::TTempFolder folder;
    struct Case { const char *why; const char *person; const char *name; };
    // The first name holds a full-width blank, which goes like an ordinary one. In the second the
    // slash becomes "_" and the tab is dropped. An empty name takes its separating "_" with it, so
    // no double underscore remains.
    const Case cases[] = {
        {"the blanks of a name go", "山田　花子", "結果のお知らせ_山田花子_2027-01-02.xlsx"},
        {"a name no file holds is mended", "a/b\tc", "結果のお知らせ_a_bc_2027-01-02.xlsx"},
        {"no name, no part", "", "結果のお知らせ_2027-01-02.xlsx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(HandoutOutputPath(folder.Path(), "結果のお知らせ", c.person, "2027-01-02"), folder / c.name);
    }
    // With the plain name and number 2 both taken, the next free one is 3; numbering starts at 2
    // because the unnumbered file counts as the first. The person is written with an ordinary
    // blank here and still meets the same file names.
    WriteFileAtomic(folder / "結果のお知らせ_山田花子_2027-01-02.xlsx", "x");
    WriteFileAtomic(folder / "結果のお知らせ_山田花子_2027-01-02 (2).xlsx", "x");
    EXPECT_EQ(HandoutOutputPath(folder.Path(), "結果のお知らせ", "山田 花子", "2027-01-02"),
              folder / "結果のお知らせ_山田花子_2027-01-02 (3).xlsx");
}

} // namespace
} // namespace mirume
