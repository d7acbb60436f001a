// The master windows as a user works with them, under a real X server: from the windows that
// start-up builds, the settings menu renames a dish and a class and changes a display column,
// the result screen's F5 registers advice as a comment; a new start on the same data folder
// shows every change (the class tab, the dish tree, the comment search, the sheet's nutrient
// columns), and the real binary starts on it and photographs its dish master.

// own
#include "app/cooktree.h"
#include "app/dishsearchmodel.h"
#include "app/dishtreemodel.h"
#include "app/mainform.h"
#include "app/startup.h"

// lower layers
#include "core/fileutils.h"
#include "diagnosis/commentsearch.h"
#include "diagnosis/forms/resultdayform.h"
#include "ui/formkit.h"
#include "masters/masterwindows.h"
#include "masters/mstclassesform.h"
#include "masters/mstcommentclassesform.h"
#include "masters/mstcommentform.h"
#include "masters/mstcookform.h"
#include "masters/recipepane.h"
#include "masters/mstsettingform.h"
#include "masters/mstyearsoldsvsform.h"
#include "model/commentmaster.h"
#include "sheet/resultsheetcontent.h"
#include "model/settings.h"
#include "testsupport/programfolders.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/widgetinput.h"
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/emredit.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/messagedisplay.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace mirume;

namespace {

using test::TypeIntoCell;
using test::CommitText;

constexpr int ProcessTimeoutMs = 60000;

void ClickKey(TEMREscFuncButtons *bar, int fkey)
{
    TEMRDblLineButton *button = fkey == 0 ? bar->EscButton() : bar->Button(fkey - 1);
    QVERIFY2(button->isEnabled(), qPrintable(QStringLiteral("F%1 is disabled").arg(fkey)));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs `drive` on the modal window `trigger` opens, once that window is up.
template <class Form>
void WithModal(const std::function<void()> &trigger, const std::function<void(Form &)> &drive)
{
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        QVERIFY2(form, "the window did not open");
        drive(*form);
        driven = true;
    });
    trigger();
    QVERIFY(driven);
}

QStringList TreeCaptions(QTreeWidget *tree)
{
    QStringList captions;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        captions << (*it)->text(0);
    return captions;
}

} // namespace

class TstMastersEndToEnd : public QObject
{
    Q_OBJECT

private:
    test::TProgramFolders FDir;   // the data folders, the window positions, the resources
    test::TMessageCapture FMessages;
    QString FDishName;      // the first dish of the shipped master, renamed
    QString FClassName;     // the first class, renamed

    std::string DataFolder() const { return FDir.FilePath(QStringLiteral("data")).toStdString(); }
    // The windows as start-up makes them over the test folder, the main window shown; null when
    // start-up refused the folder or the main window was not exposed.
    std::unique_ptr<TStartedWindows> StartShown(TDialogs &dialogs) const
    {
        std::unique_ptr<TStartedWindows> started = CreateWindows(DataFolder(), dialogs);
        if (!started)
            return nullptr;
        started->MainForm->show();
        if (!QTest::qWaitForWindowExposed(started->MainForm.get()))
            return nullptr;
        return started;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.IsValid());
    }

    void everyMasterWindowShowsTheShippedMastersUncut();
    void theSettingsMenuChangesEveryMaster();
    void aDishStartedFromFoodsIsInTheTreeWithItsRecipe();
    void aNewStartShowsEveryChange();
    void theBinaryStartsOnTheEditedMasters();
    void aRestoreIsWhatTheDishMasterSavesNext();
};

void TstMastersEndToEnd::everyMasterWindowShowsTheShippedMastersUncut()
{
    test::TScriptedDialogs dialogs;
    std::unique_ptr<TStartedWindows> started = CreateWindows(DataFolder(), dialogs);
    QVERIFY(started);
    TMasterWindows &masters = started->MainForm->MasterWindows();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::pair<const char *, std::function<QWidget *()>> windows[] = {
        {"dishes", [&] { return masters.PrepareDishes(); }},
        {"classes", [&] { return masters.PrepareClasses(); }},
        {"svs", [&] { return masters.PrepareYearsOldServs(); }},
        {"commentclasses", [&] { return masters.PrepareCommentClasses(); }},
        {"settings", [&] { return masters.PrepareSettings(); }},
        {"comments", [&] { return masters.PrepareComments(); }},
    };
    for (const auto &[name, prepare] : windows) {
        QWidget *window = prepare();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(window->width() <= screen.width(), name);
        const QList<TCtrlGrid *> grids = window->findChildren<TCtrlGrid *>();
        QVERIFY(!grids.isEmpty());
        for (const TCtrlGrid *grid : grids) {
            for (int row = 0; row < grid->RowCountEx(); ++row) {
                for (int col = 0; col < grid->ColCountEx(); ++col) {
                    // A message is longer than any column may be; the editor below shows it whole.
                    if (grid->objectName() == QStringLiteral("ctgComment") && col == 2)
                        continue;
                    QVERIFY2(grid->CutText(col, row).isEmpty(),
                             qPrintable(QStringLiteral("%1: %2 cut").arg(QLatin1String(name), grid->CutText(col, row))));
                }
            }
        }
        window->hide();
    }
    // The dish master shows its names and classes in view beside the first amounts.
    TCtrlGrid *dishes = masters.PrepareDishes()->ctgCook();
    dishes->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(dishes->window()));
    QVERIFY(dishes->CellRect(cookcol::FirstSv, 0).right() < dishes->ClientWidth());
    dishes->window()->hide();
}

void TstMastersEndToEnd::theSettingsMenuChangesEveryMaster()
{
    test::TScriptedDialogs dialogs;
    std::unique_ptr<TStartedWindows> started = StartShown(dialogs);
    QVERIFY(started);
    TMainForm &main = *started->MainForm;
    QVERIFY(FMessages.Texts().isEmpty());

    // 料理マスタ: the first dish gets a new name.
    FDishName = QString::fromStdString(main.Model().Masters().Cooks().front()->FCookName) + QStringLiteral("（改）");
    WithModal<TMstCookForm>([&] { main.Action(QStringLiteral("MM_Setting_Cook"))->trigger(); },
                            [&](TMstCookForm &form) {
                                TypeIntoCell(form.ctgCook(), cookcol::Name, 1, FDishName);
                                ClickKey(form.efbFuncs(), 12);
                            });
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
    QCOMPARE(QString::fromStdString(main.Model().Masters().Cooks().front()->FCookName), FDishName);
    QVERIFY(TreeCaptions(main.trvCooks()).filter(FDishName).size() == 1);

    // 分類マスタ: the first class gets a new name; the tabs follow at once.
    FClassName = main.tbcMeals()->tabText(0) + QStringLiteral("類");
    WithModal<TMstClassesForm>([&] { main.Action(QStringLiteral("MM_Setting_Class"))->trigger(); },
                               [&](TMstClassesForm &form) {
                                   TypeIntoCell(form.ctgClasses(), classcol::ClassName, 1, FClassName);
                                   ClickKey(form.efbFuncs(), 12);
                               });
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
    QCOMPARE(main.tbcMeals()->tabText(0), FClassName);
    // The dish master opened again reads the new class name.
    TMstCookForm *dishes = main.MasterWindows().PrepareDishes();
    QCOMPARE(dishes->ctgCook()->Text(cookcol::ClassName, 1), FClassName);

    // 基本設定: display column 1 shows 食塩相当量 instead of エネルギー.
    WithModal<TMstSettingForm>([&] { main.Action(QStringLiteral("MM_Setting_Basic"))->trigger(); },
                               [&](TMstSettingForm &form) {
                                   TypeIntoCell(form.ctgNutritions(), 0, 1, QStringLiteral("14"));
                                   QCOMPARE(form.ctgNutritions()->Text(1, 1), QStringLiteral("食塩相当量"));
                                   ClickKey(form.efbFuncs(), 12);
                               });
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
    QCOMPARE(started->Model->Session().Settings().FNutritionCds[0], 14);

    // 診断: advice typed on the result screen, F5, and the comment editor starts a new comment
    // of it; registered with F12, the editor and the result screen closed with Esc.
    TMainModel &model = main.Model();
    const std::size_t before = model.Masters().Comments().size();
    WithModal<TResultDayForm>([&] { main.Action(QStringLiteral("MM_Diagnosis"))->trigger(); },
                              [&](TResultDayForm &result) {
                                  result.redAdvice()->setFocus();
                                  CommitText(result.redAdvice(), QStringLiteral("汁物は一日一杯にしましょう。"));
                                  WithModal<TMstCommentForm>(
                                      [&] { ClickKey(result.efbFuncs(), 5); },
                                      [&](TMstCommentForm &form) {
                                          QCOMPARE(form.redMessage()->toPlainText(),
                                                   QStringLiteral("汁物は一日一杯にしましょう。"));
                                          QVERIFY(form.eedMessageCd()->isEnabled());
                                          ClickKey(form.efbTest(), 12);
                                          ClickKey(form.efbTest(), 0);
                                      });
                                  ClickKey(result.efbFuncs(), 0);
                              });
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
    QCOMPARE(model.Masters().Comments().size(), before + 1);
    QCOMPARE(model.Masters().Comments().back()->FMessage, std::string("汁物は一日一杯にしましょう。"));
    // The advice typed on the result screen is a change of the record; it is not kept here.
    dialogs.AnswerAlways(test::TScriptedDialogs::TKind::YesNoCancel, TDialogs::TAnswer::No);   // 保存しない
    main.close();
}

// 「食品から料理を作る」: a new dish from the table's foods, its figures and servings taken over,
// is in the tree after F12 and is found by the reading the dictionary gave it.
void TstMastersEndToEnd::aDishStartedFromFoodsIsInTheTreeWithItsRecipe()
{
    test::TScriptedDialogs dialogs;
    std::unique_ptr<TStartedWindows> started = StartShown(dialogs);
    QVERIFY(started);
    TMainForm &main = *started->MainForm;
    WithModal<TMstCookForm>([&] { main.Action(QStringLiteral("MM_Setting_NewDish"))->trigger(); },
                            [&](TMstCookForm &form) {
                                TCtrlGrid *grid = form.ctgCook();
                                const int row = grid->RowCountEx() - 1;
                                QCOMPARE(grid->Row(), row);
                                QCOMPARE(grid->Col(), cookcol::Name);
                                TypeIntoCell(grid, cookcol::Code, row, QStringLiteral("9001"));
                                TypeIntoCell(grid, cookcol::Name, row, QStringLiteral("鶏肉の照り焼き丼"));
                                TypeIntoCell(grid, cookcol::ClassCd, row, QStringLiteral("6"));
                                TypeIntoCell(grid, cookcol::DivisionCd, row, QStringLiteral("1"));
                                grid->SetCurrentCell(cookcol::Name, row);
                                form.RecipeModel()->AddFood("01088", "200");
                                form.RecipeModel()->AddFood("11221", "80");
                                QTest::mouseClick(form.RecipePane()->btnTakeNutrients(), Qt::LeftButton);
                                QTest::mouseClick(form.RecipePane()->btnTakeServings(), Qt::LeftButton);
                                // Rice 200 g is 312 kcal, chicken thigh 80 g 152 kcal; 74.2 / 40 and 13.28 / 6.
                                QCOMPARE(grid->Text(cookcol::FirstNutrition, row), QStringLiteral("464"));
                                QCOMPARE(grid->Text(cookcol::FirstSv, row), QStringLiteral("2"));
                                QCOMPARE(grid->Text(cookcol::FirstSv + 2, row), QStringLiteral("2"));
                                ClickKey(form.efbFuncs(), 12);
                            });
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
    main.tbcMeals()->setCurrentIndex(5);   // 丼・麺・複合料理
    QCOMPARE(TreeCaptions(main.trvCooks()).filter(QStringLiteral("鶏肉の照り焼き丼")).size(), 1);
    const TRecipeMaster &recipes = main.Model().Masters().Recipes();
    QVERIFY(recipes.count(9001));
    QCOMPARE(recipes.at(9001).FLines.size(), std::size_t(2));
    QCOMPARE(recipes.at(9001).FReading, std::string("とりにくのてりやきどん"));
    QVERIFY(LoadRecipeMaster(JoinPath(DataFolder(), RecipeMasterFileName)) == recipes);
    // The dish search finds it by its reading.
    const TDishTreeModel tree(main.Model().Masters());
    TDishSearchModel search(tree);
    search.SetText("てりやきどん");
    QVERIFY(search.Selected() && search.Selected()->FCookCd == 9001);
    main.close();
}

void TstMastersEndToEnd::aNewStartShowsEveryChange()
{
    test::TScriptedDialogs dialogs;
    std::unique_ptr<TStartedWindows> started = StartShown(dialogs);
    QVERIFY(started);
    TMainForm &main = *started->MainForm;
    QCOMPARE(main.tbcMeals()->tabText(0), FClassName);
    QCOMPARE(TreeCaptions(main.trvCooks()).filter(FDishName).size(), 1);
    QCOMPARE(started->Model->Session().Settings().FNutritionCds[0], 14);
    // The result sheet's first nutrient column is the one chosen.
    QVERIFY(main.Model().Interview());
    const TBalanceXInfo chart;
    const TResultSheetContent sheet(
        {*main.Model().Interview(), main.Model().Menu().Menus(), started->Model->Session().Settings(), chart, 0, std::string()});
    QVERIFY(!sheet.Bars().empty());
    QCOMPARE(sheet.Bars().front().Nutrient, 14);
    QCOMPARE(sheet.Bars().front().Name, std::string("食塩相当量"));

    // The comment search of the result screen finds the registered advice.
    TCommentSearch search(main.Model().Masters().CommentClasses(), main.Model().Masters().Comments());
    bool found = false;
    for (int row = 0; row < static_cast<int>(search.ClassRows().size()) && !found; ++row) {
        search.Filter(row, "");
        for (const TCommentBean *comment : search.Matches())
            found = found || comment->FMessage == "汁物は一日一杯にしましょう。";
    }
    QVERIFY(found);
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
    main.close();
}

void TstMastersEndToEnd::theBinaryStartsOnTheEditedMasters()
{
    const QString shot = FDir.FilePath(QStringLiteral("dishes.png"));
    QProcess program;
    program.start(QStringLiteral(MIRUME_BINARY),
                  {QStringLiteral("--data-dir"), QString::fromStdString(DataFolder()), QStringLiteral("--screenshot"), shot,
                   QStringLiteral("--window"), QStringLiteral("dishes")});
    QVERIFY(program.waitForFinished(ProcessTimeoutMs));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(program.readAllStandardError().indexOf("エラー") < 0, "the binary reported an error");
    const QImage image(shot);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 800);
}

// マスタリストア reads the restored masters at once: the dish master opened after it shows
// them, and its F12 writes them back, not the list the run held before the restore.
void TstMastersEndToEnd::aRestoreIsWhatTheDishMasterSavesNext()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string data = dir.filePath(QStringLiteral("data")).toStdString();
    const QString archive = dir.filePath(QStringLiteral("masters.mlb"));
    test::TScriptedDialogs dialogs;
    std::unique_ptr<TStartedWindows> started = CreateWindows(data, dialogs);
    QVERIFY(started);
    TMainForm &main = *started->MainForm;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    FMessages.Clear();
    dialogs.ChooseFile(archive);
    main.Action(QStringLiteral("MM_File_Backup"))->trigger();
    const std::string shipped = main.Model().Masters().Cooks().front()->FCookName;

    WithModal<TMstCookForm>([&] { main.Action(QStringLiteral("MM_Setting_Cook"))->trigger(); },
                            [&](TMstCookForm &form) {
                                TypeIntoCell(form.ctgCook(), cookcol::Name, 1, QStringLiteral("改名した料理"));
                                ClickKey(form.efbFuncs(), 12);
                            });
    QCOMPARE(QString::fromStdString(main.Model().Masters().Cooks().front()->FCookName), QStringLiteral("改名した料理"));

    dialogs.ChooseFile(archive).Answer(TDialogs::TAnswer::Yes);
    main.Action(QStringLiteral("MM_File_Restore"))->trigger();
    QCOMPARE(FMessages.Texts().back(), QStringLiteral("リストア完了しました。\n復元したマスタを読み込み直しました。"));
    QCOMPARE(main.Model().Masters().Cooks().front()->FCookName, shipped);
    QVERIFY(TreeCaptions(main.trvCooks()).filter(QStringLiteral("改名した料理")).isEmpty());

    WithModal<TMstCookForm>([&] { main.Action(QStringLiteral("MM_Setting_Cook"))->trigger(); },
                            [&](TMstCookForm &form) { ClickKey(form.efbFuncs(), 12); });
    TCookList saved;
    LoadCookMaster(JoinPath(data, CookMasterFileName), saved);
    QCOMPARE(saved.front()->FCookName, shipped);
}

QTEST_MAIN(TstMastersEndToEnd)
#include "tst_mastersendtoend.moc"
