// `mirume clients` run as the real program on a private data folder: imported samples give
// exactly the figures `mirume diagnose --json` gives for the same files, visits go back out as
// the files they came from, and arguments it cannot run are refused with a message.

// lower layers
#include "core/fileutils.h"
#include "testsupport/pgserver.h"
#include "testsupport/processrun.h"
#include "testsupport/tempfolder.h"

// Qt
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// std
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace mirume {
namespace {

// Starts the built program as a separate process, run after run, on a data folder inside the
// fixture's temporary folder, and judges it by exit code, stdout and stderr. State passes from one
// run to the next through that folder or the database named by --database, so an import has to
// come before the list, history and export that read it back. Run starts the program, and Json
// parses the report of a run that must succeed. The tests compare stored visits with a fresh
// diagnosis, an exported file with its source bytes, and a PostgreSQL register with the local one.
class ClientsCommandTest : public ::testing::Test
{
protected:
    // --data-dir goes in front, so args begins with the sub-command. The path stays the same for
    // all runs of a test, which is how a later run finds what an earlier one stored.
    test::TProcessRun Run(const std::vector<std::string> &args) const
    {
        std::vector<std::string> all = {"--data-dir", FTemp / "data"};
        all.insert(all.end(), args.begin(), args.end());
        return test::RunProgram(MIRUME_BINARY, all, FTemp / "stderr.txt");
    }
    // The exit code is checked with EXPECT_EQ because gtest's ASSERT macros return without a value
    // and cannot stand in a function that returns one. Output that is no JSON object yields an
    // empty object, and the test goes on with it.
    QJsonObject Json(const std::vector<std::string> &args) const
    {
        const test::TProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object();
    }
    std::string Sample(const std::string &name) const { return std::string(SAMPLES_DIR) + "/" + name; }
    // gtest builds a new fixture for each TEST_F, so the tests do not see one another's registers.
    test::TTempFolder FTemp;
};

TEST_F(ClientsCommandTest, ImportedSamplesCarryTheFiguresDiagnoseGives)
{
    const char *samples[] = {"sample_woman40.mls", "sample_man65.mls", "sample_pregnant.mls"};
    std::vector<std::string> args = {"clients", "import"};
    for (const char *s : samples)
        args.push_back(Sample(s));
    const test::TProcessRun imported = Run(args);
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_NE(imported.Out.find("来談 3 件"), std::string::npos) << imported.Out;

    const test::TProcessRun list = Run({"clients", "list"});
    ASSERT_EQ(list.ExitCode, 0) << list.Err;
    // The lines are views into list.Out, so list must outlive them. The list has no header line:
    // three clients make three lines.
    const std::vector<std::string_view> lines = SplitLines(list.Out);
    ASSERT_EQ(lines.size(), 3u) << list.Out;

    for (const char *s : samples) {
        SCOPED_TRACE(s);
        // Without --day the report is that of the average day, so the stored visit is compared
        // with the averages over the record's days.
        const QJsonObject diagnosed = Json({"diagnose", Sample(s), "--json"});
        // The visit of this file: the one whose diagnosis is this file's (kept with LF line ends).
        const QJsonValue details = diagnosed[QStringLiteral("details")].toString().remove(u'\r');
        // Stays empty until a client's visit matches; the check after the loop turns a missing
        // match into a failure.
        QJsonObject visit;
        for (const std::string_view line : lines) {
            // The client's number is the text before the first tab, and history takes it in place
            // of a name.
            const std::string number(line.substr(0, line.find('\t')));
            const QJsonObject history = Json({"clients", "history", number, "--json"});
            const QJsonArray visits = history[QStringLiteral("visits")].toArray();
            ASSERT_EQ(visits.size(), 1);
            // The target energy is compared as well as the text, since two records may be given
            // the same wording.
            if (visits[0].toObject()[QStringLiteral("details")] == details &&
                visits[0].toObject()[QStringLiteral("targetEnergy")] == diagnosed[QStringLiteral("targetEnergy")])
                visit = visits[0].toObject();
        }
        ASSERT_FALSE(visit.isEmpty()) << "no visit has this file's diagnosis";
        const QJsonArray servings = visit[QStringLiteral("servings")].toArray();
        const QJsonArray expectedServings = diagnosed[QStringLiteral("servings")].toArray();
        // ASSERT, because the loop below indexes five groups and must not run on a shorter array.
        ASSERT_EQ(servings.size(), 5);
        for (int g = 0; g < 5; ++g)
            for (const QString &key : {QStringLiteral("target"), QStringLiteral("eaten")})
                EXPECT_EQ(servings[g].toObject()[key], expectedServings[g].toObject()[key]) << g << " " << key.toStdString();
        const QJsonArray nutrients = visit[QStringLiteral("nutrients")].toArray();
        const QJsonArray expectedNutrients = diagnosed[QStringLiteral("nutrients")].toArray();
        ASSERT_EQ(nutrients.size(), 14);
        for (int n = 0; n < 14; ++n)
            for (const QString &key : {QStringLiteral("intake"), QStringLiteral("target"), QStringLiteral("name")})
                EXPECT_EQ(nutrients[n].toObject()[key], expectedNutrients[n].toObject()[key]) << n << " " << key.toStdString();
        // Row 0 of the nutrients is energy, so its intake is the figure the visit keeps as
        // eatenEnergy.
        EXPECT_EQ(visit[QStringLiteral("eatenEnergy")], expectedNutrients[0].toObject()[QStringLiteral("intake")]);
    }
}

TEST_F(ClientsCommandTest, ASecondVisitJoinsItsClientAndEachVisitGoesOutAsItsFile)
{
    // The same record saved a month earlier is an earlier visit; the same file again is none.
    const std::string earlier = FTemp / "earlier.mls";
    WriteFileAtomic(earlier, ReadFileBytes(Sample("sample_woman40.mls")));
    // The bytes are the sample's own, so what makes this a different visit has to come from
    // outside them: the time is moved back by 24 × 30 = 720 hours, or 30 days.
    std::filesystem::last_write_time(earlier, std::filesystem::last_write_time(Sample("sample_woman40.mls")) -
                                                  std::chrono::hours(24 * 30));
    ASSERT_EQ(Run({"clients", "import", Sample("sample_woman40.mls")}).ExitCode, 0);
    ASSERT_EQ(Run({"clients", "import", earlier}).ExitCode, 0);
    // A duplicate is no error: the run exits with 0, says which visit already holds the file and
    // counts 0 new ones.
    const test::TProcessRun again = Run({"clients", "import", Sample("sample_woman40.mls")});
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_NE(again.Out.find("「sample_woman40.mls」は "), std::string::npos) << again.Out;
    EXPECT_NE(again.Out.find("の来談として取り込み済みです。"), std::string::npos) << again.Out;
    EXPECT_NE(again.Out.find("来談 0 件を取り込みました"), std::string::npos) << again.Out;
    const test::TProcessRun list = Run({"clients", "list"});
    // Starting at the first tab leaves out the client number. The 20 bytes compared are UTF-8: a
    // tab (1), 見本 (6), a blank (1), 花子 (6), a tab (1) and "1985/" (5).
    EXPECT_EQ(list.Out.substr(list.Out.find('\t')).substr(0, 20), std::string("\t見本 花子\t1985/06/15").substr(0, 20));
    // The 2 is the visit count: the second import added a visit to the client, the third did not.
    EXPECT_NE(list.Out.find("\t女\t2\t"), std::string::npos) << list.Out;

    const test::TProcessRun history = Run({"clients", "history", "見本 花子"});
    ASSERT_EQ(history.ExitCode, 0) << history.Err;
    EXPECT_EQ(SplitLines(history.Out).size(), 3u) << "a header and two visits:\n" << history.Out;
    // The name as an input method types it (a full-width blank) or without the blank: the same
    // person, by the rule the import finds a client by.
    for (const char *typed : {"見本　花子", "見本花子"})
        EXPECT_EQ(Run({"clients", "history", typed}).Out, history.Out) << typed;
    // rfind with position 0 tests for a prefix without searching the rest of the text.
    EXPECT_EQ(history.Out.rfind("番号\t来談日\t体重\t身長\tBMI", 0), 0u) << history.Out;

    const test::TProcessRun exported = Run({"clients", "export", "見本 花子", "2", "-o", FTemp / "out.mls"});
    ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
    // Byte for byte, so line ends and field order have to survive the way through the register as
    // well.
    EXPECT_EQ(ReadFileBytes(FTemp / "out.mls"), ReadFileBytes(Sample("sample_woman40.mls")));
    EXPECT_EQ(Run({"diagnose", FTemp / "out.mls"}).ExitCode, 0) << "the program reads what it wrote";
}

TEST_F(ClientsCommandTest, AClinicServerGivesTheSameListAsTheLocalFile)
{
    // Static, so the server object is built when this test first runs and lives until the process
    // ends, not until the test does.
    static test::TPgServer server;
    if (!server.Running())
        GTEST_SKIP() << "PostgreSQL のサーバーを起動できません: " << server.Reason();
    const std::string uri = server.Uri("postgres");
    // The empty list leaves the import on the local register; the other adds --database with the
    // server's URI. Both get the same files in the same order, which the comparison of the whole
    // list text relies on.
    for (const std::vector<std::string> &where : {std::vector<std::string>{}, std::vector<std::string>{"--database", uri}}) {
        std::vector<std::string> import = {"clients"};
        import.insert(import.end(), where.begin(), where.end());
        import.insert(import.end(), {"import", Sample("sample_woman40.mls"), Sample("sample_man65.mls")});
        ASSERT_EQ(Run(import).ExitCode, 0);
    }
    const test::TProcessRun local = Run({"clients", "list"});
    const test::TProcessRun clinic = Run({"clients", "--database", uri, "list"});
    ASSERT_EQ(clinic.ExitCode, 0) << clinic.Err;
    EXPECT_EQ(clinic.Out, local.Out);
    EXPECT_EQ(SplitLines(clinic.Out).size(), 2u);
    const test::TProcessRun history = Run({"clients", "--database", uri, "history", "見本 花子", "--json"});
    ASSERT_EQ(history.ExitCode, 0) << history.Err;
    // The history read back from the server must give the first visit the same target energy as
    // the local register does.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(history.Out))
                  .object()[QStringLiteral("visits")]
                  .toArray()[0]
                  .toObject()[QStringLiteral("targetEnergy")],
              Json({"clients", "history", "見本 花子", "--json"})[QStringLiteral("visits")]
                  .toArray()[0]
                  .toObject()[QStringLiteral("targetEnergy")]);
}

TEST_F(ClientsCommandTest, WhatCannotBeRunIsRefusedWithAMessage)
{
    // The byte 0xFF occurs in no valid UTF-8 text. The file serves two cases: as a record to
    // import and as a register to open.
    test::WriteBytes(FTemp / "bad.mls", "not a save file at all\xFF");
    // why labels the case in a failure; says is a part of the message expected on stderr, not the
    // whole of it.
    struct Case { const char *why; std::vector<std::string> args; int exit; const char *says; };
    const Case cases[] = {
        {"no action", {"clients"}, 1, "list、import"},
        {"an unknown action", {"clients", "drop"}, 1, "不明な操作"},
        {"export without -o", {"clients", "export", "1", "1"}, 1, "-o"},
        {"a client not in the register", {"clients", "history", "誰か"}, 1, "登録されていません"},
        {"a file that is no save file", {"clients", "import", FTemp / "bad.mls"}, 1, "bad.mls"},
        {"a server URI with a password", {"clients", "--database", "postgresql://u:pw@h/db", "list"}, 1, "パスワード"},
        {"a file given as the register that is no database", {"clients", "--database", FTemp / "bad.mls", "list"}, 1,
         "壊れている"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const test::TProcessRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, c.exit);
        EXPECT_NE(run.Err.find(c.says), std::string::npos) << run.Err;
    }
    // The cases all ran on this one data folder, so a single list answers for them together. An
    // empty register prints nothing, not even a header.
    EXPECT_EQ(Run({"clients", "list"}).Out, "") << "nothing was stored on the way";
}

} // namespace
} // namespace mirume
