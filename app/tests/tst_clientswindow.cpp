// The 相談者 window with the main window, as a user works with them: a folder imported, a
// visit opened as the record, its changes saved back over that visit by the unsaved-changes
// question, a refusal when someone else saved it meanwhile, and 「相談者に保存」 proposing the
// client whose name and birthday match.

// own
#include "app/clientswindows.h"
#include "app/mainform.h"
#include "app/tests/mainwindowfixture.h"
#include "clients/forms/clientsform.h"
#include "clients/forms/importplanform.h"
#include "clients/forms/savevisitform.h"
#include "clients/forms/trendform.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/widgetinput.h"

// lower layers
#include "core/datenum.h"
#include "core/fileutils.h"
#include "interview/interviewmodel.h"
#include "ui/controls/messagedisplay.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// std
#include <memory>

using namespace mirume;

namespace {
const std::string FixtureFolder = std::string(TEST_DATA_DIR) + "/masters";
const QString Samples = QStringLiteral(SAMPLES_DIR);
} // namespace

class TstClientsWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FTemp;
    std::string FRegister;
    std::unique_ptr<TMainModel> FModel;
    test::TScriptedDialogs FDialogs;
    std::unique_ptr<TMainForm> FForm;
    QStringList FShown;

    TMainForm &Open()
    {
        FForm.reset();
        // A register of the test's own, never one in the fixture folder.
        FRegister = (FTemp.path() + QStringLiteral("/register.sqlite")).toStdString();
        QFile::remove(QString::fromStdString(FRegister));
        FDialogs = test::TScriptedDialogs();
        FForm = test::OpenMainWindow(FixtureFolder, FModel, FDialogs,
                                     [this](TRecordSession &session) { session.Settings().FClientsDatabase = FRegister; });
        return *FForm;
    }

    // The samples folder through 取り込み, its review dialog looked at and accepted as a user
    // would once it is up, the first file's date typed over.
    TClientsForm &ImportedSamples()
    {
        TClientsForm &list = *FForm->ClientsWindows().PrepareClients();
        list.show();
        FDialogs.ChooseFile(Samples);
        // Waits for the review itself: the files are read (with a progress window) before it.
        test::WhenModal<TImportPlanForm>([](TImportPlanForm &review) {
            QCOMPARE(review.grdFiles()->rowCount(), 3);
            review.grdFiles()->item(0, 4)->setText(QStringLiteral("2026/03/03"));
            review.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }, &list);
        QTest::mouseClick(list.Button(QStringLiteral("btnImport")), Qt::LeftButton);
        return list;
    }

private slots:
    void init()
    {
        FShown.clear();
        TMessageDisplay::SetHandler([this](QWidget *, TMessageDisplay::TKind, const QString &text) { FShown << text; });
    }
    void cleanup()
    {
        FForm.reset();
        TMessageDisplay::SetHandler({});
    }

    void AnOpenedVisitIsTheRecordAndItsChangesGoBackOverIt()
    {
        TMainForm &form = Open();
        TClientsForm &list = ImportedSamples();
        QCOMPARE(list.Model().ClientCount(), 3);
        int typed = 0;
        for (const TClient &c : list.Model().AllClients())
            for (const TVisit &v : list.Model().Register().Visits(c.Id))
                typed += v.Date == EncodeDate(2026, 3, 3) ? 1 : 0;
        QCOMPARE(typed, 1);
        list.edtSearch()->setText(QStringLiteral("はなこ　花子"));   // no reading stored: the name decides
        QCOMPARE(list.Model().Shown().size(), 0u);
        list.edtSearch()->setText(QStringLiteral("花子"));
        QCOMPARE(list.Model().Shown().size(), 1u);
        QVERIFY(list.Button(QStringLiteral("btnOpen"))->isEnabled());

        QTest::mouseClick(list.Button(QStringLiteral("btnOpen")), Qt::LeftButton);
        QVERIFY2(form.windowTitle().startsWith(QStringLiteral("見本 花子 ")), qPrintable(form.windowTitle()));
        QVERIFY(form.ClientsWindows().RecordFromVisit());
        const TVisit before = list.Model().Visits().at(0);

        // Changed, then set aside: 保存 goes to the visit, as it would go to the file.
        FModel->Interview()->SetWeightText("48.5");
        QVERIFY(FModel->Session().Modified());
        FDialogs.Answer(TDialogs::TAnswer::Yes);
        QVERIFY(form.OpenRecord(list.Model().OpenVisit(0).Record, QStringLiteral("x")));
        const TVisit after = *list.Model().Register().FindVisit(before.Id);
        QCOMPARE(after.Version, before.Version + 1);
        QCOMPARE(*after.Figures.Weight, 48.5);

        // Someone else saves the visit; saving over it again is refused, naming them, and the
        // record goes in as a new visit instead.
        list.Model().SelectClient(after.ClientId);
        QTest::mouseClick(list.Button(QStringLiteral("btnOpen")), Qt::LeftButton);
        {
            TClientRegister other({FRegister, "", "別の相談員"});
            TVisit theirs = *other.FindVisit(before.Id);
            other.UpdateVisit(theirs);
        }
        FModel->Interview()->SetWeightText("47");
        FDialogs.Answer(TDialogs::TAnswer::Yes).Answer(TDialogs::TAnswer::Yes);
        form.close();
        QVERIFY(FDialogs.Texts(test::TScriptedDialogs::TKind::YesNo).last().contains(QStringLiteral("別の相談員")));
        QVERIFY2(!list.isVisible(), "the 相談者 window closes with the main window, so the run ends");
        list.Model().SelectClient(after.ClientId);
        QCOMPARE(list.Model().Visits().size(), 2u);
        QVERIFY(FShown.isEmpty());
    }

    // The visit's date changed in the 相談者 window while its record is open: saving the record
    // back goes over the visit with the new date, no conflict with the user's own change.
    void AVisitDateChangedMeanwhileIsNoConflictForItsRecord()
    {
        TMainForm &form = Open();
        TClientsForm &list = ImportedSamples();
        list.edtSearch()->setText(QStringLiteral("花子"));
        QTest::mouseClick(list.Button(QStringLiteral("btnOpen")), Qt::LeftButton);
        QVERIFY(form.ClientsWindows().RecordFromVisit());
        const TVisit before = list.Model().Visits().at(0);
        list.Model().ChangeVisitDate(0, EncodeDate(2026, 5, 5));
        FModel->Interview()->SetWeightText("48.5");
        QVERIFY(form.ClientsWindows().SaveOverOrigin());
        QCOMPARE(FDialogs.Count(test::TScriptedDialogs::TKind::YesNo), 0);
        const TVisit after = *list.Model().Register().FindVisit(before.Id);
        QCOMPARE(after.Date, EncodeDate(2026, 5, 5));
        QCOMPARE(*after.Figures.Weight, 48.5);
        QCOMPARE(list.Model().Register().Visits(after.ClientId).size(), std::size_t(1));
        QVERIFY2(form.windowTitle().startsWith(QStringLiteral("見本 花子 2026/05/05")), qPrintable(form.windowTitle()));
        QVERIFY(form.ClientsWindows().RecordFromVisit());
    }

    // The visit the record came from, or its client, deleted in the 相談者 window: 上書き保存 says
    // so (not that another terminal deleted it) and offers a new visit where one can still go.
    void AVisitDeletedHereIsSaidToBeSoWhenItsRecordIsSaved_data()
    {
        QTest::addColumn<bool>("client");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the visit") << false << "";
        QTest::newRow("its client") << true << "この来談の相談者は相談者の一覧で削除しました。";
    }
    void AVisitDeletedHereIsSaidToBeSoWhenItsRecordIsSaved()
    {
        QFETCH(bool, client);
        QFETCH(QString, shown);
        TMainForm &form = Open();
        TClientsForm &list = ImportedSamples();
        list.edtSearch()->setText(QStringLiteral("花子"));
        QTest::mouseClick(list.Button(QStringLiteral("btnOpen")), Qt::LeftButton);
        const TRowId id = list.Model().Current()->Id;
        if (client)
            list.Model().DeleteCurrent();
        else
            list.Model().DeleteVisit(0);
        FModel->Interview()->SetWeightText("48.5");
        FDialogs.Answer(TDialogs::TAnswer::Yes);
        form.Action(QStringLiteral("MM_File_Save"))->trigger();
        const QString asked = FDialogs.Texts(test::TScriptedDialogs::TKind::YesNo).value(0);
        QVERIFY2(asked.startsWith(QStringLiteral("この来談は相談者の一覧で削除しました。")), qPrintable(asked));
        QCOMPARE(FShown.size(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty())
            QVERIFY2(FShown[0].startsWith(shown), qPrintable(FShown[0]));
        QCOMPARE(list.Model().Register().Visits(id).size(), std::size_t(client ? 0 : 1));
    }

    void SavingToAClientProposesTheOneWithTheSameNameAndBirthday()
    {
        TMainForm &form = Open();
        TClientsForm &list = ImportedSamples();
        form.OpenWorkFile(Samples + QStringLiteral("/sample_man65.mls"));
        QVERIFY(FModel->RemoveDishAtRow(0));
        QVERIFY(form.Action(QStringLiteral("MM_Edit_Undo"))->isEnabled());
        const TRowId man = *list.Model().ProposedClient(
            {FModel->Interview()->Name(), FModel->Interview()->Birthday(), FModel->Interview()->Sex().SelectedKey()});
        QString proposed;
        // The dialog is modal: looked at and accepted once it is up, as a user would.
        test::WhenModal<TSaveVisitForm>([&](TSaveVisitForm &dialog) {
            QVERIFY2(!dialog.rbOver()->isEnabled(), "a file's record has no visit to go over");
            proposed = dialog.cmbClient()->currentText();
            QCOMPARE(dialog.cmbClient()->currentData().toLongLong(), man);
            dialog.edtDate()->setText(QStringLiteral("2026/12/24"));
            dialog.accept();
        }, &form);
        QVERIFY(form.ClientsWindows().SaveRecordToClient());
        QVERIFY(proposed.startsWith(QStringLiteral("見本 太郎")));
        QCOMPARE(form.windowTitle(), QStringLiteral("見本 太郎 2026/12/24[*]"));
        QVERIFY(!FModel->Session().Modified());
        // Stored as a save to a file is: what was done before it can no longer be taken back.
        QVERIFY(!FModel->CanUndo());
        QVERIFY(!form.Action(QStringLiteral("MM_Edit_Undo"))->isEnabled());
        list.Model().SelectClient(man);
        QCOMPARE(list.Model().Visits().size(), 2u);
    }

    // A record the register cannot take (its targets cannot be calculated) makes no new client
    // without a visit: the client and the visit are stored together or not at all.
    void ARefusedRecordLeavesNoNewClientBehind()
    {
        TMainForm &form = Open();
        form.OpenWorkFile(Samples + QStringLiteral("/sample_woman40.mls"));
        FModel->Interview()->SetName("新しい 人");
        FModel->Interview()->SetBirthday(Today() + 30);
        test::WhenModal<TSaveVisitForm>([](TSaveVisitForm &dialog) {
            QVERIFY(!dialog.cmbClient()->currentData().isValid());   // the new client, from the record
            dialog.accept();
        }, &form);
        form.Action(QStringLiteral("MM_Clients_Save"))->trigger();
        QCOMPARE(FShown.size(), 1);
        QVERIFY2(FShown[0].contains(QStringLiteral("今日より後")), qPrintable(FShown[0]));
        QCOMPARE(form.ClientsWindows().Model().ClientCount(), 0);
        QVERIFY(FModel->Session().Modified());
        QVERIFY(form.windowTitle().contains(QStringLiteral("sample_woman40.mls")));
    }

    void ARegisterThatCannotBeOpenedIsReportedAndTheRecordStaysWorkable()
    {
        TMainForm &form = Open();
        QFile damaged(QString::fromStdString(FRegister));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("no database, only text long enough to be read as a header");
        damaged.close();
        form.Action(QStringLiteral("MM_Clients_List"))->trigger();
        QCOMPARE(FShown.size(), 1);
        QVERIFY2(FShown[0].contains(QStringLiteral("壊れている")), qPrintable(FShown[0]));
        form.OpenWorkFile(Samples + QStringLiteral("/sample_woman40.mls"));
        QVERIFY(form.windowTitle().contains(QStringLiteral("sample_woman40.mls")));
    }

    void AnImportedFileCanBeGivenToAnotherClient()
    {
        Open();
        TClientsForm &list = ImportedSamples();
        const TRowId hanako = *list.Model().ProposedClient({"見本 花子", EncodeDate(1985, 6, 15), 2});
        FDialogs.ChooseFile(Samples);
        // The woman of 40's file proposed for her, then given to 見本 太郎 (row 0 is his file).
        QTimer::singleShot(0, [&] {
            auto *review = qobject_cast<TImportPlanForm *>(QApplication::activeModalWidget());
            QVERIFY(review);
            auto *client = qobject_cast<QComboBox *>(review->grdFiles()->cellWidget(2, 3));
            QCOMPARE(client->currentData().toLongLong(), hanako);
            client->setCurrentIndex(client->findData(QVariant::fromValue<qlonglong>(
                *list.Model().ProposedClient({"見本 太郎", EncodeDate(1960, 4, 10), 1}))));
            review->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QTest::mouseClick(list.Button(QStringLiteral("btnImport")), Qt::LeftButton);
        QCOMPARE(list.Model().ClientCount(), 3);
        list.Model().SelectClient(hanako);
        QCOMPARE(list.Model().Visits().size(), 1u);
    }

    void ARegisterMovedInTheSettingsIsTheOneUsedNext()
    {
        TMainForm &form = Open();
        TClientsForm &list = ImportedSamples();
        QCOMPARE(list.Model().ClientCount(), 3);
        form.Settings().FClientsDatabase = (FTemp.path() + QStringLiteral("/other.sqlite")).toStdString();
        QCOMPARE(form.ClientsWindows().Model().ClientCount(), 0);
        QCOMPARE(form.ClientsWindows().Model().Register().Location().File, form.Settings().FClientsDatabase);
    }

    void TheTrendIsExportedAsATableThroughTheRecordWriters()
    {
        TMainForm &form = Open();
        TClientsForm &list = ImportedSamples();
        list.edtSearch()->setText(QStringLiteral("花子"));
        std::unique_ptr<TTrendForm> trend(form.ClientsWindows().PrepareTrend(list.Model().Current()->Id));
        const QString csv = FTemp.path() + QStringLiteral("/trend.csv");
        FDialogs.ChooseFile(csv);
        trend->ExportClick();
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);   // the header and the one visit
        QVERIFY2(lines[0].startsWith(QStringLiteral("来談日,体重,BMI,エネルギー 摂取")), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral(",50.0,19.5,")), qPrintable(lines[1]));
    }
};

QTEST_MAIN(TstClientsWindow)
#include "tst_clientswindow.moc"
