// The media window on a real Media folder: which nodes the tree shows, which preview and
// description a node gets, and what "出力" does with templates, old workbooks and folders.

// own
#include "media/forms/exceloutform.h"
#include "media/mediafolder.h"
#include "media/tests/packagebuilder.h"
#include "media/xlsx/workbook.h"
#include "media/xlsx/worksheet.h"

// lower layers
#include "core/cp932.h"
#include "core/fileutils.h"
#include "diagnosis/diagnosis.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "model/menumodel.h"
#include "model/settings.h"
#include "testsupport/scripteddialogs.h"
#include "ui/controls/messagedisplay.h"

// Qt
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// std
#include <filesystem>

using namespace mirume;

namespace {

// Callers pass UTF-8 literals and the file gets the CP932 bytes, the encoding the window expects
// of a description. Bytes that are not valid Shift-JIS cannot be made this way, so E.txt is
// written by hand further down.
void WriteText(const QString &path, const std::string &utf8) { WriteFileAtomic(path.toStdString(), ToCp932(utf8)); }

// One solid colour fills the whole picture, so a single pixel read back from the preview tells
// which file was drawn and how far it reaches.
void WriteImage(const QString &path, int w, int h, Qt::GlobalColor colour, const char *format)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, format));
}

// Builds a workbook with one command in A1. The inline string spares a shared-strings part. The
// command goes into the XML unescaped, so it must not contain "<" or "&". The output test reads
// its result from the same cell, {1, 1}.
void WriteTemplate(const QString &path, const std::string &command)
{
    const std::string sheet = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + command + "</t></is></c></row></sheetData>";
    WriteFileAtomic(path.toStdString(), test::BuildZip(test::WorkbookParts({{1, sheet}})));
}

// The coordinates count in the label's pixmap, not in the label. The checks for background colour
// therefore need a pixmap that covers the whole 409 × 217 box, with the picture drawn into a part
// of it.
QColor PixelOf(const QLabel *label, int x, int y) { return label->pixmap().toImage().pixelColor(x, y); }

} // namespace

// All tests share one Media folder and one set of models, prepared once by initTestCase. Each test
// then builds its own form and its own scripted dialogs, so selections and answers do not carry
// over. Outputs and settings files also go below FDir and vanish with it. What does carry over is
// FMessages, so a test that counts messages clears it just before the click it examines.
class TstExcelOutForm : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString FMedia;
    TNutritionTargets FTargets;
    TSettings FSettings;
    // Made in initTestCase from FTargets and FSettings. Both are declared earlier, so they are
    // still alive when this model is destroyed.
    std::unique_ptr<TInterviewModel> FInterview;
    TMETsModel FMETs;
    TMenuModel FMenu;
    TOverallResult FOverall;
    std::unique_ptr<TMediaSource> FSource;
    // Collects the text of each message the window shows, through the handler set at the end of
    // initTestCase.
    QStringList FMessages;

    QString Path(const QString &name) const { return FMedia + QLatin1Char('/') + name; }

private slots:
    void initTestCase()
    {
        FInterview = std::make_unique<TInterviewModel>(FTargets, FSettings);
        // The blank between the names matters: the output test expects it in the filled cell but
        // not in the file name.
        FInterview->SetName("見本 花子");
        FSource = std::make_unique<TMediaSource>(TMediaSource{*FInterview, FMETs, FMenu, FOverall, FSettings});
        FMedia = FDir.filePath(QStringLiteral("Media"));
        // A holds the template B with its companions; C is empty; a plain file lies beside.
        QVERIFY(QDir().mkpath(Path(QStringLiteral("A"))));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("C"))));
        WriteTemplate(Path(QStringLiteral("A/B.xlsx")), "**名前");
        WriteImage(Path(QStringLiteral("A/B.jpg")), 200, 100, Qt::blue, "JPG");
        WriteText(Path(QStringLiteral("A/B.txt")), "一行目\r\n二行目\r\n");
        // A folder's description lies beside the folder under the folder's name, not inside it,
        // just as B.txt lies beside B.xlsx.
        WriteText(Path(QStringLiteral("A.txt")), "フォルダの説明\r\n");
        WriteText(Path(QStringLiteral("readme.txt")), "ただのファイル\r\n");
        // Both pictures: the bitmap wins; 100 × 100 fills 217 × 217 of the 409 × 217 box.
        WriteTemplate(Path(QStringLiteral("D.xlsx")), "**名前");
        WriteImage(Path(QStringLiteral("D.bmp")), 100, 100, Qt::red, "BMP");
        WriteImage(Path(QStringLiteral("D.jpg")), 100, 100, Qt::blue, "JPG");
        // The argument 9 is out of range for this command, so filling E fails after the template
        // was opened. outputFailuresAreShownAndNothingIsOpened relies on that.
        WriteTemplate(Path(QStringLiteral("E.xlsx")), "**SV9");
        // The name promises a PNG but the content is text, so the preview has a file to find and
        // nothing to draw.
        WriteText(Path(QStringLiteral("E.png")), "壊れた画像");
        QFile latin(Path(QStringLiteral("E.txt")));
        QVERIFY(latin.open(QIODevice::WriteOnly));
        latin.write("\x81\x20");   // a lead byte without its trail byte: not Shift-JIS
        latin.close();
        QFile old(Path(QStringLiteral("F.xls")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // With four bytes there is no workbook to read here, so listing F and enabling its output
        // cannot depend on opening the file.
        old.write("\xD0\xCF\x11\xE0");
        old.close();
        TMessageDisplay::SetHandler([this](QWidget *, TMessageDisplay::TKind, const QString &text) { FMessages << text; });
    }

    // Of everything in the folder, four names remain at the top. C drops out because it holds no
    // workbook, readme.txt because it is none, and the pictures and texts beside a template make
    // no nodes of their own. Names appear without their extension.
    void theTreeKeepsOnlyFoldersWithTemplates()
    {
        test::TScriptedDialogs dialogs;
        TExcelOutForm form(FMedia.toStdString(), *FSource, "", "", dialogs);
        QTreeWidget *tree = form.trvMedias();
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) top << tree->topLevelItem(i)->text(0);
        QCOMPARE(top, (QStringList{QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")}));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("B"));
        QCOMPARE(form.windowTitle(), QStringLiteral("媒体出力"));
        QCOMPARE(form.size(), QSize(746, 532));
    }

    // An invalid QColor in "inside" stands for "no picture expected"; the test then returns before
    // it looks at "edge".
    void nodesShowTheirPreviewAndDescription_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("output");
        QTest::addColumn<QColor>("inside");    // pixel at (10, 10)
        QTest::addColumn<QPoint>("edge");      // last pixel of the picture
        QTest::newRow("a folder: its description, no output") << "A" << "フォルダの説明\n" << false << QColor() << QPoint();
        // The width limits the scale: 409 / 200 = 2.045, so the height becomes 100 × 2.045 =
        // 204.5, rounded to 205 rows. The last pixel is therefore (408, 204).
        QTest::newRow("a template with a JPEG, scaled to the box's width")
            << "B" << "一行目\n二行目\n" << true << QColor(Qt::blue) << QPoint(408, 204);
        // Here the height limits the scale: 217 / 100 = 2.17 gives 217 × 217, last pixel (216,
        // 216). Red can only come from D.bmp, as D.jpg is blue.
        QTest::newRow("the bitmap before the JPEG, a small one enlarged")
            << "D" << "説明文はありません。" << true << QColor(Qt::red) << QPoint(216, 216);
        QTest::newRow("an old workbook is listed and may be chosen") << "F" << "説明文はありません。" << true << QColor() << QPoint();
        QTest::newRow("a damaged picture and a description that is not Shift-JIS")
            << "E" << "説明文のファイル (E.txt) がShift-JISではないため表示できません。" << true << QColor() << QPoint();
    }
    void nodesShowTheirPreviewAndDescription()
    {
        QFETCH(QString, node);
        QFETCH(QString, description);
        QFETCH(bool, output);
        QFETCH(QColor, inside);
        QFETCH(QPoint, edge);
        test::TScriptedDialogs dialogs;
        TExcelOutForm form(FMedia.toStdString(), *FSource, "", "", dialogs);
        // The name alone is enough at any depth: B is found although it lies inside A.
        QVERIFY(form.SelectNode(node.toStdString()));
        QCOMPARE(form.memReadme()->toPlainText(), description);
        QCOMPARE(form.btnOutput()->isEnabled(), output);
        // The part of the box that the picture leaves free has the window's own colour, so
        // comparing with it shows where the picture ends.
        const QColor background = form.palette().color(QPalette::Window);
        if (!inside.isValid()) {
            QCOMPARE(PixelOf(form.imgPreview(), 400, 210), background);   // no picture drawn
            return;
        }
        // JPEG colours drift a little; the hue is what tells the pictures apart.
        QVERIFY(qAbs(PixelOf(form.imgPreview(), 10, 10).hue() - inside.hue()) < 10);
        QVERIFY(PixelOf(form.imgPreview(), edge.x(), edge.y()) != background);
        // Two pixels past the edge must be background again, which leaves one pixel for rounding.
        // A side that fills the box has nothing beyond it and is skipped: for B, 408 + 2 = 410
        // lies outside the 409 columns, while row 204 + 2 = 206 is checked.
        if (edge.x() + 2 < 409) QCOMPARE(PixelOf(form.imgPreview(), edge.x() + 2, 10), background);
        if (edge.y() + 2 < 217) QCOMPARE(PixelOf(form.imgPreview(), 10, edge.y() + 2), background);
    }

    // The shipped folder: every folder and hand-out the tree lists shows a picture.
    void everyShippedNodeHasAPreviewPicture()
    {
        int templates = 0;
        const std::string media = std::string(MIRUME_RESOURCE_DIR) + "/Media";
        // A stack of nodes still to visit, which replaces recursion. It points into "nodes" and
        // the children lists, so these must stay unchanged until the loop ends.
        std::vector<const TMediaNode *> pending;
        const std::vector<TMediaNode> nodes = AddMediaNodes(media, templates);
        for (const TMediaNode &node : nodes)
            pending.push_back(&node);
        QVERIFY(!pending.empty());
        while (!pending.empty()) {
            const TMediaNode *node = pending.back();
            pending.pop_back();
            // The path is the failure text, so a missing picture is reported with the node it
            // belongs to.
            QVERIFY2(PreviewFile(node->Path), node->Path.c_str());
            for (const TMediaNode &child : node->Children)
                pending.push_back(&child);
        }
    }

    void outputWritesANamedWorkbookIntoTheChosenFolderAndStartsTheCompanion()
    {
        const QString copy = FDir.filePath(QStringLiteral("companion.xlsx"));
        const QString out = FDir.filePath(QStringLiteral("保存先"));
        const std::string settings = FDir.filePath(QStringLiteral("mirume.ini")).toStdString();
        QVERIFY(QDir().mkpath(out));
        test::TScriptedDialogs dialogs;
        // One answer per question, in the order the window asks: the folder for btnFolder, then
        // success for opening the first workbook and failure for the second.
        dialogs.ChooseFile(out).OpenDocuments(true).OpenDocuments(false);
        // The trailing "sh" becomes $0 of the shell script, so an argument that the window appends
        // to the command arrives as $1. The copy can only appear if the companion was started with
        // the path of an existing file.
        TExcelOutForm form(FMedia.toStdString(), *FSource, "/bin/sh -c \"cp $1 " + copy.toStdString() + "\" sh",
                           settings, dialogs);
        QTest::mouseClick(form.btnFolder(), Qt::LeftButton);
        QCOMPARE(form.lblFolder()->text(), QStringLiteral("保存先: ") + out);
        QVERIFY(form.SelectNode("B"));
        // The template's bytes are kept to show after both runs that filling works on a copy and
        // leaves the template as it was.
        const QByteArray before = [&] { QFile f(Path(QStringLiteral("A/B.xlsx"))); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // The person's blank goes; a second run of the same day gets a number.
        const QStringList expected = {out + QStringLiteral("/B_見本花子_") + today + QStringLiteral(".xlsx"),
                                      out + QStringLiteral("/B_見本花子_") + today + QStringLiteral(" (2).xlsx")};
        for (const QString &path : expected) {
            // Clearing in each pass makes the count after the loop speak of the second run alone.
            FMessages.clear();
            QTest::mouseClick(form.btnOutput(), Qt::LeftButton);
            QCOMPARE(form.LastOutput(), path);
            QCOMPARE(form.lblSaved()->text(), QStringLiteral("保存しました: ") + path);
            QCOMPARE(TWorkbook::Open(path.toStdString())->ActiveSheet().CellText({1, 1}), std::string("見本 花子"));
        }
        // The refused attempt is recorded as well, so both paths appear, in the order of the
        // clicks.
        QCOMPARE(dialogs.Texts(test::TScriptedDialogs::TKind::OpenDocument), expected);
        QCOMPARE(FMessages.size(), 1);   // the second workbook could not be opened: say where it is
        QVERIFY2(FMessages.front().endsWith(expected.back()), qPrintable(FMessages.front()));
        // The companion is a process of its own and may finish after the click returns, so the
        // check waits for the file instead of looking once.
        QTRY_VERIFY(QFileInfo::exists(copy));
        QFile templ(Path(QStringLiteral("A/B.xlsx")));
        QVERIFY(templ.open(QIODevice::ReadOnly));
        QCOMPARE(templ.readAll(), before);

        // The next window starts in the folder chosen last.
        test::TScriptedDialogs again;
        // No folder is chosen in this window; it can know the path only from the settings file
        // that the first window wrote.
        TExcelOutForm next(FMedia.toStdString(), *FSource, "", settings, again);
        QCOMPARE(QString::fromStdString(next.OutputFolder()), out);
    }

    // "saved" is the expected start of the label lblSaved; empty means that the label must stay
    // empty because nothing was written.
    void outputFailuresAreShownAndNothingIsOpened_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("saved");
        QTest::newRow("a command error") << "E" << "置換子の引数が範囲外です [9]" << "途中まで記入したブックを保存しました: ";
        QTest::newRow("an old binary workbook") << "F" << "「F.xls」は古い形式 (.xls) のExcelブックなので記入できません。" << "";
    }
    void outputFailuresAreShownAndNothingIsOpened()
    {
        QFETCH(QString, node);
        QFETCH(QString, message);
        QFETCH(QString, saved);
        test::TScriptedDialogs dialogs;
        // A part written before an error stays in the test's folder, not in the user's documents.
        const QString out = FDir.filePath(QStringLiteral("failures"));
        QVERIFY(QDir().mkpath(out));
        const std::string settings = FDir.filePath(QStringLiteral("failures.ini")).toStdString();
        // The folder is set through the settings file, so the scripted dialogs need no answers and
        // any question at all would show up in Asked().
        WriteMediaOutputFolder(settings, out.toStdString());
        TExcelOutForm form(FMedia.toStdString(), *FSource, "", settings, dialogs);
        QVERIFY(form.SelectNode(node.toStdString()));
        FMessages.clear();
        QTest::mouseClick(form.btnOutput(), Qt::LeftButton);
        QCOMPARE(FMessages.size(), 1);
        // Only the beginning is compared, as the window may add details after it.
        QVERIFY2(FMessages.front().startsWith(message), qPrintable(FMessages.front()));
        QVERIFY(dialogs.Asked().empty());
        // What the window says was saved: the part before the error, never a whole hand-out.
        QVERIFY2(saved.isEmpty() ? form.lblSaved()->text().isEmpty() : form.lblSaved()->text().startsWith(saved + out),
                 qPrintable(form.lblSaved()->text()));
    }

    void doubleClickOnAFolderDoesNothing()
    {
        test::TScriptedDialogs dialogs;
        TExcelOutForm form(FMedia.toStdString(), *FSource, "", "", dialogs);
        QVERIFY(form.SelectNode("A"));
        QTreeWidget *tree = form.trvMedias();
        // visualItemRect answers in coordinates of the viewport, so the double click has to go to
        // the viewport and not to the tree itself.
        const QRect rect = tree->visualItemRect(tree->currentItem());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(dialogs.Asked().empty());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code must be included
// here, after the class.
QTEST_MAIN(TstExcelOutForm)
#include "tst_exceloutform.moc"
