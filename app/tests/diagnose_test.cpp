// `mirume diagnose` run as the real program: its text and JSON reports, its errors, and the
// bundled samples, whose reports must agree with themselves and with the SV target master.

// lower layers
#include "core/fileutils.h"
#include "testsupport/processrun.h"
#include "testsupport/tempfolder.h"
#include "model/datafolder.h"
#include "model/masterfiles.h"
#include "model/yearsoldservbean.h"

// Qt
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// std
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace mirume {
namespace {

using TRun = test::TProcessRun;

// Runs the built program on the two-day test record, on edited copies of it and on the bundled
// samples, and checks exit code, stdout, stderr and the files left behind. Run puts diagnose and
// the fixture's data folder in front of the arguments, RunBinary passes them on as they are, and
// RunJson adds --json and parses the report. Expected values are written out for the test record;
// for the samples they are worked out from further runs and from the SV target master in the same
// data folder.
class DiagnoseCommandTest : public ::testing::Test
{
protected:
    // The path is named here, but no test creates the folder itself.
    DiagnoseCommandTest() : FDataDir(JoinPath(FFolder, "data")) {}

    // The binary through the shell, so stdout and stderr are kept apart as a user sees them.
    TRun Run(const std::vector<std::string> &args) const
    {
        std::vector<std::string> all = {"diagnose", "--data-dir", FDataDir};
        all.insert(all.end(), args.begin(), args.end());
        return RunBinary(all);
    }

    // For command lines that must not begin with diagnose; a caller that needs the data folder
    // passes --data-dir itself.
    TRun RunBinary(const std::vector<std::string> &args) const
    {
        return test::RunProgram(MIRUME_BINARY, args, JoinPath(FFolder, "stderr.txt"));
    }

    // A failed run or bad JSON is recorded with EXPECT, as ASSERT cannot be used in a function
    // that returns a value. The caller then goes on with what was parsed, which is an empty object
    // for text that is no JSON.
    QJsonObject RunJson(const std::vector<std::string> &args) const
    {
        std::vector<std::string> withJson = args;
        withJson.push_back("--json");
        const TRun run = Run(withJson);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.Out;
        return doc.object();
    }

    // The order of these three members matters: FFolder is bound to FTemp's path and the
    // constructor builds FDataDir from FFolder, and members are initialized in the order of their
    // declaration.
    test::TTempFolder FTemp;
    const std::string &FFolder = FTemp.Path();
    std::string FDataDir;
};

// Input the tests do not write to: variants are edited in memory and saved in the test's own
// folder.
const std::string TwoDays = JoinPath(TEST_DATA_DIR, "diagnose_two_days.mls");

// Intake and target carry the nutrient's display decimals, whichever form the target grid
// kept (it writes one decimal for every row when it computes the targets: 2650.0, 2500.0).
TEST_F(DiagnoseCommandTest, TextReportOfOneDay)
{
    // The copy gets 2650.0 and 2500.0 where the record has 2650 and 2500. Should a key be gone
    // from the record, find returns npos and replace throws, so the test cannot pass on an
    // unedited copy.
    std::string gridForm = ReadFileBytes(TwoDays);
    for (const char *key : {"TargetNuts1=2650", "TargetNuts5=2500"})
        gridForm.replace(gridForm.find(key), std::strlen(key), std::string(key) + ".0");
    const std::string recomputed = JoinPath(FFolder, "recomputed.mls");
    WriteFileAtomic(recomputed, gridForm);
    for (const std::string &file : {TwoDays, recomputed}) {
        SCOPED_TRACE(file);
        const TRun run = Run({file, "--day", "1"});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        // The complete report. The table's columns are name, intake, target and unit, and the
        // number of decimals belongs to the nutrient: the record's energy of 2432.3 prints as 2432
        // and the target 2650.0 as 2650, while protein keeps one decimal and vitamin B1 two.
        EXPECT_EQ(run.Out,
                  "摂取すべきと考えられるエネルギーは、2650kcalです。\n"
                  "摂取した概算摂取三大栄養量は、以下のとおりです。\n"
                  "  エネルギー: 2432 kcal\n"
                  "  たんぱく質: 78.5 g\n"
                  "  脂質　　　: 60.0 g\n"
                  "\n"
                  "主食が少なすぎます\n"
                  "\n"
                  "食事のバランスが良くありません。\n"
                  "エネルギー\t2432\t2650\tkcal\n"
                  "たんぱく質\t78.5\t65.0\tg\n"
                  "脂質\t60.0\t70.0\tg\n"
                  "炭水化物\t0.0\t380.0\tg\n"
                  "カリウム\t0\t2500\tmg\n"
                  "カルシウム\t0\t700\tmg\n"
                  "鉄\t0.0\t7.5\tmg\n"
                  "レチノール当量\t0\t850\tμg\n"
                  "ビタミンB1\t0.00\t1.20\tmg\n"
                  "ビタミンB2\t0.00\t1.40\tmg\n"
                  "ビタミンC\t0\t100\tmg\n"
                  "コレステロール\t0\t600\tmg\n"
                  "食物繊維総量\t0.0\t21.0\tg\n"
                  "食塩相当量\t0.0\t7.5\tg\n");
    }
}

TEST_F(DiagnoseCommandTest, JsonReportOfTheAverageDay)
{
    const QJsonObject all = RunJson({TwoDays});
    EXPECT_EQ(all[QLatin1String("scope")].toInt(), 0);
    EXPECT_EQ(all[QLatin1String("days")].toInt(), 2);
    EXPECT_EQ(all[QLatin1String("targetEnergy")].toDouble(), 2650);
    // A group passes at its target or one serving below it, the rule the samples test spells out.
    // Here 5 is two short of 7 and the other four groups lie one above their targets.
    EXPECT_FALSE(all[QLatin1String("balance")].toBool());

    struct Case { int target, eaten; };
    const Case servings[] = {{7, 5}, {7, 8}, {5, 6}, {3, 4}, {3, 4}};   // (4 + 5) / 2 = 4.5 → 5, …
    const QJsonArray groups = all[QLatin1String("servings")].toArray();
    ASSERT_EQ(groups.size(), 5);
    for (int g = 0; g < 5; ++g) {
        SCOPED_TRACE(g + 1);
        EXPECT_EQ(groups[g][QLatin1String("group")].toInt(), g + 1);
        EXPECT_EQ(groups[g][QLatin1String("target")].toInt(), servings[g].target);
        EXPECT_EQ(groups[g][QLatin1String("eaten")].toInt(), servings[g].eaten);
    }
    const QJsonArray nutrients = all[QLatin1String("nutrients")].toArray();
    ASSERT_EQ(nutrients.size(), 14);
    EXPECT_EQ(nutrients[0][QLatin1String("name")].toString().toStdString(), "エネルギー");
    // Worked out, 2432.3 × 1.25 = 3040.375, the two days sum to 5472.675, and half of that is
    // 2736.3375, which four decimals hold without rounding. Comparing doubles exactly works when
    // the JSON carries the same decimal as the literal.
    EXPECT_EQ(nutrients[0][QLatin1String("intake")].toDouble(), 2736.3375);   // (2432.3 + 2432.3 × 1.25) / 2
    // 88.2675 is 78.46 × 1.125, the same factor as for energy, and 78.46 rounds to the 78.5 the
    // text report prints for day 1.
    EXPECT_EQ(nutrients[1][QLatin1String("intake")].toDouble(), 88.2675);
    // The rows come in the order of the text report: 13 is salt, and 7 below is retinol
    // equivalent.
    EXPECT_EQ(nutrients[13][QLatin1String("target")].toDouble(), 7.5);
    EXPECT_EQ(nutrients[7][QLatin1String("unit")].toString().toStdString(), "μg");
    const std::string details = all[QLatin1String("details")].toString().toStdString();
    // find gives the first mention of 主食 and rfind the start of the three-line block. Equal
    // positions mean that the staple is not mentioned before the block, which follows the order of
    // the food groups. The JSON text keeps CR LF where the text report prints LF.
    EXPECT_EQ(details.rfind("主食が少なすぎます\r\n副菜が多すぎます\r\n主菜が多すぎます\r\n"), details.find("主食"))
        << details;
}

TEST_F(DiagnoseCommandTest, ErrorsAreReportedInJapaneseWithExitCode1)
{
    const std::string notSave = JoinPath(FFolder, "notes.txt");
    WriteFileAtomic(notSave, "a memo, not a save file\r\n");
    std::string future = ReadFileBytes(TwoDays);
    // The replaced text is 19 characters long: BirthDay= has 9 and the date 10. The year 2999
    // keeps the birthday in the future whenever the test is run.
    future.replace(future.find("BirthDay=1980/01/01"), 19, "BirthDay=2999/01/01");
    const std::string unborn = JoinPath(FFolder, "unborn.mls");
    WriteFileAtomic(unborn, future);
    // Two energies that each fit the fixed-point range but whose sum does not.
    std::string huge = ReadFileBytes(TwoDays);
    // Replaces the energy wherever it occurs; the loop ends because the new text does not contain
    // the one searched for. A signed 64-bit count of ten-thousandths reaches about 922 × 10^12, so
    // 900 × 10^12 fits and twice that does not.
    for (std::size_t at; (at = huge.find("Nutritions1=2432.3")) != std::string::npos;)
        huge.replace(at, 18, "Nutritions1=900000000000000");
    const std::string overflowing = JoinPath(FFolder, "overflowing.mls");
    WriteFileAtomic(overflowing, huge);
    const std::string emptied = JoinPath(FFolder, "emptied.mls");
    WriteFileAtomic(emptied, "");
    const std::string zeroed = JoinPath(FFolder, "zeroed.mls");
    WriteFileAtomic(zeroed, std::string(4096, '\0'));
    // Target texts edited by hand: reports would print them as the targets.
    const auto withTarget = [&](const char *name, const std::string &line) {
        // line may be shorter or longer than the 16 characters of TargetNuts1=2650 it replaces;
        // the rest of the record moves along. The path of the copy is returned so that it can
        // stand in an argument list.
        std::string bytes = ReadFileBytes(TwoDays);
        bytes.replace(bytes.find("TargetNuts1=2650"), 16, line);
        const std::string path = JoinPath(FFolder, name);
        WriteFileAtomic(path, bytes);
        return path;
    };
    const std::string negative = withTarget("negative.mls", "TargetNuts1=-5");
    const std::string wordy = withTarget("wordy.mls", "TargetNuts1=abc");
    struct Case
    {
        const char *why;
        std::vector<std::string> args;
        const char *message;
    };
    // A message is checked by a part of it. The overflow takes two rows on the same file, one
    // looking for the file's name and the other for the mention of the dish.
    const Case cases[] = {
        {"a day beyond the menu", {TwoDays, "--day", "3"}, "範囲外"},
        {"a day that is no number", {TwoDays, "--day", "x"}, "--day"},
        {"a negative day", {TwoDays, "--day=-1"}, "--day"},
        {"no file", {}, "保存ファイル"},
        {"a file that is not there", {JoinPath(FFolder, "missing.mls")}, "開けません"},
        {"a file that is not a save file", {notSave}, "保存ファイルではありません"},
        {"a birthday after today has no targets", {unborn}, "生年月日が今日より後"},
        {"a folder given as the save file", {FFolder}, "フォルダです"},
        {"a sum beyond the fixed-point range names the file", {overflowing}, "overflowing.mls を診断できません"},
        {"and the dish", {overflowing}, "日目の料理「"},
        {"an unknown option", {TwoDays, "--csv"}, "--csv"},
        {"an emptied save file", {emptied}, "相談者の名前も献立もありません"},
        {"a save file of NUL bytes", {zeroed}, "zeroed.mls"},
        {"a negative target", {negative}, "negative.mls の目標値を使えません。\r\nエネルギーに負の数値は指定できません。"},
        {"a target that is no number", {wordy}, "エネルギーに、半角の数値が指定されていません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, 1);
        // A refusal leaves stdout empty, so a script that reads it cannot take half a report for a
        // result.
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
    }
    // The other commands that read a record refuse the same files, the export naming the
    // file and the dish of an overflow as the diagnosis does.
    struct Other { std::vector<std::string> args; const char *message; };
    // The loop relies on the layout of these lists: args[3] is the first file after the data
    // folder and labels a failure, and the last argument is the output path. The media row names a
    // template t.xlsx that the test does not create, so the output's extension has to be refused
    // before the template is missed.
    const Other others[] = {
        {{"export", "--data-dir", FDataDir, overflowing, "-o", JoinPath(FFolder, "out.csv")}, "overflowing.mls を書き出せません"},
        {{"export", "--data-dir", FDataDir, overflowing, "-o", JoinPath(FFolder, "out.csv")}, "日目の料理「"},
        {{"export", "--data-dir", FDataDir, emptied, "-o", JoinPath(FFolder, "out.csv")}, "相談者の名前も献立もありません"},
        {{"sheet", "--data-dir", FDataDir, zeroed, "-o", JoinPath(FFolder, "out.pdf")}, "zeroed.mls"},
        {{"sheet", "--data-dir", FDataDir, negative, "-o", JoinPath(FFolder, "out.pdf")}, "エネルギーに負の数値"},
        {{"export", "--data-dir", FDataDir, wordy, "-o", JoinPath(FFolder, "out.csv")}, "エネルギーに、半角の数値"},
        // A hand-out is a workbook: under another name it would be a file nothing opens as what it says.
        {{"media", "--data-dir", FDataDir, JoinPath(FFolder, "t.xlsx"), TwoDays, "-o", JoinPath(FFolder, "out.csv")},
         "書き出し先の拡張子「.csv」には対応していません。.xlsx を指定してください。"},
    };
    for (const Other &o : others) {
        SCOPED_TRACE(o.args.front() + " " + o.args[3]);
        const TRun run = RunBinary(o.args);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Err.find(o.message), std::string::npos) << run.Err;
        // As no row may leave its output behind, the rows can share the names out.csv and out.pdf.
        EXPECT_FALSE(std::filesystem::exists(o.args.back()));
    }
    // An output the user made read-only is refused, not replaced through the rename.
    const std::string kept = JoinPath(FFolder, "kept.csv");
    WriteFileAtomic(kept, "mine");
    // On POSIX a rename needs write permission on the folder, not on the file it replaces. Writing
    // a temporary file and renaming it would therefore get past these permissions, so the program
    // has to look at them itself.
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const TRun readOnly = RunBinary({"export", "--data-dir", FDataDir, TwoDays, "-o", kept});
    EXPECT_EQ(readOnly.ExitCode, 1);
    EXPECT_NE(readOnly.Err.find("読み取り専用"), std::string::npos) << readOnly.Err;
    // The refusal has to come before the old content is touched.
    EXPECT_EQ(ReadFileBytes(kept), "mine");
}

// Before any window or display: a command line that cannot run says why, shows the usage on
// the error output and exits 2, instead of starting the windows.
TEST_F(DiagnoseCommandTest, WhatCannotRunPrintsTheUsageAndExits2)
{
    struct Case { const char *why; std::vector<std::string> args; const char *message; };
    const Case cases[] = {
        {"an unknown sub-command", {"nosuch"}, "不明なサブコマンドです: nosuch"},
        {"a sub-command that does not exist", {"print", "a.mls"}, "不明なサブコマンドです: print"},
        {"an unknown option", {"--bogus"}, "不明なオプションです: --bogus"},
        {"a window that is not there", {"--screenshot", "x.png", "--window", "nope"}, "nope"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // RunBinary, because Run would put diagnose in front and turn these words into arguments
        // of a valid sub-command.
        const TRun run = RunBinary(c.args);
        // 2 marks a command line that cannot run at all; the commands refused over their input in
        // the test above exit with 1.
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("使い方: mirume"), std::string::npos) << run.Err;
    }
}

TEST_F(DiagnoseCommandTest, BundledSamplesGiveConsistentReports)
{
    // Counted so that a samples folder without records fails at the end instead of passing with
    // nothing checked.
    int samples = 0;
    for (const auto &entry : std::filesystem::directory_iterator(SAMPLES_DIR)) {
        if (entry.path().extension() != ".mls")
            continue;
        ++samples;
        const std::string file = entry.path().string();
        SCOPED_TRACE(file);
        const QJsonObject all = RunJson({file});
        const int days = all[QLatin1String("days")].toInt();
        // The sums below are divided by days, so zero must not get past this line. A failed ASSERT
        // leaves the whole test, and the remaining samples are not checked.
        ASSERT_GE(days, 1);

        // The target energy is the energy row of the targets, and the SV targets are the
        // master's row for it.
        const double energy = all[QLatin1String("targetEnergy")].toDouble();
        EXPECT_GT(energy, 0);
        EXPECT_EQ(all[QLatin1String("nutrients")].toArray()[0][QLatin1String("target")].toDouble(), energy);
        TYearsOldServList master;
        // Read from the data folder the runs use, so that the program and the test look up the
        // same table. It has to come after RunJson, because the test does not put the master there
        // itself.
        LoadYearsOldServ(JoinPath(FDataDir, YearsOldServFileName), master);
        const TSvTargets targets = FindTargetServings(master, Currency::FromDouble(energy));

        std::vector<double> dayIntakes(14, 0);
        // Days count from 1, as 0 stands for the average. Every day is a run of its own, so a
        // sample with three days costs four runs.
        for (int day = 1; day <= days; ++day) {
            SCOPED_TRACE(day);
            const QJsonObject one = RunJson({file, "--day", std::to_string(day)});
            EXPECT_EQ(one[QLatin1String("scope")].toInt(), day);
            const QJsonArray nutrients = one[QLatin1String("nutrients")].toArray();
            for (int n = 0; n < 14; ++n)
                dayIntakes[n] += nutrients[n][QLatin1String("intake")].toDouble();
        }
        // Works the verdict out again from the figures. With a target of 7, eating 6 or 7 keeps it
        // true and 5 or 8 makes it false; one group outside its range is enough, and later groups
        // cannot turn it back.
        bool balance = true;
        const QJsonArray groups = all[QLatin1String("servings")].toArray();
        ASSERT_EQ(groups.size(), 5);
        for (int g = 0; g < 5; ++g) {
            const int target = groups[g][QLatin1String("target")].toInt();
            const int eaten = groups[g][QLatin1String("eaten")].toInt();
            EXPECT_EQ(target, targets[g]);
            balance = balance && (eaten == target || eaten == target - 1);
        }
        EXPECT_EQ(all[QLatin1String("balance")].toBool(), balance);
        const std::string details = all[QLatin1String("details")].toString().toStdString();
        // The wording has to agree with the flag: a balanced record is praised, another is told
        // that its balance is not good.
        EXPECT_NE(details.find(balance ? "とても良い" : "良くありません"), std::string::npos);
        // The average day is the mean of the days, to the ten-thousandth each value is kept in.
        const QJsonArray average = all[QLatin1String("nutrients")].toArray();
        // An average rounded to four decimals can lie up to 0.00005 from the true mean: two days
        // of 1.0001 and 1.0002 have the mean 1.00015. The tolerance of 0.0001 covers this and the
        // small errors of adding doubles.
        for (int n = 0; n < 14; ++n)
            EXPECT_NEAR(average[n][QLatin1String("intake")].toDouble(), dayIntakes[n] / days, 0.0001) << n + 1;
    }
    EXPECT_GE(samples, 1);
}

} // namespace
} // namespace mirume
