// clients/tests/register_test.cpp — the register's contract, run against both engines: SQLite
// in a private data folder and a PostgreSQL server this program starts itself.

// own
#include "clients/clientregister.h"
#include "clients/registerimport.h"
#include "testsupport/pgserver.h"
#include "testsupport/tempfolder.h"

// lower layers
#include "core/cp932.h"
#include "core/fileutils.h"
#include "interview/nutritiontargets.h"
#include "model/masterfiles.h"
#include "model/settings.h"

// Qt
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// std
#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirume {
namespace {

const std::string Resources = SHIPPED_RESOURCES_DIR;

// Qt SQL loads its drivers as plugins, which needs an application object.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "register_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// The masters every reading of a save file is made against, read once.
struct TMasters
{
    TSettings Settings;
    TYearsOldServList YearsOldServs;
    TNutritionTargets Targets;
    TMasters()
    {
        LoadYearsOldServ(Resources + "/defaults/YearsOldServ.txt", YearsOldServs);
        LoadNutritionTargets(Resources + "/NutsMaster.txt", Targets);
    }
    TVisitContext Context() const { return {Settings, YearsOldServs, Targets}; }
};
const TMasters &Masters()
{
    static const TMasters masters;
    return masters;
}

std::string Sample(const std::string &name) { return ReadFileBytes(Resources + "/samples/" + name); }

// The sample with another name and birthday (the same menu), as another person's file.
std::string SampleAs(const std::string &name, const std::string &person, const std::string &birthday)
{
    std::string bytes = Sample("sample_woman40.mls");
    const std::string oldName = ToCp932("見本 花子");
    bytes.replace(bytes.find(oldName), oldName.size(), ToCp932(person));
    const std::string oldDay = "1985/06/15";
    bytes.replace(bytes.find(oldDay), oldDay.size(), birthday);
    (void)name;
    return bytes;
}

// One PostgreSQL server for the whole run; each test gets a database of its own.
test::TPgServer &PgServer()
{
    static test::TPgServer server;
    return server;
}

class TEngine
{
public:
    virtual ~TEngine() = default;
    virtual TRegisterOptions Options(const std::string &user) = 0;
    // Statements the register would never run, to shape a database as an older or foreign
    // program left it.
    virtual void Raw(const std::string &sql) = 0;
};

class TSqliteEngine : public TEngine
{
public:
    TRegisterOptions Options(const std::string &user) override { return {"", FFolder.Path(), user}; }
    void Raw(const std::string &sql) override
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(QString::fromStdString(FFolder / ClientsFileName));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QString::fromStdString(sql))) << sql;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    test::TTempFolder FFolder;
};

class TPostgresEngine : public TEngine
{
public:
    TPostgresEngine()
    {
        static int counter = 0;
        FDatabase = "register_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        RawOn("postgres", "CREATE DATABASE " + FDatabase);
    }
    TRegisterOptions Options(const std::string &user) override { return {PgServer().Uri(FDatabase), "", user}; }
    void Raw(const std::string &sql) override { RawOn(FDatabase, sql); }

private:
    static void RawOn(const std::string &database, const std::string &sql)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("raw"));
            db.setHostName(QString::fromStdString(PgServer().SocketFolder()));
            db.setUserName(QStringLiteral("postgres"));
            db.setDatabaseName(QString::fromStdString(database));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QString::fromStdString(sql))) << sql;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    std::string FDatabase;
};

class RegisterContract : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        if (GetParam() == "PostgreSQL") {
            if (!PgServer().Running())
                GTEST_SKIP() << "PostgreSQL のサーバーを起動できません: " << PgServer().Reason();
            FEngine = std::make_unique<TPostgresEngine>();
        } else {
            FEngine = std::make_unique<TSqliteEngine>();
        }
    }
    std::unique_ptr<TClientRegister> Open(const std::string &user = "A")
    {
        return std::make_unique<TClientRegister>(FEngine->Options(user));
    }
    TVisit VisitOf(const TClient &client, const std::string &record, double date)
    {
        TVisit v;
        v.ClientId = client.Id;
        v.Date = date;
        v.Record = record;
        v.Figures = ReadVisit(record, Masters().Context(), "test").Figures;
        return v;
    }
    std::unique_ptr<TEngine> FEngine;
};

TEST_P(RegisterContract, ANewRegisterHasTheCurrentSchemaAndOlderOnesAreMigratedKeepingTheirRows)
{
    TClient client;
    {
        const auto reg = Open();
        EXPECT_EQ(reg->SchemaVersion(), TClientRegister::CurrentSchemaVersion());
        client.Name = "見本 花子";
        reg->AddClient(client);
    }
    // As the first version left it: no index yet.
    FEngine->Raw("DROP INDEX visits_by_client");
    FEngine->Raw("UPDATE register_info SET value = '1' WHERE name = 'schema'");
    {
        const auto reg = Open();
        EXPECT_EQ(reg->SchemaVersion(), 2);
        ASSERT_EQ(reg->Clients().size(), 1u);
        EXPECT_EQ(reg->Clients()[0].Name, "見本 花子");
    }
    FEngine->Raw("UPDATE register_info SET value = '99' WHERE name = 'schema'");
    try {
        Open();
        FAIL() << "a register of a newer program opened";
    } catch (const Exception &e) {
        EXPECT_NE(e.Message().find("新しい版のミルメ"), std::string::npos) << e.Message();
    }
}

TEST_P(RegisterContract, ClientsAndVisitsComeBackAsStoredWhateverTheirTexts)
{
    const auto reg = Open();
    struct Case { const char *why, *name, *reading, *note; };
    const Case cases[] = {
        {"a name that would end a statement built by pasting", "'); DROP TABLE clients; --", "ﾄﾞﾛｯﾌﾟ", "x'; --"},
        {"quotes and a backslash", "O'Brien \"ケン\" \\", "", "行1\n行2"},
        {"Japanese text beyond the basic plane", "𠮷野 家子", "よしの", "メモ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TClient client;
        client.Name = c.name;
        client.Reading = c.reading;
        client.Note = c.note;
        client.Birthday = EncodeDate(1980, 2, 29);
        client.Sex = 2;
        reg->AddClient(client);
        const std::optional<TClient> back = reg->FindClient(client.Id);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Name, c.name);
        EXPECT_EQ(back->Reading, c.reading);
        EXPECT_EQ(back->Note, c.note);
        EXPECT_EQ(back->Birthday, client.Birthday);
        EXPECT_EQ(back->Sex, 2);
        EXPECT_EQ(back->Version, 1);
    }
    EXPECT_EQ(reg->Clients().size(), std::size(cases));

    // A visit keeps the save file byte for byte, CP932 and CR LF included.
    const TClient first = reg->Clients()[0];
    const std::string record = Sample("sample_man65.mls");
    TVisit visit = VisitOf(first, record, EncodeDate(2026, 4, 1));
    reg->AddVisit(visit);
    const std::optional<TVisit> stored = reg->FindVisit(visit.Id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Record, record);
    EXPECT_EQ(stored->Figures, visit.Figures);
    EXPECT_EQ(stored->Date, EncodeDate(2026, 4, 1));
    const std::vector<TVisit> listed = reg->Visits(first.Id);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].Record.empty()) << "a list reads no records";
    EXPECT_EQ(reg->FindClient(first.Id)->VisitCount, 1);

    // Deleting a client takes its visits with it.
    reg->DeleteClient(*reg->FindClient(first.Id));
    EXPECT_FALSE(reg->FindClient(first.Id));
    EXPECT_EQ(reg->VisitCount(), 0);
}

TEST_P(RegisterContract, SavingOverARowAnotherCounsellorChangedIsRefusedNamingThem)
{
    const auto a = Open("佐藤");
    const auto b = Open("鈴木");
    TClient client;
    client.Name = "見本 花子";
    a->AddClient(client);
    TVisit visit = VisitOf(client, Sample("sample_woman40.mls"), EncodeDate(2026, 5, 1));
    a->AddVisit(visit);

    TVisit readByA = *a->FindVisit(visit.Id);
    TVisit readByB = *b->FindVisit(visit.Id);
    readByA.Date = EncodeDate(2026, 5, 2);
    a->UpdateVisit(readByA);
    readByB.Date = EncodeDate(2026, 5, 3);
    try {
        b->UpdateVisit(readByB);
        FAIL() << "the second save went through";
    } catch (const EVersionConflict &e) {
        EXPECT_EQ(e.NewerBy(), "佐藤");
        EXPECT_FALSE(e.Deleted());
        EXPECT_NE(e.Message().find("佐藤"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(b->FindVisit(visit.Id)->Date, EncodeDate(2026, 5, 2)) << "nothing overwritten";
    // What the refusal offers: the same record as a new visit.
    TVisit asNew = readByB;
    b->AddVisit(asNew);
    EXPECT_EQ(b->Visits(client.Id).size(), 2u);

    // The client row the same way; and a row deleted meanwhile says so.
    TClient clientByB = *b->FindClient(client.Id);
    TClient clientByA = *a->FindClient(client.Id);
    clientByA.Note = "A のメモ";
    a->UpdateClient(clientByA);
    clientByB.Note = "B のメモ";
    EXPECT_THROW(b->UpdateClient(clientByB), EVersionConflict);
    EXPECT_THROW(b->DeleteClient(clientByB), EVersionConflict);
    EXPECT_EQ(b->Visits(client.Id).size(), 2u) << "a refused delete keeps the visits";
    TVisit gone = *a->FindVisit(asNew.Id);
    a->DeleteVisit(gone);
    try {
        b->UpdateVisit(asNew);
        FAIL() << "saved over a deleted visit";
    } catch (const EVersionConflict &e) {
        EXPECT_TRUE(e.Deleted());
    }
}

TEST_P(RegisterContract, ImportFindsEachFilesClientAndStoresAllOrNothing)
{
    test::TTempFolder files;
    test::WriteBytes(files / "a1.mls", Sample("sample_woman40.mls"));
    test::WriteBytes(files / "a2.mls", Sample("sample_woman40.mls"));
    test::WriteBytes(files / "b.mls", SampleAs("b", "新規　太郎", "1970/01/02"));
    test::WriteBytes(files / "c.mls", SampleAs("c", "新規 太郎", "1970/01/02"));
    test::WriteBytes(files / "broken.mls", "\x82\xA0\xFF\xFF no save file");
    test::WriteBytes(files / "notes.txt", "not listed");
    const auto reg = Open();
    TClient known;
    known.Name = "見本　花子";   // a full-width blank: still the same person
    known.Birthday = EncodeDate(1985, 6, 15);
    reg->AddClient(known);

    const std::vector<std::string> list = ImportFiles({files.Path()});
    ASSERT_EQ(list.size(), 5u) << "only the .mls files of the folder";
    std::optional<TImportPlan> plan = PlanImport(list, Masters().Context(), reg->Clients());
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->Failures.size(), 1u);
    EXPECT_EQ(plan->Failures[0].Path, files / "broken.mls");
    ASSERT_EQ(plan->Items.size(), 4u);

    // A cancel half way through the store leaves nothing.
    int calls = 0;
    EXPECT_FALSE(CommitImport(*reg, *plan, [&](int, int) { return ++calls < 3; }));
    EXPECT_EQ(reg->VisitCount(), 0);
    EXPECT_EQ(reg->Clients().size(), 1u);

    plan->Items[1].Date = EncodeDate(2026, 6, 30);   // the date the user typed over the file's
    const std::optional<TImportResult> result = CommitImport(*reg, *plan);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Visits, 4);
    EXPECT_EQ(result->NewClients, 1) << "the two files of 新規 太郎 share one new client";
    const std::vector<TClient> clients = reg->Clients();
    ASSERT_EQ(clients.size(), 2u);
    for (const TClient &c : clients)
        EXPECT_EQ(c.VisitCount, 2) << c.Name;
    const std::vector<TVisit> visits = reg->Visits(known.Id, true);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].Date, EncodeDate(2026, 6, 30)) << "by date: the typed one is the earlier";
    EXPECT_EQ(visits[1].Record, Sample("sample_woman40.mls"));
}

TEST_P(RegisterContract, ASaveFileImportedAgainForTheSameDayIsListedNotStoredTwice)
{
    test::TTempFolder files;
    test::WriteBytes(files / "a.mls", Sample("sample_woman40.mls"));
    test::WriteBytes(files / "copy.mls", Sample("sample_woman40.mls"));
    test::WriteBytes(files / "other.mls", SampleAs("b", "新規 太郎", "1970/01/02"));
    const auto reg = Open();
    const auto import = [&](const std::vector<std::string> &names, std::optional<double> typedDate = {}) {
        std::vector<std::string> list;
        for (const std::string &name : names)
            list.push_back(files / name);
        std::optional<TImportPlan> plan = PlanImport(list, Masters().Context(), reg->Clients());
        if (typedDate)
            for (TImportItem &item : plan->Items)
                item.Date = *typedDate;
        return *CommitImport(*reg, *plan);
    };
    EXPECT_EQ(import({"a.mls"}).Visits, 1);

    // The same file again, and a copy of it, on the day of the visit stored: listed, not stored;
    // the other file of the same import is stored.
    const TImportResult again = import({"a.mls", "copy.mls", "other.mls"});
    EXPECT_EQ(again.Visits, 1);
    EXPECT_EQ(again.NewClients, 1);
    ASSERT_EQ(again.AlreadyStored.size(), 2u);
    EXPECT_EQ(again.AlreadyStored[1].Path, files / "copy.mls");
    EXPECT_NE(again.AlreadyStored[1].Message.find("「copy.mls」は"), std::string::npos) << again.AlreadyStored[1].Message;
    EXPECT_NE(again.AlreadyStored[1].Message.find("取り込み済み"), std::string::npos);
    // Twice in one import for a new client: stored once.
    EXPECT_EQ(import({"other.mls", "other.mls"}, EncodeDate(2026, 7, 1)).Visits, 1);
    // The same record on another day is another visit.
    EXPECT_EQ(import({"a.mls"}, EncodeDate(2026, 6, 30)).Visits, 1);
    EXPECT_EQ(reg->VisitCount(), 4);
}

TEST_P(RegisterContract, ABackupIsARegisterWithEveryRow)
{
    const auto reg = Open();
    TClient client;
    client.Name = "見本 花子";
    reg->AddClient(client);
    TVisit visit = VisitOf(client, Sample("sample_pregnant.mls"), EncodeDate(2026, 1, 5));
    reg->AddVisit(visit);
    test::TTempFolder out;
    reg->Backup(out / "backup.sqlite");
    TClientRegister copy({out / "backup.sqlite", "", "B"});
    ASSERT_EQ(copy.Clients().size(), 1u);
    EXPECT_EQ(copy.Clients()[0].Name, "見本 花子");
    const std::optional<TVisit> back = copy.FindVisit(visit.Id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Record, visit.Record);
    EXPECT_EQ(back->Figures, visit.Figures);
    EXPECT_EQ(back->Version, 1);

    // A place it cannot write: the message names the file the user gave, not the one staged beside it.
    test::WriteBytes(out / "file", "not a folder");
    const std::string inside = JoinPath(out / "file", "backup.sqlite");
    try {
        reg->Backup(inside);
        ADD_FAILURE() << "a backup inside a file";
    } catch (const Exception &e) {
        EXPECT_NE(e.Message().find(inside + " を"), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().find(".part"), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().find("相談者の記録のフォルダ"), std::string::npos) << e.Message();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterContract, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

// ---- what only the local file has -------------------------------------------------------

TEST(RegisterFile, BadFilesAndLocationsGiveAMessageAndStayAsTheyWere)
{
    EnsureApplication();
    test::TTempFolder folder;
    test::WriteBytes(folder / ClientsFileName, "this is not a database, just text long enough to be read");
    struct Case { const char *why; TRegisterOptions options; const char *says; };
    const Case cases[] = {
        {"a damaged file", {"", folder.Path(), ""}, "壊れている"},
        {"a folder that is not there", {"", folder / "missing", ""}, "ありません"},
        {"a password in the URI", {"postgresql://me:secret@localhost/clinic", "", ""}, "パスワード"},
        {"a password as a parameter", {"postgresql:///clinic?password=x", "", ""}, "パスワード"},
        {"a port that is no number", {"postgresql://host:54x/clinic", "", ""}, "ポート"},
        {"a parameter libpq would not know", {"postgresql:///clinic?colour=red", "", ""}, "colour"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        try {
            TClientRegister reg(c.options);
            ADD_FAILURE() << "opened";
        } catch (const Exception &e) {
            EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.Message();
        }
    }
    EXPECT_EQ(test::ReadBytes(folder / ClientsFileName), "this is not a database, just text long enough to be read");
}

TEST(RegisterFile, ARegisterLockedByAnotherProgramSaysSoAndIsLeftAsItWas)
{
    EnsureApplication();
    test::TTempFolder folder;
    {
        TClientRegister reg({"", folder.Path(), ""});
        TClient client;
        client.Name = "見本 花子";
        reg.AddClient(client);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
        db.setDatabaseName(QString::fromStdString(folder / ClientsFileName));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // The register waits its busy time, then gives up with a message instead of hanging.
        try {
            TClientRegister reg({"", folder.Path(), ""});
            ADD_FAILURE() << "opened a locked register";
        } catch (const Exception &e) {
            EXPECT_NE(e.Message().find("使用中"), std::string::npos) << e.Message();
        }
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lock"));
    EXPECT_EQ(TClientRegister({"", folder.Path(), ""}).Clients().size(), 1u);
}

TEST(RegisterFile, TheFileTakesTheDataFoldersPermissions)
{
    EnsureApplication();
    test::TTempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0750), 0);
    { TClientRegister reg({"", folder.Path(), ""}); }
    struct stat st{};
    ASSERT_EQ(::stat((folder / ClientsFileName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(RegisterLocation, UrisBecomeLibpqKeywords)
{
    struct Case { const char *why, *uri; std::map<std::string, std::string> expected; };
    const Case cases[] = {
        {"host, port, database and user", "postgresql://kim@db.clinic:5433/mirume",
         {{"host", "db.clinic"}, {"port", "5433"}, {"dbname", "mirume"}, {"user", "kim"}}},
        {"a socket folder as host", "postgresql:///mirume?host=/run/postgresql",
         {{"host", "/run/postgresql"}, {"dbname", "mirume"}}},
        {"an encoded socket folder", "postgres://%2Fvar%2Frun/x", {{"host", "/var/run"}, {"dbname", "x"}}},
        {"a service file entry", "postgresql://?service=clinic", {{"service", "clinic"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TRegisterLocation location = ParseRegisterLocation({c.uri, "", ""});
        EXPECT_TRUE(location.Server);
        EXPECT_EQ(location.Parameters, c.expected);
    }
    EXPECT_EQ(ParseRegisterLocation({"", "/data", ""}).File, std::string("/data/") + ClientsFileName);
}

// A save killed at any moment leaves only whole visits: each one's figures are those of its
// own record. The run here is short; MIRUME_IMPORT_KILLS sets how many kills (100 for the
// long form, clients/tests/kill_import.sh).
TEST(RegisterFile, AnImportKilledAtAnyMomentLeavesOnlyCompleteVisits)
{
    EnsureApplication();
    const char *env = std::getenv("MIRUME_IMPORT_KILLS");
    const int kills = env ? std::atoi(env) : 8;
    test::TTempFolder files;
    for (int i = 0; i < 12; ++i) {
        const std::string person = std::to_string(i % 4);
        std::string name = "利用者 ", birthday = "1970/01/0", file = "v";
        // Each file its own weight: identical files of one day would be one visit.
        std::string bytes = SampleAs("v", name.append(person), birthday.append(std::to_string(1 + i % 4)));
        bytes.replace(bytes.find("Weight=50"), 9, "Weight=" + std::to_string(50 + i));
        test::WriteBytes(files / file.append(std::to_string(i)).append(".mls"), bytes);
    }
    const std::vector<std::string> list = ImportFiles({files.Path()});
    std::mt19937 random(27);
    int interrupted = 0;
    for (int k = 0; k < kills; ++k) {
        const test::TTempFolder data;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Reading the files is over before the store starts: the kill is aimed at the store.
            try {
                TClientRegister reg({"", data.Path(), "kill"});
                const std::optional<TImportPlan> plan = PlanImport(list, Masters().Context(), reg.Clients());
                (void)!::write(ready[1], "x", 1);
                CommitImport(reg, *plan);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char signal = 0;
        (void)!::read(ready[0], &signal, 1);
        ::close(ready[0]);
        ::usleep(std::uniform_int_distribution<int>(0, 6000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        interrupted += WIFSIGNALED(status) ? 1 : 0;
        TClientRegister reg({"", data.Path(), "check"});
        int visits = 0;
        for (const TClient &c : reg.Clients())
            for (const TVisit &v : reg.Visits(c.Id, true)) {
                ++visits;
                EXPECT_EQ(v.Figures, ReadVisit(v.Record, Masters().Context(), "check").Figures);
            }
        EXPECT_TRUE(visits == 0 || visits == 12) << "an import is whole or absent: " << visits;
        EXPECT_EQ(visits, reg.VisitCount());
    }
    RecordProperty("interrupted", interrupted);
}

} // namespace
} // namespace mirume
