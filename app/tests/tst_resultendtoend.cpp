// The result screen as a user works with it, under a real X server: a bundled sample opened,
// 診断 chosen from the menu bar, tabs switched, advice typed and a comment found through the
// comment search by its reading typed in hiragana, the work saved, cleared and opened again,
// and the advice of each tab found where it was written. Then the real binary photographs a
// tab of the saved work.
//
// With MIRUME_SCREENSHOT_DIR set, the result screen and the comment search are saved there.

// own
#include "app/mainform.h"
#include "app/startup.h"

// lower layers
#include "diagnosis/forms/resultdayform.h"
#include "diagnosis/forms/searchcommentform.h"
#include "testsupport/programfolders.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/widgetinput.h"
#include "ui/controls/messagedisplay.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// std
#include <functional>
#include <memory>

using namespace mirume;
using test::WhenModal;

namespace {

constexpr int ProcessTimeoutMs = 60000;

void ClickAt(QWidget *widget, QPoint pos) { QTest::mouseClick(widget, Qt::LeftButton, {}, pos); }

void ClickTab(QTabBar *tabs, int index) { ClickAt(tabs, tabs->tabRect(index).center()); }

// Text the input method commits into whatever holds the focus.
void CommitToFocus(const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the keyboard focus");
    QApplication::sendEvent(target, &commit);
}

// A key pressed where the keyboard would send it: the function-key bars listen to the whole
// application, so the key goes to the focused widget.
void PressToFocus(Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the keyboard focus");
    QTest::keyClick(target, key);
}

void SaveShot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("MIRUME_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QCoreApplication::processEvents();
    QVERIFY2(window->grab().save(QDir(dir).filePath(name), "PNG"), qPrintable(name));
}

// The advice box clicked at its end and the text committed there.
void WriteAdvice(TResultDayForm &form, const QString &text)
{
    QPlainTextEdit *advice = form.redAdvice();
    ClickAt(advice->viewport(), advice->viewport()->rect().center());
    QTextCursor cursor = advice->textCursor();
    cursor.movePosition(QTextCursor::End);
    advice->setTextCursor(cursor);
    CommitToFocus(text);
}

} // namespace

class TstResultEndToEnd : public QObject
{
    Q_OBJECT

private:
    test::TProgramFolders FDir;   // the data folders, the window positions, the resources
    test::TMessageCapture FMessages;

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.IsValid());
    }

    void AdviceWrittenOnEachTabComesBackWithTheSavedWork();
};

void TstResultEndToEnd::AdviceWrittenOnEachTabComesBackWithTheSavedWork()
{
    const QString saved = FDir.FilePath(QStringLiteral("advice.mls"));
    test::TScriptedDialogs dialogs;
    dialogs.AnswerAlways(TDialogs::TAnswer::Yes).ChooseFileAlways(saved);
    const std::unique_ptr<TStartedWindows> started =
        CreateWindows(FDir.FilePath(QStringLiteral("data")).toStdString(), dialogs);
    QVERIFY(started);
    TMainForm &form = *started->MainForm;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.OpenWorkFile(QStringLiteral(SAMPLES_DIR "/sample_man65.mls"));
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
    QAction *diagnosis = form.Action(QStringLiteral("MM_Diagnosis"));
    QVERIFY(diagnosis->isEnabled());
    QVERIFY(form.ResultForm());

    const QString dayOne = QStringLiteral("1日目は野菜が少なめです。");
    const QString dayTwo = QStringLiteral("2日目はよくできました。");
    QString inserted;
    QString total;
    WhenModal<TResultDayForm>([&](TResultDayForm &result) {
        // Whatever fails, the screen closes, so the menu's modal loop ends.
        struct TCloser { TResultDayForm &Form; ~TCloser() { Form.close(); } } closer{result};
        QCOMPARE(result.tbcDays()->count(), 3);
        total = result.redAdvice()->toPlainText();
        ClickTab(result.tbcDays(), 1);
        QCOMPARE(result.tbcDays()->currentIndex(), 1);
        QVERIFY(result.memDetails()->toPlainText().startsWith(QStringLiteral("摂取すべきと考えられるエネルギーは、")));
        WriteAdvice(result, dayOne + QLatin1Char('\n'));

        // F6: the reading typed in hiragana, the second comment that begins with it clicked.
        WhenModal<TSearchCommentForm>([&](TSearchCommentForm &search) {
            struct TCloser { TSearchCommentForm &Form; ~TCloser() { if (Form.isVisible()) Form.reject(); } } closer{search};
            QVERIFY(search.eedKana()->hasFocus());
            CommitToFocus(QStringLiteral("えんぶん"));
            PressToFocus(Qt::Key_Return);
            TCtrlGrid *comments = search.ctgComments();
            QVERIFY2(comments->RowCountEx() >= 3, qPrintable(QStringLiteral("%1 rows, kana %2, %3 comments").arg(comments->RowCountEx()).arg(search.eedKana()->text()).arg(form.Model().Masters().Comments().size())));
            QVERIFY(comments->Text(1, 1).startsWith(QStringLiteral("ｴﾝﾌﾞﾝ")));
            QVERIFY(comments->Text(1, 2).startsWith(QStringLiteral("ｴﾝﾌﾞﾝ")));
            SaveShot(&search, QStringLiteral("searchcomment.png"));
            inserted = QString::fromStdString(search.Search().MatchAt(1)->FMessage);
            ClickAt(comments->viewport(), comments->CellRect(2, 2).center());
        });
        PressToFocus(Qt::Key_F6);
        QTRY_VERIFY2(!inserted.isEmpty(), "the comment search was not answered");
        // Without a window manager nobody hands the activation back when a dialog closes.
        QApplication::setActiveWindow(&result);
        QTRY_VERIFY(result.isActiveWindow());
        inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(result.redAdvice()->toPlainText(), dayOne + QLatin1Char('\n') + inserted);
        SaveShot(&result, QStringLiteral("result-day1.png"));

        ClickTab(result.tbcDays(), 2);
        QCOMPARE(result.redAdvice()->toPlainText(), QString());
        WriteAdvice(result, dayTwo);
        ClickTab(result.tbcDays(), 1);
        QCOMPARE(result.redAdvice()->toPlainText(), dayOne + QLatin1Char('\n') + inserted);
        PressToFocus(Qt::Key_Escape);
    });
    ClickAt(form.menuBar(), form.menuBar()->actionGeometry(diagnosis).center());
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(form.ResultDayForm() && !form.ResultDayForm()->isVisible());
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));

    // 名前を付けて保存, so the sample the record came from stays as shipped.
    form.Action(QStringLiteral("MM_File_SaveAs"))->trigger();
    form.Action(QStringLiteral("MM_File_Clear"))->trigger();
    QCOMPARE(form.Model().Menu().Advices().Count(), 0);
    form.OpenWorkFile(saved);
    QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));

    QStringList found;
    WhenModal<TResultDayForm>([&](TResultDayForm &result) {
        struct TCloser { TResultDayForm &Form; ~TCloser() { Form.close(); } } closer{result};
        for (int tab = 0; tab < 3; ++tab) {
            ClickTab(result.tbcDays(), tab);
            found << result.redAdvice()->toPlainText();
        }
    });
    ClickAt(form.menuBar(), form.menuBar()->actionGeometry(diagnosis).center());
    QCOMPARE(found, (QStringList{total, dayOne + QLatin1Char('\n') + inserted, dayTwo}));

    // The real binary opens the saved work on day 1's tab.
    const QString shotDir = qEnvironmentVariable("MIRUME_SCREENSHOT_DIR");
    const QString shot = QDir(shotDir.isEmpty() ? FDir.Path() : shotDir).filePath(QStringLiteral("program-result1.png"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FDir.FilePath(QStringLiteral("config")));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(MIRUME_BINARY), {QStringLiteral("--data-dir"), FDir.FilePath(QStringLiteral("data2")),
                                                  QStringLiteral("--open"), saved, QStringLiteral("--screenshot"), shot,
                                                  QStringLiteral("--window"), QStringLiteral("result:1")});
    QVERIFY(program.waitForFinished(ProcessTimeoutMs));
    QCOMPARE(program.exitCode(), 0);
    const QImage image(shot);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 784 && image.height() >= 544);
}

QTEST_MAIN(TstResultEndToEnd)
#include "tst_resultendtoend.moc"
