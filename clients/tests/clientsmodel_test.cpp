// clients/tests/clientsmodel_test.cpp — the 相談者 window's rules on a real SQLite register:
// the search, the delete question, records stored as visits and over the visit they came
// from, and the trend series made of the visits.

// own
#include "clients/clientsmodel.h"
#include "clients/trend.h"
#include "testsupport/tempfolder.h"

// lower layers
#include "core/fileutils.h"
#include "interview/nutritiontargets.h"
#include "model/masterfiles.h"
#include "model/settings.h"

// Qt
#include <QCoreApplication>

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

const std::string Resources = SHIPPED_RESOURCES_DIR;

class ClientsModelTest : public ::testing::Test
{
protected:
    ClientsModelTest()
    {
        static int argc = 1;
        static char name[] = "clientsmodel_test";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);   // Qt SQL's drivers are plugins
        LoadYearsOldServ(Resources + "/defaults/YearsOldServ.txt", FYearsOldServs);
        LoadNutritionTargets(Resources + "/NutsMaster.txt", FTargets);
        FRegister = std::make_unique<TClientRegister>(TRegisterOptions{"", FFolder.Path(), "A"});
        FModel = std::make_unique<TClientsModel>(*FRegister, TVisitContext{FSettings, FYearsOldServs, FTargets});
    }
    TClient Client(const std::string &name, const std::string &reading)
    {
        TClient c;
        c.Name = name;
        c.Reading = reading;
        c.Birthday = EncodeDate(1985, 6, 15);
        return c;
    }
    std::string Sample(const std::string &name) { return ReadFileBytes(Resources + "/samples/" + name); }

    test::TTempFolder FFolder;
    TSettings FSettings;
    TYearsOldServList FYearsOldServs;
    TNutritionTargets FTargets;
    std::unique_ptr<TClientRegister> FRegister;
    std::unique_ptr<TClientsModel> FModel;
};

TEST_F(ClientsModelTest, TheSearchFindsNamesAndReadingsWhateverKanaOrWidthIsTyped)
{
    FModel->AddClient(Client("山田 花子", "やまだ はなこ"));
    FModel->AddClient(Client("鈴木 一郎", "ｽｽﾞｷ ｲﾁﾛｳ"));
    FModel->AddClient(Client("Smith Anna", ""));
    struct Case { const char *why, *typed; std::vector<std::string> found; };
    const Case cases[] = {
        {"nothing typed shows everyone", "", {"Smith Anna", "鈴木 一郎", "山田 花子"}},
        {"katakana finds a hiragana reading", "ヤマダ", {"山田 花子"}},
        {"hiragana finds a half-width reading", "すずき", {"鈴木 一郎"}},
        {"a part of the name", "一郎", {"鈴木 一郎"}},
        {"full-width letters, any case", "ｓｍｉｔｈ", {"Smith Anna"}},
        {"two terms must both occur", "やまだ 太郎", {}},
        {"a voiced kana is no plain one", "すすき", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        FModel->Search(c.typed);
        std::vector<std::string> names;
        for (const TClient &client : FModel->Shown())
            names.push_back(client.Name);
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = c.found;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(FModel->CurrentIndex() >= 0, !c.found.empty()) << "the first one found is selected";
    }
}

TEST_F(ClientsModelTest, ARecordIsStoredAsAVisitAndOverTheVisitItCameFromUntilSomeoneElseSaves)
{
    FModel->AddClient(Client("見本 花子", "みほん"));
    const TRowId id = FModel->Current()->Id;
    EXPECT_EQ(FModel->ProposedClient({"見本　花子", EncodeDate(1985, 6, 15), 2}), id);
    EXPECT_FALSE(FModel->ProposedClient({"見本 花子", EncodeDate(1985, 6, 16), 2})) << "another birthday";

    const TVisitOrigin first = FModel->StoreNewVisit(id, EncodeDate(2026, 4, 1), Sample("sample_woman40.mls"));
    EXPECT_EQ(first.Caption, "見本 花子 2026/04/01");
    ASSERT_EQ(FModel->Visits().size(), 1u);
    EXPECT_EQ(FModel->Current()->VisitCount, 1);
    EXPECT_EQ(FModel->DeleteQuestion(), "相談者「見本 花子」と来談 1 件を削除しますか？元に戻すことはできません。");

    // Opened, changed and saved back: the same visit, its figures those of the new record.
    const TVisitOrigin opened = FModel->OpenVisit(0);
    EXPECT_EQ(opened.Record, Sample("sample_woman40.mls"));
    const TVisitOrigin saved = FModel->StoreOverVisit(opened, Sample("sample_man65.mls"));
    ASSERT_EQ(FModel->Visits().size(), 1u);
    EXPECT_EQ(FModel->Visits()[0].Figures,
              ReadVisit(Sample("sample_man65.mls"), FModel->Context(), "x").Figures);

    // Someone else saves over it meanwhile: the next save over it is refused, naming them.
    TClientRegister other({"", FFolder.Path(), "B さん"});
    TVisit theirs = *other.FindVisit(saved.VisitId);
    other.UpdateVisit(theirs);
    try {
        FModel->StoreOverVisit(saved, Sample("sample_pregnant.mls"));
        FAIL() << "saved over a newer visit";
    } catch (const EVersionConflict &e) {
        EXPECT_NE(e.Message().find("B さん"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(other.FindVisit(saved.VisitId)->Record, Sample("sample_man65.mls")) << "nothing overwritten";
    FModel->StoreNewVisit(saved.ClientId, saved.Date, Sample("sample_pregnant.mls"));
    EXPECT_EQ(FModel->Visits().size(), 2u);
}

TEST_F(ClientsModelTest, AnEditThatChangesNothingStoresNothing)
{
    FModel->AddClient(Client("見本 花子", "みほん"));
    const TRowId id = FModel->Current()->Id;
    FModel->StoreNewVisit(id, EncodeDate(2026, 4, 1), Sample("sample_woman40.mls"));
    const TClient client = *FModel->Current();
    const TVisit visit = FModel->Visits().at(0);
    // OK in the edit dialogs without a change, as another counsellor keeps the rows open.
    FModel->UpdateClient(client);
    FModel->ChangeVisitDate(0, visit.Date);
    TClientRegister other({"", FFolder.Path(), "B さん"});
    EXPECT_EQ(other.FindClient(id)->Version, client.Version);
    EXPECT_EQ(other.FindVisit(visit.Id)->Version, visit.Version);
    EXPECT_EQ(other.FindVisit(visit.Id)->ChangedBy, visit.ChangedBy);

    TClient renamed = client;
    renamed.Note = "減塩中";
    FModel->UpdateClient(renamed);
    FModel->ChangeVisitDate(0, EncodeDate(2026, 4, 2));
    EXPECT_EQ(other.FindClient(id)->Version, client.Version + 1);
    EXPECT_EQ(other.FindVisit(visit.Id)->Version, visit.Version + 1);
}

TEST_F(ClientsModelTest, TheTrendHasAPointPerVisitAndAGapWhereAFigureIsMissing)
{
    FModel->AddClient(Client("見本 花子", ""));
    const TRowId id = FModel->Current()->Id;
    std::string noHeight = Sample("sample_woman40.mls");
    noHeight.replace(noHeight.find("Height=160"), 10, "Height=");
    FModel->StoreNewVisit(id, EncodeDate(2026, 5, 1), noHeight);
    FModel->StoreNewVisit(id, EncodeDate(2026, 4, 1), Sample("sample_woman40.mls"));
    const TTrend trend = BuildTrend(FModel->Visits());
    EXPECT_EQ(trend.Dates, (std::vector<double>{EncodeDate(2026, 4, 1), EncodeDate(2026, 5, 1)})) << "by date";
    ASSERT_EQ(trend.Charts.size(), 8u) << "weight and BMI, energy, five groups, salt";
    const TVisitFigures f = FModel->Visits()[0].Figures;
    struct Case { std::size_t chart, series; std::optional<double> first, second; };
    const Case cases[] = {
        {0, 0, 50.0, 50.0},                  // weight stays
        {0, 1, f.Bmi, std::nullopt},         // no height, no BMI: a gap
        {1, 0, f.EatenEnergy, f.EatenEnergy},
        {1, 1, f.TargetEnergy, f.TargetEnergy},
        {2, 0, double(f.EatenServings[0]), double(f.EatenServings[0])},
        {6, 1, double(f.TargetServings[4]), double(f.TargetServings[4])},
        {7, 0, f.EatenNutrients[13], f.EatenNutrients[13]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(trend.Charts[c.chart].Title + " " + trend.Charts[c.chart].Series[c.series].Name);
        const std::vector<std::optional<double>> &values = trend.Charts[c.chart].Series[c.series].Values;
        ASSERT_EQ(values.size(), 2u);
        EXPECT_EQ(values[0], c.first);
        EXPECT_EQ(values[1], c.second);
    }
    EXPECT_EQ(trend.Charts[7].Title, "食塩相当量");
}

} // namespace
} // namespace mirume
