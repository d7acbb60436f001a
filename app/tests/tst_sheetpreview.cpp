// The result screen's F10 and F2 as start-up wires them: F10 previews the sheet of the tab
// shown (the person, that day's menu, that tab's advice), its errors reach the user while the
// screen stays open, and F2's new layout is the one the next F10 prints.

// own
#include "app/mainform.h"
#include "app/sheetpreview.h"
#include "app/startup.h"

// lower layers
#include "diagnosis/forms/resultdayform.h"
#include "diagnosis/forms/resultsettingform.h"
#include "model/settings.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"
#include "report/output/pxscustomsection.h"
#include "report/output/pxsprintpage.h"
#include "report/preview/pxspreviewform.h"
#include "sheet/resultsheetday.h"
#include "testsupport/messagecapture.h"
#include "testsupport/programfolders.h"
#include "testsupport/scripteddialogs.h"
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/messagedisplay.h"

// Qt
#include <QApplication>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace mirume;

namespace {

// Clicks the function keys of a real result screen and checks what would be printed, either by
// building the sheet directly and reading its captions or by looking at the modal window that
// opens. Each test gets freshly created windows with the sample loaded, while the data folder and
// the message capture are shared by all of them. A modal window holds up the click that opened it,
// so the code that inspects and closes it is queued on a zero timer before the click and runs
// inside the window's own event loop.
QString Caption(const TResultSheetDay &sheet, const char *name)
{
    auto *text = sheet.Pages(0).Section(0)->Report()->Find<TPxElmText>(name);
    // A missing element gives a text that no test expects, so a failure tells it apart from an
    // empty caption.
    return text ? QString::fromStdString(text->Caption()) : QStringLiteral("<none>");
}

// A disabled key is recorded as a failure and gets no click.
void ClickKey(TEMREscFuncButtons *bar, int fkey)
{
    // Buttons count from 0: F10 is Button(9), F2 is Button(1).
    TEMRDblLineButton *button = bar->Button(fkey - 1);
    QVERIFY2(button->isEnabled(), qPrintable(QStringLiteral("F%1 is disabled").arg(fkey)));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TstSheetPreview : public QObject
{
    Q_OBJECT

private:
    test::TProgramFolders FDir;   // the data folders, the window positions, the resources
    test::TMessageCapture FMessages;
    // Declared before FStarted and so destroyed after it: the windows go on asking this object for
    // answers after they are created.
    test::TScriptedDialogs FDialogs;
    std::unique_ptr<TStartedWindows> FStarted;
    // Fetched again by each init from the windows in FStarted; not for use once cleanup has run.
    TResultDayForm *FScreen = nullptr;

private slots:
    void init()
    {
        FMessages.Clear();
        // Assigned in place, which drops answers and counts left by the test before.
        FDialogs = test::TScriptedDialogs();
        FStarted = CreateWindows(FDir.FilePath(QStringLiteral("data")).toStdString(), FDialogs);
        QVERIFY(FStarted);
        // Other tests set 1 or 7, so each test starts from a known layout whatever start-up
        // loaded.
        FStarted->Model->Session().Settings().FResultSheetLayout = 0;
        FStarted->MainForm->OpenWorkFile(QStringLiteral(SAMPLES_DIR "/sample_woman40.mls"));
        FScreen = FStarted->MainForm->CreateResultScreen();
        QVERIFY(FScreen);
        FScreen->show();
        QVERIFY(FMessages.Texts().isEmpty());
    }
    void cleanup()
    {
        // Runs after a failed test too, so the old windows are gone before the next init resets
        // the dialogs they use.
        FStarted.reset();
    }

    void F10PreviewsTheSheetOfTheTabShown()
    {
        FScreen->tbcDays()->setCurrentIndex(2);
        // Set after the tab change, because the box holds the advice of the tab shown.
        FScreen->redAdvice()->setPlainText(QStringLiteral("2日目は野菜が足りています。"));
        const std::unique_ptr<TResultSheetDay> sheet = BuildScreenSheet(*FScreen, FStarted->MainForm->Model());
        QCOMPARE(sheet->PageCount(), 1);
        QCOMPARE(Caption(*sheet, "txtName"), QStringLiteral("見本 花子 様"));
        QCOMPARE(Caption(*sheet, "txtCook1"), QStringLiteral(" ------ 2日目 ------"));
        QCOMPARE(Caption(*sheet, "txtDays"), QStringLiteral("2"));
        QCOMPARE(Caption(*sheet, "txtAdvice"), QStringLiteral("2日目は野菜が足りています。"));

        // Stays -1 if no preview was reached, which differs from a preview of 0 pages.
        int pages = -1;
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<TPXSPreviewForm *>(QApplication::activeModalWidget());
            QVERIFY2(preview, "the preview did not open");
            pages = preview->Model().PageCount();
            // Without this the modal loop, and with it the click below, would not end.
            preview->close();
        });
        ClickKey(FScreen->efbFuncs(), 10);
        QCOMPARE(pages, 1);
        QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
    }

    void F10SaysWhenTheAdviceDoesNotFitTheSheet()
    {
        // Seven paragraphs of 60 characters, 420 in all, are meant to overflow the advice box.
        QStringList lines;
        for (int k = 0; k < 7; ++k) lines << QString(60, QChar(0x91CE));   // 野 × 60, several printed lines each
        FScreen->redAdvice()->setPlainText(lines.join(QLatin1Char('\n')));
        int previews = 0;
        const auto countPreview = [&] {
            if (auto *preview = qobject_cast<TPXSPreviewForm *>(QApplication::activeModalWidget())) {
                ++previews;
                preview->close();
            }
        };
        FDialogs.Answer(TDialogs::TAnswer::Cancel);
        // After a cancel nothing should open. The probe is queued all the same, so a preview that
        // did open would be counted and closed instead of blocking the test.
        QTimer::singleShot(0, countPreview);
        ClickKey(FScreen->efbFuncs(), 10);
        QCOMPARE(FDialogs.Count(test::TScriptedDialogs::TKind::OkCancel), 1);
        // The message quotes the text from where it is cut off. With one repeated character the
        // quote begins 野野 wherever that falls.
        QVERIFY(FDialogs.Last().Text.startsWith(QStringLiteral("アドバイスが結果シートのアドバイス欄に入りきりません。「野野")));
        QVERIFY(FDialogs.Last().Text.contains(QStringLiteral("から後は印刷されません。")));
        QCOMPARE(previews, 0);                    // キャンセル: back to the screen
        QVERIFY(FScreen->isVisible());

        FDialogs.Answer(TDialogs::TAnswer::Yes);   // OK: the preview as it will print
        QTimer::singleShot(0, countPreview);
        ClickKey(FScreen->efbFuncs(), 10);
        QCOMPARE(previews, 1);
        QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
    }

    void F10ErrorsReachTheUserAndTheScreenStays()
    {
        FStarted->Model->Session().Settings().FResultSheetLayout = 7;
        // No preview is expected, so no timer is queued to close one; the error is read from the
        // message capture.
        ClickKey(FScreen->efbFuncs(), 10);
        QCOMPARE(FMessages.Texts(), QStringList{QStringLiteral("不明な帳票種別です。")});
        QVERIFY(FScreen->isVisible());
    }

    void F2sLayoutIsTheOneF10Prints()
    {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TResultSettingForm *>(QApplication::activeModalWidget());
            QVERIFY2(dialog, "the layout dialog did not open");
            dialog->SetLayout(1);
            // Accepting, not closing, is what makes the choice count; the layout has to be set
            // before it.
            dialog->accept();
        });
        ClickKey(FScreen->efbFuncs(), 2);
        QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
        QCOMPARE(FStarted->Model->Session().Settings().FResultSheetLayout, 1);
        // Built from the live model without passing the layout, so the sheet shows that the stored
        // setting is what decides.
        const std::unique_ptr<TResultSheetDay> sheet = BuildScreenSheet(*FScreen, FStarted->MainForm->Model());
        QCOMPARE(sheet->ReportSet()->PaperOrient(), std::uint8_t{1});   // ResultSheetH.pxs, landscape
    }
};

QTEST_MAIN(TstSheetPreview)
#include "tst_sheetpreview.moc"
