// own
#include "app/export/recordtable.h"
#include "testsupport/tempfolder.h"

// lower layers
#include "core/fileutils.h"
#include "interview/interviewmodel.h"
#include "interview/nutritiontargets.h"
#include "model/cookbean.h"
#include "model/settings.h"

// std
#include <gtest/gtest.h>

using namespace mirume;

namespace {

// Builds small menus in memory, turns them into record tables and compares cell texts, cell
// numbers and CSV text with figures worked out by hand. Dish and OneBand supply the input: a dish
// with one serving figure and one energy figure, and a servings master that Build needs to find
// its targets. Most tests go menu, interview model, Build and then rows or RecordCsvText; the
// piecewise writing test makes its rows directly and compares the written file with that text.
TCookBean Dish(int code, const std::string &name, int sv1, int energy)
{
    TCookBean dish;
    dish.FCookCd = code;
    dish.FCookName = name;
    dish.SetSv(1, sv1);
    dish.SetNutrition(1, energy);
    return dish;
}

// The SV master's single band: every energy gets targets 5, 5, 4, 2, 2.
TYearsOldServList OneBand()
{
    // The list owns its bands, hence the move. FSvs is in group order, so its first 5 is the
    // target that group 1 shows in the tests below.
    TYearsOldServList servs;
    auto band = std::make_unique<TYearsOldServBean>();
    band->FSvs = {5, 5, 4, 2, 2};
    servs.push_back(std::move(band));
    return servs;
}

} // namespace

// Pins the row order that the fixed indices rely on: three dishes at 0 to 2, two day totals at 3
// and 4, then average, target and difference at 5 to 7. Energy runs 300 + 250 = 550 for day 1 and
// 300 × 1.5 = 450 for day 2, so the average is 500 and the difference to 2000 is -1500.
TEST(RecordTable, RowsPerDishThenDayTotalsAverageTargetsAndDifference)
{
    TMenuModel menu;
    // Days count from 0 here but meals from 1. Build walks day by day and meal by meal, so the
    // dish of meal 3 becomes row 1, ahead of the second day's.
    menu.AddDish(0, 1, Dish(101, "ごはん", 2, 300));
    menu.AddDish(0, 3, Dish(102, "うどん", 1, 250));
    const int day2 = menu.AddDay();
    menu.AddDish(day2, 2, Dish(101, "ごはん", 2, 300));
    menu.SetRatio(day2, 2, 0, Currency::FromRaw(15000));   // 1.5

    TNutritionTargets targets;
    TSettings settings;
    TInterviewModel interview(targets, settings);
    interview.SetTargetText(1, "2000");
    const TRecordTable table = TRecordTable::Build(menu, interview, OneBand());
    const auto &rows = table.Rows();
    // An assertion that ends the test, because the lines below index up to rows[7].
    ASSERT_EQ(rows.size(), 3u + 2u + 3u);
    EXPECT_EQ(rows[0][0].Text, "料理");
    EXPECT_EQ(rows[0][2].Text, "朝食");
    EXPECT_EQ(rows[1][4].Text, "うどん");
    EXPECT_EQ(rows[2][5].Text, "1.5") << "the ratio in its shortest form";
    EXPECT_EQ(rows[2][TRecordTable::FixedColumns].Text, "3") << "served SV = 2 × 1.5";
    EXPECT_EQ(rows[3][0].Text, "日計");
    EXPECT_EQ(rows[3][TRecordTable::FixedColumns + SvCount].Text, "550") << "day 1: 300 + 250 kcal";
    EXPECT_EQ(rows[4][TRecordTable::FixedColumns + SvCount].Text, "450") << "day 2: 300 × 1.5";
    const auto &average = rows[5], &target = rows[6], &difference = rows[7];
    EXPECT_EQ(average[TRecordTable::FixedColumns].Text, "3") << "(3 + 3) / 2 servings of 主食";
    EXPECT_EQ(average[TRecordTable::FixedColumns + SvCount].Text, "500");
    EXPECT_EQ(target[TRecordTable::FixedColumns].Text, "5");
    EXPECT_EQ(difference[TRecordTable::FixedColumns].Text, "-2");
    EXPECT_EQ(target[TRecordTable::FixedColumns + SvCount].Text, "2000");
    EXPECT_EQ(difference[TRecordTable::FixedColumns + SvCount].Text, "-1500");
    // Checked first, since reading the value of an empty optional is undefined.
    ASSERT_TRUE(difference[TRecordTable::FixedColumns + SvCount].Number);
    EXPECT_DOUBLE_EQ(*difference[TRecordTable::FixedColumns + SvCount].Number, -1500);
    EXPECT_EQ(table.Header().size(), static_cast<std::size_t>(TRecordTable::ColumnCount));
}

TEST(RecordTable, CsvQuotesOnlyWhatNeedsItAndStartsWithAByteOrderMark)
{
    TMenuModel menu;
    menu.AddDish(0, 1, Dish(7, "鮭, \"塩\"\n焼き", 0, 100));
    TNutritionTargets targets;
    TSettings settings;
    TInterviewModel interview(targets, settings);
    const std::string csv = RecordCsvText(TRecordTable::Build(menu, interview, OneBand()));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with the mark and the header.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF区分,日,食事,", 0), 0u);
    // The leading CR LF ties the match to the start of a row. The bare line feed in the name stays
    // inside the quotes, and the 1 after it is the untouched ratio.
    EXPECT_NE(csv.find("\r\n料理,1,朝食,7,\"鮭, \"\"塩\"\"\n焼き\",1,"), std::string::npos) << csv;
}

TEST(RecordTable, TheCsvFileIsTheCsvTextWrittenInPieces)
{
    // Far more than one piece of the writer, with fields that need quotes and apostrophes
    // falling on every side of a piece's end.
    std::vector<std::vector<TRecordCell>> rows;
    for (int i = 0; i < 5000; ++i) {
        const std::string number = std::to_string(i);
        // Every third row gets "=" with its number, the others a lone "-". Both are text cells, so
        // both take an apostrophe, while the changing lengths shift where a row ends within a
        // piece.
        std::string mark = i % 3 ? "-" : "=";
        if (i % 3 == 0)
            mark += number;
        // The second cell carries a value as well as its text, which makes it a number and keeps
        // it free of an apostrophe.
        rows.push_back({{"料理, \"" + number + "\"", std::nullopt}, {number, double(i)}, {mark, std::nullopt},
                        {"", std::nullopt}});
    }
    const TRecordTable table("表", {"名前", "数", "印", "空"}, std::move(rows));
    test::TTempFolder dir;
    WriteFileAtomic(dir / "out.csv", "the file it replaces");
    WriteRecordCsv(table, dir / "out.csv");
    const std::string text = RecordCsvText(table);
    // Guards the premise of the test: with a shorter text the writer would flush too seldom for
    // the comparison to cover the joins between pieces.
    EXPECT_GT(text.size(), 2 * 64 * 1024u) << "more than two of the writer's pieces";
    EXPECT_EQ(ReadFileBytes(dir / "out.csv"), text);
    // The last row shows that the tail after the final full piece is written too. 4999 % 3 is 1,
    // so its mark is the dash, and the empty cell leaves nothing between the comma and the line
    // end.
    EXPECT_NE(text.find("\r\n\"料理, \"\"4999\"\"\",4999,'-,\r\n"), std::string::npos);
}

TEST(RecordTable, TheDifferenceIsThatOfTheRoundedFiguresBesideIt)
{
    TMenuModel menu;
    TCookBean dish = Dish(1, "定食", 1, 0);
    // Set again because Dish takes whole energies only, and the half is what makes rounding before
    // or after the subtraction differ.
    dish.SetNutrition(1, Currency::FromDouble(1485.5));
    menu.AddDish(0, 1, dish);
    TNutritionTargets targets;
    TSettings settings;
    TInterviewModel interview(targets, settings);
    interview.SetTargetText(1, "2050");
    // Must be a text that parses to 0: one that does not parse would leave the target cell empty
    // instead of "なし".
    interview.SetTargetText(12, "0.0");   // コレステロール: the targets give none
    const TRecordTable table = TRecordTable::Build(menu, interview, OneBand());
    const auto &rows = table.Rows();
    // Nutrient n sits at energy + n - 1, which puts nutrient 12 at energy + 11.
    const int energy = TRecordTable::FixedColumns + SvCount;
    const auto &average = rows[rows.size() - 3], &target = rows[rows.size() - 2], &difference = rows.back();
    EXPECT_EQ(average[energy].Text, "1486");
    EXPECT_EQ(target[energy].Text, "2050");
    EXPECT_EQ(difference[energy].Text, "-564") << "1486 - 2050, not the rounded -564.5";
    // A target of 0 is no target, as the result screen's breakdown says: no difference to it.
    const int cholesterol = energy + 11;
    EXPECT_EQ(target[cholesterol].Text, "なし");
    EXPECT_FALSE(target[cholesterol].Number);
    EXPECT_EQ(difference[cholesterol].Text, "");
    EXPECT_FALSE(difference[cholesterol].Number);
}

// Sends each name through Build and the CSV writer, so it covers both the choice of text cell and
// the escaping. The apostrophe goes inside the quotes when a field needs both, and only the first
// character counts: "焼き=魚" stays as it is.
TEST(RecordTable, CsvWritesTextsThatLookLikeFormulasAsTexts)
{
    struct Case { const char *why; const char *name; const char *field; };
    const Case cases[] = {
        {"a sum", "=1+2", "'=1+2"},
        {"a link", "=HYPERLINK(\"http://example.org\")", "\"'=HYPERLINK(\"\"http://example.org\"\")\""},
        {"a telephone number", "+81 3 1234", "'+81 3 1234"},
        {"a dash alone", "-", "'-"},
        {"an old-style function", "@SUM(A1:A2)", "'@SUM(A1:A2)"},
        {"a leading tab", "\t=1", "'\t=1"},
        {"a leading CR, quoted for the CR", "\r=1", "\"'\r=1\""},
        {"an ordinary name", "焼き=魚", "焼き=魚"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMenuModel menu;
        menu.AddDish(0, 1, Dish(7, c.name, 0, 100));
        TNutritionTargets targets;
        TSettings settings;
        TInterviewModel interview(targets, settings);
        interview.SetTargetText(1, "2000");
        const std::string csv = RecordCsvText(TRecordTable::Build(menu, interview, OneBand()));
        // The dish code before the field and the ratio after it pin the field at both ends, so a
        // stray or lacking apostrophe fails the match.
        EXPECT_NE(csv.find(std::string("\r\n料理,1,朝食,7,") + c.field + ",1,"), std::string::npos) << csv;
        // The dish has 0 servings against a target of 5, giving -5 in the first column after the
        // six fixed ones. It starts with a minus like the dash case, but its cell holds a number.
        EXPECT_NE(csv.find("\r\n差,,,,,,-5,"), std::string::npos) << "a negative number stays a number";
    }
}
