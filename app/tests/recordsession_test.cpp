// The one start-up that the windows and the command line share, and the rules of the record
// session that both rely on.

// own
#include "app/recordsession.h"
#include "testsupport/tempfolder.h"

// lower layers
#include "core/exceptions.h"
#include "core/datenum.h"
#include "core/fileutils.h"

// std
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace mirume {
namespace {

// The fixture masters in a private folder, so a case may break one of them.
class TMasterFolder : public test::TTempFolder
{
public:
    TMasterFolder() { std::filesystem::copy(std::string(TEST_DATA_DIR) + "/masters", Path()); }
};

TEST(RecordSessionLoad, EachStepThatFailsIsNotedAndTheNextOnesStillRun)
{
    struct Case
    {
        const char *why;
        const char *brokenFile;      // replaced by bytes no master or settings file can hold
        const char *errorNames;      // a part of the one error expected, or null for none
        const char *problem;         // the master that cannot be used, or null for none
        std::size_t cooks;           // the dish master as loaded
        bool interview;
    };
    const Case cases[] = {
        {"every file readable", nullptr, nullptr, nullptr, 4, true},
        {"a settings file that is not CP932: defaults, the rest as usual", "mirume.ini", "mirume.ini", nullptr, 4, true},
        {"a broken SV master: named as the master's problem, the others loaded", "YearsOldServ.txt", nullptr,
         "YearsOldServ.txt", 4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TMasterFolder folder;
        if (c.brokenFile)
            WriteFileAtomic(folder / c.brokenFile, "[Setting]\r\nCalcMethod=\xFF\xFF\r\n");
        TRecordSession session;
        TStartupNotes notes;
        session.Load(folder.Path(), folder.Path(), notes);
        EXPECT_TRUE(notes.Warnings.empty());
        if (c.errorNames) {
            ASSERT_FALSE(notes.Errors.empty());
            EXPECT_NE(notes.Errors.front().find(c.errorNames), std::string::npos) << notes.Errors.front();
        } else {
            EXPECT_TRUE(notes.Errors.empty()) << notes.Errors.front();
        }
        ASSERT_EQ(session.Masters().Problems().size(), c.problem ? 1u : 0u);
        if (c.problem) {
            EXPECT_EQ(session.Masters().Problems().front().FFileName, c.problem);
        }
        EXPECT_EQ(session.Masters().Cooks().size(), c.cooks);
        EXPECT_EQ(session.Interview() != nullptr, c.interview);
        EXPECT_EQ(session.DataFolder(), folder.Path());
        EXPECT_FALSE(session.Modified()) << "a record just made needs no saving";
    }
}

TEST(RecordSessionStart, ANewDataFolderIsFilledAndEverythingLoads)
{
    test::TTempFolder dir;
    const std::string data = dir / "data";
    TStartupNotes notes;
    const std::unique_ptr<TRecordSession> session = TRecordSession::Start(data, notes);
    EXPECT_TRUE(notes.Errors.empty()) << notes.Errors.front();
    EXPECT_TRUE(std::filesystem::exists(data + "/CookMaster.txt"));
    EXPECT_FALSE(session->Masters().Cooks().empty());
    EXPECT_FALSE(session->Masters().NutritionTargets().Items.empty());
    ASSERT_NE(session->Interview(), nullptr);
    EXPECT_TRUE(session->Interview()->StartupMessage().empty());
}

TEST(RecordSessionOpen, TheCommandLineRefusesWhatTheWindowsWouldShowAsAnError)
{
    test::TTempFolder dir;
    const std::string data = dir / "data";
    {
        TStartupNotes notes;
        const auto session = TRecordSession::Start(data, notes);
        session->Interview()->SetName("山田");   // a person, so the missing birthday is what stops it
        session->SaveWork(dir / "new.mls");
        session->Interview()->SetBirthday(EncodeDate(1980, 4, 1));
        session->SaveWork(dir / "born.mls");
    }
    std::ostringstream warnings;
    {
        const auto session = TRecordSession::Open(dir / "born.mls", data, warnings);
        EXPECT_EQ(session->Interview()->Name(), "山田");
        // It keeps no copy of the record to compare with, so it never claims the record is saved.
        EXPECT_TRUE(session->Modified());
    }
    EXPECT_EQ(warnings.str(), "");
    try {
        TRecordSession::Open(dir / "new.mls", data, warnings);
        ADD_FAILURE() << "a record without a birthday was reported on";
    } catch (const Exception &e) {
        EXPECT_NE(e.Message().find("生年月日がないため"), std::string::npos) << e.Message();
    }

    // A report made over the defaults of a broken settings file would look right and be wrong.
    WriteFileAtomic(data + "/mirume.ini", "[Setting]\r\nCalcMethod=\xFF\xFF\r\n");
    try {
        TRecordSession::Open(dir / "born.mls", data, warnings);
        ADD_FAILURE() << "a broken settings file was accepted";
    } catch (const Exception &e) {
        EXPECT_NE(e.Message().find("mirume.ini"), std::string::npos) << e.Message();
    }
}

TEST(RecordSessionRules, AnInterviewThatCannotCalculateKeepsItsGridWhenTheSettingsChange)
{
    // A target table that is sound on its own (every age band computes when it is read) but
    // divides by zero once protein comes from the energy by the settings' ratio instead of
    // from the table: the interview cannot calculate at all.
    TMasterFolder folder;
    std::string table = "1\t0\t1800\t1800\r\n2\t0\t50\t50\r\n3\t0\t=1/(($NUT2-$NUT1/100*6.25)*($NUT2-$NUT1/120*6.25)*"
                        "($NUT2-$NUT1/150*6.25)*($NUT2-$NUT1/180*6.25))\t0\r\n";
    for (int n = 4; n <= 14; ++n)
        table += std::to_string(n) + "\t0\t0\t0\r\n";
    WriteFileAtomic(folder / "NutsMaster.txt", table);
    WriteFileAtomic(folder / "mirume.ini", "[Setting]\r\nProteinCalcMethod=1\r\n");
    TRecordSession session;
    TStartupNotes notes;
    session.Load(folder.Path(), folder.Path(), notes);
    EXPECT_TRUE(session.Masters().Problems().empty());
    ASSERT_EQ(notes.Errors.size(), 1u);
    EXPECT_NE(notes.Errors[0].find("目標成分値算出の数式が正しくありません。"), std::string::npos) << notes.Errors[0];
    EXPECT_THROW(session.Interview()->SetBirthday(EncodeDate(1980, 4, 1)), Exception);
    session.Interview()->SetTargetText(1, "1800");
    EXPECT_NO_THROW(session.ApplySettings());
    EXPECT_EQ(session.Interview()->TargetText(1), "1800");
}

TEST(RecordSessionRules, ABirthdayAfterTodayHasNoTargetsToReportAgainst)
{
    TMasterFolder folder;
    TRecordSession session;
    TStartupNotes notes;
    session.Load(folder.Path(), folder.Path(), notes);
    EXPECT_NO_THROW(session.CheckTargetsComputable()) << "no birthday yet: nothing to refuse in the windows";
    session.Interview()->SetBirthday(DateOf(NowDateTime()) + 1);
    try {
        session.CheckTargetsComputable();
        ADD_FAILURE() << "a birthday after today was accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "問診の生年月日が今日より後の日付のため、目標量を計算できません。");
    }
}

} // namespace
} // namespace mirume
