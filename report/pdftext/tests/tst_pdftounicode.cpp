// The repaired text maps: look-alike code points go back to the CP932 characters that share
// their glyphs, everything else stays, and a real PDF then reads back as it was written.

// lower layers
#include "core/fileutils.h"
#include "report/pdftext/pdftounicode.h"

// Qt
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace mirume;

namespace {
// Checks the text-map repair at two levels: single code points through PreferredCodePoint, and
// whole PDFs that are written with Qt, repaired, and read back by pdftotext. The PDF tests share
// one path: draw known lines, finish the file, repair its bytes, overwrite it, then compare the
// extracted text with what was drawn. The first repairs without drawn glyphs and expects an
// unchanged file size; the second passes a TDrawnGlyphs and has qpdf check the file's structure.
// Both skip when their tools are not installed, and all of them look up this font family.
const QString Family = QStringLiteral("Noto Sans CJK JP");
}

class TestPdfToUnicode : public QObject
{
    Q_OBJECT

private slots:
    void lookAlikesGoBackToCp932_data();
    void lookAlikesGoBackToCp932();
    void aWrittenPdfReadsBackAsWritten();
    void everyGlyphDrawnIsNamedAsDrawn();
};

void TestPdfToUnicode::lookAlikesGoBackToCp932_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("preferred");
    // The u suffix keeps each value a uint, the type its column was declared with; QtTest refuses
    // a row whose types differ.
    QTest::newRow("the Kangxi radical of 食") << 0x2FB7u << 0x98DFu;
    QTest::newRow("the Kangxi radical of 見") << 0x2F92u << 0x898Bu;
    QTest::newRow("the radical supplement's 長") << 0x2ED1u << 0x9577u;
    QTest::newRow("the em space is the ideographic space") << 0x2003u << 0x3000u;
    QTest::newRow("the hyphenation point is the katakana middle dot") << 0x2027u << 0x30FBu;
    QTest::newRow("a tab is the space") << 0x0009u << 0x0020u;
    QTest::newRow("the wave dash is the full-width tilde CP932 reads") << 0x301Cu << 0xFF5Eu;
    // From here on the input is already a CP932 character, so the expected value equals the code.
    QTest::newRow("an ideograph stays") << 0x98DFu << 0x98DFu;
    QTest::newRow("an ellipsis stays") << 0x2026u << 0x2026u;
    QTest::newRow("a letter stays") << 0x0041u << 0x0041u;
}

void TestPdfToUnicode::lookAlikesGoBackToCp932()
{
    QFETCH(uint, code);
    QFETCH(uint, preferred);
    QCOMPARE(static_cast<uint>(PreferredCodePoint(code, Family)), preferred);
}

void TestPdfToUnicode::aWrittenPdfReadsBackAsWritten()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.pdf"));
    const QString text = QStringLiteral("食事の見本・花子様 身長 日目");
    {
        // The inner scope ends the painting before the file is read: the PDF's closing part is
        // written only when the painter ends.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        QFont font(Family);
        font.setPointSize(12);
        painter.setFont(font);
        painter.drawText(QPointF(200, 400), text);
    }
    const std::string written = ReadFileBytes(path.toStdString());
    const std::string repaired = RepairPdfToUnicode(written, Family);
    QCOMPARE(repaired.size(), written.size());   // offsets in the file stay valid
    WriteFileAtomic(path.toStdString(), repaired);

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished());
    QCOMPARE(pdftotext.exitCode(), 0);
    // pdftotext ends a page with a form feed, which trimmed() removes together with the line
    // break.
    const QString extracted = QString::fromUtf8(pdftotext.readAllStandardOutput()).trimmed();
    QCOMPARE(extracted, text);
}

void TestPdfToUnicode::everyGlyphDrawnIsNamedAsDrawn()
{
    for (const char *tool : {"pdftotext", "qpdf"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drawn.pdf"));
    // Digits after katakana are glyphs the font's character map does not name; the tilde's
    // glyph is named by the wave dash too.
    const QStringList lines = {QStringLiteral("ビタミンB1 1.06mg"), QStringLiteral("ビタミンB2 毎食1～2皿"),
                               QStringLiteral("食事の見本・花子様")};
    QPdfWriter writer(path);
    TDrawnGlyphs drawn(writer.resolution(), writer.width(), writer.height());
    // Both devices get the same drawing calls in the same order, because glyph numbers follow
    // first use; a different order would name the wrong glyphs. The painter ends with each pass,
    // so the PDF is complete after the first one although writer is still in scope.
    for (QPaintDevice *device : {static_cast<QPaintDevice *>(&writer), &drawn.Device()}) {
        QPainter painter(device);
        // Bold is a second face with its own glyph numbering. Its lines start 1200 lower, at 1600,
        // 1900 and 2200 below the regular 400, 700 and 1000, so nothing overlaps.
        for (const bool bold : {false, true}) {
            QFont font(Family);
            font.setPointSize(12);
            font.setBold(bold);
            painter.setFont(font);
            for (qsizetype i = 0; i < lines.size(); ++i)
                painter.drawText(QPointF(200, 400 + 300 * i + (bold ? 1200 : 0)), lines[i]);
        }
    }
    QVERIFY(!drawn.Faces().empty());
    const std::string written = ReadFileBytes(path.toStdString());
    WriteFileAtomic(path.toStdString(), RepairPdfToUnicode(written, Family, &drawn));

    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    QVERIFY(check.waitForFinished());
    QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());   // offsets follow the new maps
    QProcess pdftotext;
    // With -raw the text comes in the order it was drawn, which is what makes the regular lines
    // followed by the bold ones the expected result.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished());
    QCOMPARE(pdftotext.exitCode(), 0);
    const QStringList extracted = QString::fromUtf8(pdftotext.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    QCOMPARE(extracted, lines + lines);
}

QTEST_MAIN(TestPdfToUnicode)
#include "tst_pdftounicode.moc"
