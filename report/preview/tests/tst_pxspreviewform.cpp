// own
#include "report/preview/pxspreviewform.h"
#include "report/preview/pxsprintdialog.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"
#include "report/output/pxscustompapyrexset.h"
#include "testsupport/scripteddialogs.h"
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/emredit.h"
#include "ui/controls/emrfuncbuttons.h"
#include "ui/controls/messagedisplay.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QComboBox>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace mirume;

namespace {

// Seven A4 pages at 600 dpi, one body section each, "ページn" at the top in the colour given.
std::unique_ptr<TPXSCustomPapyrexSet> SevenPages(TPxColor textColour = 0)
{
    auto set = std::make_unique<TPxReportSet>();
    set->SetName("七頁");
    set->SetPixelsPerInch(600);
    // 4961 ÷ 600 × 25.4 is 210 mm and 7016 ÷ 600 × 25.4 is 297 mm. The fit test's pixel numbers
    // are derived from this size.
    set->SetPageSize(4961, 7016);
    for (int i = 1; i <= 7; ++i) {
        auto section = std::make_unique<TPXSSection>();
        // Appended, not concatenated: GCC 12 warns wrongly about operator+ with a literal here.
        std::string number = std::to_string(i);
        section->SetSectionName(std::string("P").append(number));
        // The section's report has a resolution and page size of its own; they repeat the set's,
        // so both measure in the same pixels.
        section->Report()->SetPixelsPerInch(600);
        section->Report()->SetPageSize(4961, 7016);
        TPxElmText *text = section->Report()->Add<TPxElmText>();
        text->SetBounds(600, 600, 4000, 900);
        text->SetCaption(std::string("ページ").append(number));
        text->SetFontColor(textColour);
        // The set takes the section over and the local pointer is null afterwards, so everything
        // is filled in before this line.
        set->AddSection(std::move(section));
    }
    auto document = std::make_unique<TPXSCustomPapyrexSet>();
    document->SetReportSet(std::move(set));
    // The pages are built from the report set, so it has to be handed over first.
    document->BuildPages();
    return document;
}

} // namespace

// Drives the preview form, its model and the print dialog with a real seven-page document. File
// choices come from scripted dialogs, message texts are collected in FMessages, and the settings
// live in a temporary folder that is emptied before each test. Each test creates the document and
// the dialogs before the form, so the form is destroyed first and never outlives what it refers
// to. Commands that may finish later through the event loop are awaited with the QTRY macros.
class TstPreviewForm : public QObject
{
    Q_OBJECT

private:
    // A member, so the folder exists for the whole run and is removed with the test object.
    QTemporaryDir FSettingsDir;
    // The texts shown through TMessageDisplay since the current test began.
    QStringList FMessages;

private slots:
    void initTestCase()
    {
        // The "Papyrex" store of this run lives in a folder of its own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettingsDir.path());
        // Installed once for all tests; it only records the text, so no test waits for someone to
        // close a message.
        TMessageDisplay::SetHandler([this](QWidget *, TMessageDisplay::TKind, const QString &text) { FMessages << text; });
    }

    // QTest calls this before every test function and every data row, so neither messages nor a
    // stored fit style carry over from one row to the next.
    void init()
    {
        FMessages.clear();
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Papyrex"), QString()).clear();
    }

    // 「出力」 asks for the file through the dialogs (bitmap offered first) and writes the pages there.
    void outputWritesWhereTheFileDialogChose()
    {
        auto document = SevenPages();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("結果.pdf"));
        test::TScriptedDialogs dialogs;
        // Answers are used in this order: the first click gets the path, the second an empty
        // string, which stands for a cancelled dialog.
        dialogs.ChooseFile(path).ChooseFile(QString());
        TPXSPreviewForm form(dialogs);
        form.SetReportSet(*document);
        form.funcBtns->Button(6)->click();
        QCOMPARE(dialogs.Last().Choice.Title, QStringLiteral("出力"));
        QCOMPARE(dialogs.Last().Choice.Mode, TFileChoice::TMode::Save);
        QCOMPARE(dialogs.Last().Choice.SelectedFilter, QStringLiteral("bmpイメージ (*.bmp)"));
        // The bitmap filter was preselected, yet the content is PDF: the extension of the chosen
        // name decides.
        QVERIFY(QByteArray::fromStdString(ReadFileBytes(path.toStdString())).startsWith("%PDF"));
        QCOMPARE(FMessages, QStringList{QStringLiteral("保存しました。")});
        form.funcBtns->Button(6)->click();   // cancelled: nothing written, nothing said
        QCOMPARE(FMessages.size(), qsizetype(1));
    }

    // The page is painted straight onto the window: only what a window can answer is asked of
    // it (Qt warns on stderr for every other metric), and its text keeps its colour there.
    void aPagePaintedOnTheWindowKeepsItsColoursAndAsksNothingElse()
    {
        // The lowest byte of the colour value is red, so 0x000000FF has to appear as pure red.
        auto document = SevenPages(0x000000FF);
        test::TScriptedDialogs dialogs;
        TPXSPreviewForm form(dialogs);
        form.SetReportSet(*document);
        form.resize(800, 900);
        // Set before the window is shown, so that a warning from the very first painting fails the
        // test too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPaintDevice")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // repaint() paints at once, whereas update() would only schedule it.
        form.preview->repaint();
        const QImage shown = form.grab().toImage();
        bool red = false;
        for (int y = 0; y < shown.height() && !red; ++y)
            for (int x = 0; x < shown.width() && !red; ++x) {
                const QColor c = shown.pixelColor(x, y);
                // Smoothed glyph edges blend with the white paper, so the limits leave some room;
                // one clearly red pixel is enough and ends both loops.
                red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        QVERIFY2(red, "red text shows red");
    }

    void zoomKeysStepThroughThePresets_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("in");
        // 90, 100 and 125 are neighbours in the preset list, so one step from 100 reaches either
        // of the others.
        QTest::newRow("from 100") << "100" << "90" << "125";
        // At both ends of the list the step outwards leaves the text as it is.
        QTest::newRow("10 is the smallest") << "10" << "10" << "25";
        QTest::newRow("800 is the largest") << "800" << "400" << "800";
        // A value between two presets goes to the nearest one on each side, not to a neighbour of
        // the rounded value.
        QTest::newRow("a typed 110 between presets") << "110" << "100" << "125";
        QTest::newRow("a text that is no number counts as 100") << "abc" << "90" << "125";
    }
    void zoomKeysStepThroughThePresets()
    {
        QFETCH(QString, start);
        QFETCH(QString, out);
        QFETCH(QString, in);
        auto document = SevenPages();
        test::TScriptedDialogs dialogs;
        TPXSPreviewForm form(dialogs);
        form.SetReportSet(*document);
        form.cmbRatio->setEditText(start);
        // The text reaches the model unchanged, even "abc"; only reading it as a number falls back
        // to 100.
        QCOMPARE(QString::fromStdString(form.Model().ZoomText()), start);
        form.Model().ZoomOut();
        QCOMPARE(form.cmbRatio->currentText(), out);
        // ZoomOut has replaced the text, so the start value is entered again before the other
        // direction is tried.
        form.cmbRatio->setEditText(start);
        form.Model().ZoomIn();
        QCOMPARE(form.cmbRatio->currentText(), in);
    }

    void zoomBoxReadsDecimalPercentsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("zoom");
        QTest::newRow("a typed 150") << "150" << 1.5;
        QTest::newRow("decimals") << "62.5" << 0.625;
        // 0x96 is 150 in decimal, so a parser that accepted hexadecimal would give 1.5 here.
        QTest::newRow("hexadecimal 0x96 is no 150 %") << "0x96" << 1.0;
        QTest::newRow("infinity is no zoom") << "inf" << 1.0;
        QTest::newRow("a percent sign makes no number") << "150%" << 1.0;
        // The zoom is capped at 3200 %, well above the largest preset of 800.
        QTest::newRow("beyond the largest zoom") << "99999" << 32.0;
    }
    void zoomBoxReadsDecimalPercentsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(double, zoom);
        auto document = SevenPages();
        test::TScriptedDialogs dialogs;
        TPXSPreviewForm form(dialogs);
        form.SetReportSet(*document);
        // Without this the keys would be added to the text already there, and "150" would not
        // stand alone.
        form.cmbRatio->lineEdit()->clear();
        QTest::keyClicks(form.cmbRatio->lineEdit(), typed);
        QCOMPARE(form.Model().Zoom(), zoom);
    }

    void functionKeysRunTheCommands()
    {
        auto document = SevenPages();
        test::TScriptedDialogs dialogs;
        TPXSPreviewForm form(dialogs);
        form.SetReportSet(*document);
        QCOMPARE(form.windowTitle(), QStringLiteral("印刷プレビュー - 七頁"));
        // The button index counts from 0, so 5 is F6, the next larger preset: 100 becomes 125.
        form.funcBtns->ButtonClick(5);
        QTRY_COMPARE(form.cmbRatio->currentText(), QStringLiteral("125"));
        // Index 3 is F4, the next page; index 2 below is F3, the previous one.
        form.funcBtns->ButtonClick(3);
        QTRY_COMPARE(form.Model().CurrentPage(), 2);
        form.funcBtns->ButtonClick(2);
        QTRY_COMPARE(form.Model().CurrentPage(), 1);
        QVERIFY(!form.funcBtns->GetButtonEnabled(1));   // F2 has no command
    }

    void fitButtonsFitAndTypingReleasesThem()
    {
        auto document = SevenPages();
        test::TScriptedDialogs dialogs;
        TPXSPreviewForm form(dialogs);
        form.SetReportSet(*document);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // All percentages and scroll ranges below follow from this size. If the form's layout
        // changes, this line fails first and shows why the others would.
        QCOMPARE(form.preview->size(), QSize(801, 554));
        // The smaller ratio wins: 801 ÷ 793.76 is 1.009 and 554 ÷ 1122.56 is 0.4935, cut to 49 %.
        // At 49 % the page is about 389 × 550 pixels, so neither scroll bar is needed.
        form.ClickFit(TPreviewFit::Page);
        QVERIFY(form.spdPageFit->isChecked());
        // A whole A4 page at 96 dpi is 794 × 1123 pixels; the paint box is 801 × 554.
        QCOMPARE(form.cmbRatio->currentText(), QStringLiteral("49"));
        QVERIFY(!form.hScrBar->isEnabled());
        QVERIFY(!form.vScrBar->isEnabled());
        form.ClickFit(TPreviewFit::Horizontal);
        QVERIFY(form.spdHorizontalFit->isChecked());
        QVERIFY(!form.spdPageFit->isChecked());
        // 801 ÷ 793.76 gives 100.9 %, which is cut to 100, not rounded up to 101; rounding up
        // would make the page wider than the box.
        QCOMPARE(form.cmbRatio->currentText(), QStringLiteral("100"));
        QVERIFY(form.vScrBar->isEnabled());
        // The range is the part of the page that does not fit: 569 pixels.
        QCOMPARE(form.vScrBar->maximum(), 1123 - 554);
        // The pressed button comes up again, and its fit still applies.
        form.cmbRatio->setEditText(QStringLiteral("30"));
        QVERIFY(!form.spdHorizontalFit->isChecked());
        form.ClickFit(TPreviewFit::Vertical);
        form.ClickFit(TPreviewFit::Vertical);
        QVERIFY(!form.spdVerticalFit->isChecked());
        QCOMPARE(form.cmbRatio->currentText(), QStringLiteral("49"));
        form.cmbRatio->setEditText(QStringLiteral("400"));
        QVERIFY(form.hScrBar->isEnabled());
        QCOMPARE(form.hScrBar->maximum(), 3175 - 801);   // 4961 × 96 ÷ 600 × 4
    }

    void theFitStyleIsStoredAndRestored_data()
    {
        QTest::addColumn<int>("fit");
        QTest::addColumn<bool>("typedAfter");
        QTest::addColumn<int>("stored");
        QTest::newRow("page") << int(TPreviewFit::Page) << false << 1;
        QTest::newRow("vertical") << int(TPreviewFit::Vertical) << false << 2;
        QTest::newRow("horizontal") << int(TPreviewFit::Horizontal) << false << 3;
        // The typed zoom releases the button, and the released state is what gets stored.
        QTest::newRow("typing after a fit stores none") << int(TPreviewFit::Horizontal) << true << 0;
    }
    void theFitStyleIsStoredAndRestored()
    {
        QFETCH(int, fit);
        QFETCH(bool, typedAfter);
        QFETCH(int, stored);
        auto document = SevenPages();
        test::TScriptedDialogs dialogs;
        {
            // The inner block destroys this form before the store is read and before the second
            // form opens, as closing and reopening the preview would.
            TPXSPreviewForm form(dialogs);
            form.SetReportSet(*document);
            form.ClickFit(static_cast<TPreviewFit>(fit));
            if (typedAfter) form.cmbRatio->setEditText(QStringLiteral("75"));
        }
        // Has to be opened with the same format, scope and name as in init(), or it would read
        // another store.
        const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Papyrex"), QString());
        QCOMPARE(settings.value(QStringLiteral("PXSPreview.FitStyle")).toInt(), stored);

        TPXSPreviewForm again(dialogs);
        again.resize(820, 638);
        again.SetReportSet(*document);
        // Indexed by the stored number; slot 0 is null because no button stands for "none", and
        // the branch below keeps it from being used.
        QToolButton *const buttons[] = {nullptr, again.spdPageFit, again.spdVerticalFit, again.spdHorizontalFit};
        if (stored == 0) {
            // Gives a delayed restore time to run; otherwise a fit applied by mistake could go
            // unnoticed.
            QTest::qWait(10);
            QCOMPARE(again.cmbRatio->currentText(), QStringLiteral("100"));
        } else {
            QTRY_VERIFY(buttons[stored]->isChecked());
            // The expected percentage is computed from the actual box size, so this part does not
            // depend on fixed pixel numbers as the fit test does. It takes the screen to have 96
            // dpi.
            const int percent = again.Model().FitPercent(static_cast<TPreviewFit>(stored), again.preview->size(), 96);
            QCOMPARE(again.cmbRatio->currentText(), QString::number(percent));
        }
    }

    void thePageFieldShowsTheCountOnlyWithoutFocus()
    {
        auto document = SevenPages();
        test::TScriptedDialogs dialogs;
        TPXSPreviewForm form(dialogs);
        form.SetReportSet(*document);
        form.show();
        // Waits for an active window, not just an exposed one, because only an active window gives
        // its fields the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.SetPage(3);
        QCOMPARE(form.eedPageIndex->text(), QStringLiteral("3 / 7"));
        form.eedPageIndex->setFocus();
        QTRY_COMPARE(form.eedPageIndex->text(), QStringLiteral("3"));
        // Selected so that the digit replaces the "3"; otherwise it would be added to it and make
        // a two-digit number.
        form.eedPageIndex->selectAll();
        QTest::keyClicks(form.eedPageIndex, QStringLiteral("9"));
        QCOMPARE(form.Model().CurrentPage(), 3);   // beyond the count: ignored
        form.eedPageIndex->selectAll();
        QTest::keyClicks(form.eedPageIndex, QStringLiteral("6"));
        QCOMPARE(form.Model().CurrentPage(), 6);
        form.cmbRatio->setFocus();
        QTRY_COMPARE(form.eedPageIndex->text(), QStringLiteral("6 / 7"));
        // 0 and 8 lie just outside 1..7, so both ends of the range are tried.
        form.SetPage(0);
        form.SetPage(8);
        QCOMPARE(form.Model().CurrentPage(), 6);
        // Saves a picture of the form to the path held in the variable; without the variable
        // nothing is written.
        if (qEnvironmentVariableIsSet("MIRUME_PREVIEW_SHOT")) form.grab().save(qEnvironmentVariable("MIRUME_PREVIEW_SHOT"));
    }

    void savingChoosesTheFormatByTheExtension()
    {
        auto document = SevenPages();
        test::TScriptedDialogs dialogs;
        TPXSPreviewForm form(dialogs);
        form.SetReportSet(*document);
        QTemporaryDir dir;
        // The capital letters check that the extension is compared regardless of case.
        const std::string jpeg = dir.filePath(QStringLiteral("page.JPG")).toStdString();
        form.Model().Save(jpeg);
        // FF D8 is the marker every JPEG file starts with.
        QVERIFY(QByteArray::fromStdString(ReadFileBytes(jpeg)).startsWith("\xff\xd8"));
        const std::string gif = dir.filePath(QStringLiteral("page.gif")).toStdString();
        try {
            form.Model().Save(gif);
            // QFAIL records the failure and returns from the test; it is reached only if Save did
            // not throw.
            QFAIL("a .gif was written");
        } catch (const Exception &e) {
            QCOMPARE(QString::fromStdString(e.Message()), QStringLiteral("指定された拡張子のファイルタイプは不明です。(.gif)"));
        }
        QVERIFY(!FileExists(gif));
    }

    void thePrintDialogAlwaysOffersPdfAndPrintsThroughTheModel()
    {
        auto document = SevenPages();
        test::TScriptedDialogs dialogs;
        TPXSPrintDialog dialog(7, dialogs);
        QCOMPARE(dialog.cmbPrinter->itemText(dialog.cmbPrinter->count() - 1), QStringLiteral("PDF に出力"));
        QCOMPARE(dialog.spnTo->value(), 7);
        QVERIFY(dialog.rdoAll->isChecked());
        QCOMPARE(dialog.spnCopies->value(), 1);
        QVERIFY(!dialog.chkCollate->isChecked());

        QTemporaryDir dir;
        // Chosen by position, so the test runs the same with or without printers on the machine.
        dialog.cmbPrinter->setCurrentIndex(dialog.cmbPrinter->count() - 1);
        dialog.eedPdfFile->setText(dir.filePath(QStringLiteral("out.pdf")));
        dialog.rdoRange->setChecked(true);
        dialog.spnFrom->setValue(2);
        dialog.spnTo->setValue(4);
        TPXSPreviewForm form(dialogs);
        form.SetReportSet(*document);
        // The dialog is never shown: Request() only reads the controls, here for pages 2 to 4.
        form.Model().Print(dialog.Request());
        QVERIFY(FileExists(dir.filePath(QStringLiteral("out.pdf")).toStdString()));
        QVERIFY(QByteArray::fromStdString(ReadFileBytes(dir.filePath(QStringLiteral("out.pdf")).toStdString())).startsWith("%PDF"));

        dialog.eedPdfFile->clear();
        dialog.accept();
        // The list holds this text alone, so the printing above showed no message.
        QCOMPARE(FMessages, QStringList{QStringLiteral("PDF の出力先ファイル名を指定してください。")});
        // Rejected is also a new dialog's initial result, so this shows that QDialog::accept() was
        // not reached.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TstPreviewForm)
#include "tst_pxspreviewform.moc"
