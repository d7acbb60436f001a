// The program as a user works with it, under a real X server: the windows that start-up builds
// are driven by mouse and keyboard through a whole piece of work (dishes added, dropped and
// edited, the person interviewed, saved, cleared and opened again); then the real binary opens
// the saved work and photographs it, and its command line diagnoses the same file.
//
// With MIRUME_SCREENSHOT_DIR set, the main, interview and METs windows are also saved there as
// PNG files at the moments they show the most.

// own
#include "app/cooktree.h"
#include "app/mainform.h"
#include "app/startup.h"

// lower layers
#include "core/currency.h"
#include "core/datenum.h"
#include "core/jpcalendar.h"
#include "interview/interviewform.h"
#include "interview/interviewmetsform.h"
#include "interview/interviewmodel.h"
#include "model/servcookbean.h"
#include "testsupport/widgetinput.h"
#include "testsupport/programfolders.h"
#include "testsupport/scripteddialogs.h"
#include "ui/controls/emredit.h"
#include "ui/controls/emrmultilinecombobox.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dateedit/datecombo.h"
#include "ui/dateedit/eracombo.h"
#include "ui/dateedit/jpdateedit.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// std
#include <memory>
#include <utility>

using namespace mirume;

namespace {

const QColor Breakfast(0xDD, 0xFF, 0xFF);
const QColor Lunch(0xFF, 0xFF, 0xDD);
const QColor Dinner(0xFF, 0xDD, 0xBB);

// Long enough for a cold start of the binary on a loaded machine; only a hang reaches it.
constexpr int ProcessTimeoutMs = 60000;

// The person of the interview: a woman of exactly 40, 50 kg, 160 cm, activity 1.3, stress 1.0.
// 655.1 + 9.56 × 50 + 1.85 × 160 − 4.68 × 40 = 1241.9; × 1.3 × 1.0 = 1614.47
const QString ExpectedEnergy = QStringLiteral("1614.5");

bool ShowActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

void ClickAt(QWidget *widget, QPoint pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
}

void ClickTab(QTabBar *tabs, int index)
{
    ClickAt(tabs, tabs->tabRect(index).center());
}

void ClickCell(TCtrlGrid *grid, int col, int row)
{
    ClickAt(grid->viewport(), grid->CellRect(col, row).center());
}

// A node as the user reaches it: its branch opened, scrolled into view, clicked.
void ClickNode(QTreeWidget *tree, QTreeWidgetItem *item)
{
    if (item->parent())
        item->parent()->setExpanded(true);
    tree->scrollToItem(item);
    ClickAt(tree->viewport(), tree->visualItemRect(item).center());
}

QTreeWidgetItem *FindNode(QTreeWidget *tree, const QString &startOfCaption)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(startOfCaption, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// Keys go where the keyboard's would: to whatever holds the focus at each key, so a key that
// opens an editor sends the following ones into it. ASCII only; Japanese text arrives through
// the input method.
void TypeToFocus(const QString &text)
{
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "no widget has the keyboard focus");
        QTest::keyClick(target, static_cast<char>(c.unicode()));
    }
}

void PressToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the keyboard focus");
    QTest::keyClick(target, key, modifiers);
}

// An edit box clicked, its text selected and typed over.
void TypeOver(QLineEdit *edit, const QString &text)
{
    ClickAt(edit, edit->rect().center());
    PressToFocus(Qt::Key_A, Qt::ControlModifier);
    TypeToFocus(text);
}

// The drag data the tree hands a drag of its selected node: a drag starting on the tree asks
// the model for the data of the selected indexes, and the tree's model asks the tree.
std::unique_ptr<QMimeData> TreeDragData(QTreeWidget *tree)
{
    return std::unique_ptr<QMimeData>(tree->model()->mimeData(tree->selectionModel()->selectedIndexes()));
}

// QDrag::exec runs a loop of its own on the window system's pointer, which Qt Test's events
// never reach, so a drag cannot be performed here. The grid receives instead the events that
// loop would deliver at the end of the drag — enter, move, drop on the viewport — with the
// data the drag would carry. Returns whether the grid accepted the drag before the drop.
bool DropAt(TCtrlGrid *grid, const QMimeData *data, QPoint pos)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    if (!enter.isAccepted() || !move.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
    return drop.isAccepted();
}

QStringList TabCaptions(const QTabBar *tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

// Every served dish of the work, one line per dish: day, meal, name, ratio.
QStringList MenuLines(const TMainModel &model)
{
    QStringList lines;
    for (int day = 0; day < model.Menu().DayCount(); ++day)
        for (int meal = 1; meal <= 3; ++meal)
            for (const auto &dish : model.Menu().Day(day).GetMeal(meal))
                lines << QStringLiteral("%1/%2 %3 ×%4")
                             .arg(day + 1)
                             .arg(meal)
                             .arg(QString::fromStdString(dish->FCookName),
                                  QString::fromStdString(TMainModel::RatioText(*dish)));
    return lines;
}

// What the interview window shows of the person.
QStringList InterviewFields(const TInterviewForm &form)
{
    return {form.eedName()->text(),
            QString::number(form.jdeBirthDay()->Date()),
            form.lblYearsOld()->text(),
            QString::number(form.emcGender()->GetSelectedIntKey()),
            form.eedHeight()->text(),
            form.eedWeight()->text(),
            form.eedNormalWeight()->text(),
            QString::number(form.pgcCalc()->currentIndex()),
            form.eedAF()->text(),
            form.eedSF()->text(),
            form.eedMets()->text(),
            form.ctgTargets()->Text(1, 1)};
}

QSet<QRgb> Colours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
}

void SaveShot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("MIRUME_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QCoreApplication::processEvents();
    QVERIFY2(window->grab().save(QDir(dir).filePath(name), "PNG"), qPrintable(name));
}

struct TRun
{
    int ExitCode = -1;
    QString Out;
    QString Err;
};

} // namespace

class TstEndToEnd : public QObject
{
    Q_OBJECT

private:
    test::TProgramFolders FDir;   // the data folders, the window positions, the resources
    QString FSaved;               // the save file the first test writes, for the others
    test::TMessageCapture FMessages;        // every message box the program showed
    test::TScriptedDialogs FDialogs; // every question answered yes, every file dialog FSaved
    QDate FBirthday;

    QString DataDir(const QString &name) const { return FDir.FilePath(name); }

    // The real binary with a fresh data folder and a configuration folder of its own.
    TRun RunProgram(const QStringList &args) const
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FDir.FilePath(QStringLiteral("config")));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(MIRUME_BINARY), args);
        TRun run;
        if (!program.waitForFinished(ProcessTimeoutMs)) {
            program.kill();
            program.waitForFinished();
            run.Err = QStringLiteral("the program did not end");
            return run;
        }
        run.ExitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        run.Out = QString::fromUtf8(program.readAllStandardOutput());
        run.Err = QString::fromUtf8(program.readAllStandardError());
        return run;
    }

    void FillInterview(TInterviewForm *form);
    void ChooseTwoActivities(TInterviewMETsForm *form);

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.IsValid());
        FSaved = FDir.FilePath(QStringLiteral("work.mls"));
        FBirthday = QDate::currentDate().addYears(-40);
    }


    void AWholeWorkIsComposedSavedClearedAndOpenedAgain();
    void TheProgramPhotographsTheWorkItOpens_data();
    void TheProgramPhotographsTheWorkItOpens();
    void TheCommandLineDiagnosesTheSavedWork();
};

// The interview, from inside its modal loop: first the METs window with two activities, then
// the TEE page with the person, then the close button.
void TstEndToEnd::FillInterview(TInterviewForm *form)
{
    // Whatever fails below, the window closes, so the modal loop that called this ends.
    struct TCloser
    {
        TInterviewForm *Form;
        ~TCloser()
        {
            if (Form->isVisible())
                Form->done(QDialog::Rejected);
        }
    } closer{form};
    QVERIFY(form->isVisible());
    QVERIFY(ShowActive(form));

    ClickTab(form->pgcCalc()->tabBar(), CalcPageMets);
    QTimer::singleShot(0, form, [this] {
        auto *mets = qobject_cast<TInterviewMETsForm *>(QApplication::activeModalWidget());
        QVERIFY2(mets, "the METs window did not open");
        ChooseTwoActivities(mets);
    });
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    QVERIFY(ShowActive(form));
    // (1 × 16 + 3 × 8) ÷ 24 hours
    QCOMPARE(form->eedMets()->text(), QStringLiteral("1.6667"));

    ClickTab(form->pgcCalc()->tabBar(), CalcPageTee);
    QCOMPARE(form->pgcCalc()->currentIndex(), CalcPageTee);

    // The birthday as typed: the era from its list by its number, then the era year, month
    // and day as six digits in the date box, read when the focus leaves it.
    const TJpCalendar born(EncodeDate(FBirthday.year(), FBirthday.month(), FBirthday.day()));
    TJpDateEdit *birthday = form->jdeBirthDay();
    birthday->EraCombo()->setFocus(Qt::TabFocusReason);
    TypeToFocus(QString::number(born.Era()));
    QCOMPARE(birthday->EraCombo()->Era(), born.Era());
    ClickAt(birthday->DateCombo(), birthday->DateCombo()->rect().center());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(birthday->DateCombo()));
    TypeToFocus(QStringLiteral("%1%2%3")
                    .arg(born.EraYear(), 2, 10, QLatin1Char('0'))
                    .arg(born.Month(), 2, 10, QLatin1Char('0'))
                    .arg(born.Day(), 2, 10, QLatin1Char('0')));
    PressToFocus(Qt::Key_Tab);
    QCOMPARE(birthday->Date(), born.Date());
    QCOMPARE(form->lblYearsOld()->text(), QStringLiteral("40 歳"));

    // The name as an input method hands it over once the user confirms the conversion.
    ClickAt(form->eedName(), form->eedName()->rect().center());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("山田　花子"));
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    QCOMPARE(form->Model().Name(), std::string("山田　花子"));

    form->emcGender()->setFocus(Qt::TabFocusReason);
    TypeToFocus(QStringLiteral("2"));
    QCOMPARE(form->emcGender()->GetSelectedIntKey(), 2);
    TypeOver(form->eedWeight(), QStringLiteral("50"));
    TypeOver(form->eedHeight(), QStringLiteral("160"));
    QCOMPARE(form->eedNormalWeight()->text(), QStringLiteral("56.3"));
    TypeOver(form->eedAF(), QStringLiteral("1.3"));
    TypeOver(form->eedSF(), QStringLiteral("1.0"));
    QCOMPARE(form->ctgTargets()->Text(1, 1), ExpectedEnergy);
    SaveShot(form, QStringLiteral("interview.png"));

    QTest::mouseClick(form->btnClose(), Qt::LeftButton);
    QVERIFY2(!form->isVisible(), "the interview window stayed open");
}

// In the METs window: two activities from the tree, their times typed, then 決定.
void TstEndToEnd::ChooseTwoActivities(TInterviewMETsForm *form)
{
    struct TCloser
    {
        TInterviewMETsForm *Form;
        ~TCloser()
        {
            if (Form->isVisible())
                Form->done(QDialog::Rejected);
        }
    } closer{form};
    QVERIFY(ShowActive(form));
    TCtrlGrid *grid = form->ctgMETs();
    QTreeWidget *tree = form->trvMETs();
    struct Activity { const char *caption; const char *from, *to; };
    const Activity activities[] = {{"座って安静にしている", "0", "1600"}, {"普通に歩く", "1600", "2400"}};
    int row = 1;
    for (const Activity &a : activities) {
        QTreeWidgetItem *node = FindNode(tree, QString::fromUtf8(a.caption));
        QVERIFY2(node, a.caption);
        ClickNode(tree, node);
        // A chosen activity goes in before the current row: the empty entry row at the end.
        ClickCell(grid, 0, grid->RowCountEx() - 1);
        QTest::mouseClick(form->btnAdd(), Qt::LeftButton);
        for (const auto &[col, time] : {std::pair{2, a.from}, std::pair{3, a.to}}) {
            ClickCell(grid, col, row);
            TypeToFocus(QString::fromLatin1(time));
            PressToFocus(Qt::Key_Return);
        }
        ++row;
    }
    QCOMPARE(grid->Text(3, 2), QStringLiteral("24:00"));
    QCOMPARE(form->lblMETs()->text(), QStringLiteral("1.6667"));
    SaveShot(form, QStringLiteral("mets.png"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY2(!form->isVisible(), "the METs window stayed open");
}

void TstEndToEnd::AWholeWorkIsComposedSavedClearedAndOpenedAgain()
{
    FDialogs.AnswerAlways(TDialogs::TAnswer::Yes).ChooseFileAlways(FSaved);
    const std::unique_ptr<TStartedWindows> started =
        CreateWindows(DataDir(QStringLiteral("data-a")).toStdString(), FDialogs);
    QVERIFY(started);
    TMainForm &form = *started->MainForm;
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
    QVERIFY(ShowActive(&form));
    TCtrlGrid *grid = form.ctgMenu();
    TCookTree *tree = form.trvCooks();

    // Two breakfast dishes by the button: a 主食 dish chosen, breakfast's row current.
    ClickTab(form.tbcMeals(), 0);
    QTreeWidgetItem *rice = FindNode(tree, QStringLiteral("ごはん 中盛り1杯"));
    QVERIFY(rice);
    QVERIFY(!form.btnAdd()->isEnabled());
    ClickNode(tree, rice);
    QVERIFY(form.btnAdd()->isEnabled());
    ClickCell(grid, 1, 0);
    QTest::mouseClick(form.btnAdd(), Qt::LeftButton);
    QTest::mouseClick(form.btnAdd(), Qt::LeftButton);

    // One 副菜 dish dragged onto dinner's row, and one onto the new-day tab's lunch row.
    ClickTab(form.tbcMeals(), 1);
    QTreeWidgetItem *soup = FindNode(tree, QStringLiteral("みそ汁 (豆腐とわかめ)"));
    QVERIFY(soup);
    ClickNode(tree, soup);
    const QString soupName = soup->text(0).section(QStringLiteral("   【"), 0, 0);
    std::unique_ptr<QMimeData> drag = TreeDragData(tree);
    QVERIFY(drag);
    QVERIFY(DropAt(grid, drag.get(), grid->CellRect(1, 4).center()));
    ClickTab(form.tbcDays(), 1);
    QCOMPARE(grid->RowCountEx(), 3);
    drag = TreeDragData(tree);
    QVERIFY(DropAt(grid, drag.get(), grid->CellRect(1, 1).center()));
    QCOMPARE(TabCaptions(form.tbcDays()),
             (QStringList{QStringLiteral("1日目"), QStringLiteral("2日目"), QStringLiteral("(新規)")}));
    QCOMPARE(form.tbcDays()->currentIndex(), 1);
    QCOMPARE(grid->Text(1, 1), soupName);

    // Back on day 1, the second breakfast's ratio typed over in the cell.
    ClickTab(form.tbcDays(), 0);
    QCOMPARE(grid->RowCountEx(), 6);
    ClickCell(grid, 2, 1);
    TypeToFocus(QStringLiteral("0.5"));
    QVERIFY(grid->EditorMode());
    PressToFocus(Qt::Key_Return);
    QVERIFY(!grid->EditorMode());
    QCOMPARE(grid->Text(2, 1), QStringLiteral("0.5"));
    const QString riceName = QString::fromStdString(form.Model().Menu().Day(0).GetMeal(1).front()->FCookName);
    const QStringList menu{QStringLiteral("1/1 %1 ×1").arg(riceName), QStringLiteral("1/1 %1 ×0.5").arg(riceName),
                           QStringLiteral("1/3 %1 ×1").arg(soupName), QStringLiteral("2/2 %1 ×1").arg(soupName)};
    QCOMPARE(MenuLines(form.Model()), menu);
    SaveShot(&form, QStringLiteral("main-composed.png"));

    // The interview, modal, from its item on the menu bar.
    TInterviewForm *interview = form.InterviewForm();
    QVERIFY(interview);
    QAction *interviewItem = form.Action(QStringLiteral("MM_Interview"));
    QTimer::singleShot(0, &form, [this, interview] { FillInterview(interview); });
    ClickAt(form.menuBar(), form.menuBar()->actionGeometry(interviewItem).center());
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!interview->isVisible());
    // Closing the interview and the METs window found nothing to complain of.
    QCOMPARE(FDialogs.Count(test::TScriptedDialogs::TKind::ConfirmProblems), 0);
    QCOMPARE(form.Model().Interview()->GetTargetEnergy(), Currency::FromDouble(1614.5));
    const QStringList person = InterviewFields(*interview);
    QCOMPARE(form.Model().METs().RowCount(), 4);

    form.Action(QStringLiteral("MM_File_Save"))->trigger();
    QVERIFY(QFile::exists(FSaved));

    form.Action(QStringLiteral("MM_File_Clear"))->trigger();
    QCOMPARE(TabCaptions(form.tbcDays()), (QStringList{QStringLiteral("1日目"), QStringLiteral("(新規)")}));
    QCOMPARE(grid->RowCountEx(), 3);
    QVERIFY(MenuLines(form.Model()).isEmpty());
    QVERIFY(interview->eedWeight()->text().isEmpty());
    QVERIFY(interview->eedHeight()->text().isEmpty());
    QVERIFY(interview->eedAF()->text().isEmpty());
    QCOMPARE(interview->emcGender()->GetSelectedIntKey(), 1);
    QCOMPARE(interview->pgcCalc()->currentIndex(), CalcPageIntake);
    QCOMPARE(interview->jdeBirthDay()->Date(), NullDate);   // a cleared interview has no birthday
    QVERIFY(interview->ctgTargets()->Text(1, 1) != ExpectedEnergy);
    QCOMPARE(form.Model().METs().RowCount(), 2);

    form.Action(QStringLiteral("MM_File_Open"))->trigger();
    QCOMPARE(TabCaptions(form.tbcDays()),
             (QStringList{QStringLiteral("1日目"), QStringLiteral("2日目"), QStringLiteral("(新規)")}));
    QCOMPARE(MenuLines(form.Model()), menu);
    QCOMPARE(InterviewFields(*interview), person);
    QCOMPARE(interview->ctgTargets()->Text(1, 1), ExpectedEnergy);
    QCOMPARE(form.Model().METs().RowCount(), 4);
    QCOMPARE(QString::fromStdString(form.Model().METs().Row(2).To), QStringLiteral("24:00"));
    // The grid shows the loaded day in its meal blocks.
    ClickTab(form.tbcDays(), 0);
    QCOMPARE(grid->RowCountEx(), 6);
    QCOMPARE(grid->Text(2, 1), QStringLiteral("0.5"));
    QCOMPARE(grid->Text(0, 4), QStringLiteral("夕食"));
    // The current cell is drawn selected; it is put on breakfast's empty row, away from the probes.
    ClickCell(grid, 1, 2);
    const QImage picture = grid->viewport()->grab().toImage();
    for (const auto &[row, colour] : {std::pair{1, Breakfast}, std::pair{3, Lunch}, std::pair{4, Dinner}}) {
        const QRect cell = grid->CellRect(2, row);
        QCOMPARE(picture.pixelColor(cell.right() - 3, cell.bottom() - 3), colour);
    }
    SaveShot(&form, QStringLiteral("main.png"));
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
}

void TstEndToEnd::TheProgramPhotographsTheWorkItOpens_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::newRow("the saved work") << QStringLiteral("work.mls") << 0 << QString();
    // Nobody is there to close a message box: the message goes to the error output.
    QTest::newRow("a file that is no save file, its message instead of a box")
        << QStringLiteral("junk.mls") << 1 << QStringLiteral("エラー: 「%1」はミルメの保存ファイルではありません。");
    QTest::newRow("a file that is not there") << QStringLiteral("missing.mls") << 1
                                              << QStringLiteral("エラー: ファイル %1 を開けません。");
}

void TstEndToEnd::TheProgramPhotographsTheWorkItOpens()
{
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QVERIFY2(QFile::exists(FSaved), "needs the work the first test saved");
    QFile junk(FDir.FilePath(QStringLiteral("junk.mls")));
    QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write("\x81");
    junk.close();
    const QString path = FDir.FilePath(file);
    const QString shotDir = qEnvironmentVariable("MIRUME_SCREENSHOT_DIR");
    const QString shot = exitCode == 0 && !shotDir.isEmpty() ? QDir(shotDir).filePath(QStringLiteral("program.png"))
                                                             : FDir.FilePath(QStringLiteral("program.png"));
    QFile::remove(shot);

    const TRun run = RunProgram({QStringLiteral("--data-dir"), DataDir(QStringLiteral("data-b")),
                                 QStringLiteral("--open"), path, QStringLiteral("--screenshot"), shot});
    QCOMPARE(run.ExitCode, exitCode);
    if (error.isEmpty())
        QVERIFY2(!run.Err.contains(QStringLiteral("エラー")), qPrintable(run.Err));
    else
        QVERIFY2(run.Err.contains(error.arg(path)), qPrintable(run.Err));

    // The window is photographed either way; the saved work's day 1 has dishes at breakfast and
    // dinner, and every meal block, empty or not, paints its colour.
    const QImage image(shot);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 700 && image.height() >= 500);
    const QSet<QRgb> colours = Colours(image);
    for (const QColor &meal : {Breakfast, Lunch, Dinner})
        QVERIFY2(colours.contains(meal.rgb() & 0xFFFFFF), qPrintable(meal.name()));
}

void TstEndToEnd::TheCommandLineDiagnosesTheSavedWork()
{
    QVERIFY2(QFile::exists(FSaved), "needs the work the first test saved");
    const TRun run = RunProgram({QStringLiteral("diagnose"), QStringLiteral("--data-dir"),
                                 DataDir(QStringLiteral("data-c")), FSaved, QStringLiteral("--json")});
    QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(run.Out.toUtf8(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(run.Out));
    QCOMPARE(report.value(QStringLiteral("days")).toInt(), 2);
    QCOMPARE(report.value(QStringLiteral("targetEnergy")).toDouble(), 1614.5);
}

QTEST_MAIN(TstEndToEnd)
#include "tst_endtoend.moc"
