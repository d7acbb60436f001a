// own
#include "report/layout/imagecodec.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"
#include "report/output/pagefiles.h"
#include "report/output/pxscustompapyrexset.h"
#include "report/tests/reportfixture.h"

// lower layers
#include "core/fileutils.h"
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"
#include "core/tests/messageof.h"

// Qt
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mirume;
using namespace mirume::testing;

namespace {

// The hand-made template with its second text filled and turned, built into one page.
std::unique_ptr<TPXSCustomPapyrexSet> FixtureDocument()
{
    auto document = std::make_unique<TPXSCustomPapyrexSet>();
    document->LoadFromBytes(PxsFile(1, FixtureObjects()));
    TPxElmText *turned = document->ReportSet()->Section(0)->Report()->Find<TPxElmText>("eedAdvice2");
    turned->SetCaption("回転した見出し");
    turned->SetAlign(TPxAlign::taLeftJustify);
    turned->SetBounds(300, 2800, 2700, 3100);
    // The changes to the text come before this call, so that the built page shows them.
    document->BuildPages();
    return document;
}

// Returns what the program wrote to standard output; its error output and exit code are not looked
// at. A program that cannot be started gives an empty string, so the caller's search for the
// expected text fails.
std::string Output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return process.readAllStandardOutput().toStdString();
}

// Pixels whose colour differs by more than a rendering wobble (anti-aliased glyph edges).
double DifferingShare(const QImage &a, const QImage &b)
{
    // Pictures of different sizes count as wholly different, which is above the limit the golden
    // test allows.
    if (a.size() != b.size()) return 1.0;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // The largest of the three channel differences decides. 200 against 136 differs by 64
            // and still passes as equal, 200 against 135 does not.
            const int d = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
            differing += d > 64;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

std::uint32_t BigEndian(const std::string &bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed. The bytes
    // 00 00 0E C4 give 3780. Reading past the end throws, because at() checks the index.
    for (int i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

// The horizontal resolution a picture file records, in dots per inch, read from the format
// alone: BMP's pixels per metre, PNG's pHYs chunk (per metre), JPEG's JFIF density. 0 when
// the file records none.
double RecordedDpi(const std::string &bytes)
{
    if (bytes.rfind("BM", 0) == 0) {
        std::uint32_t perMetre = 0;
        // BMP stores the number low byte first at offset 38, so the loop starts with the highest
        // byte. 3780 per metre comes out as 96.01 dpi.
        for (int i = 3; i >= 0; --i) perMetre = perMetre << 8 | static_cast<unsigned char>(bytes.at(38 + static_cast<std::size_t>(i)));
        return perMetre * 0.0254;
    }
    if (bytes.rfind("\x89PNG", 0) == 0) {
        // Chunks follow the 8-byte signature. Each has a 4-byte length, a 4-byte type, its data
        // and a 4-byte checksum, so the next one starts 12 bytes plus the length further on. In
        // pHYs the horizontal value is at the start of the data and the unit 8 bytes later, where
        // 1 means metre.
        for (std::size_t at = 8; at + 8 <= bytes.size(); at += 12 + BigEndian(bytes, at, 4))
            if (bytes.compare(at + 4, 4, "pHYs") == 0)
                return bytes.at(at + 16) == 1 ? BigEndian(bytes, at + 8, 4) * 0.0254 : 0;
        return 0;
    }
    // The length 5 is given so that the zero byte after JFIF is compared too.
    if (bytes.rfind("\xff\xd8\xff\xe0", 0) == 0 && bytes.compare(6, 5, std::string("JFIF\0", 5)) == 0) {
        const int unit = static_cast<unsigned char>(bytes.at(13));
        const double density = BigEndian(bytes, 14, 2);
        return unit == 1 ? density : (unit == 2 ? density * 2.54 : 0);
    }
    return 0;
}

} // namespace

TEST(PageFiles, TheFixturePageMatchesItsGoldenPictureAtTwoZooms)
{
    // MIRUME_UPDATE_GOLDEN=1 writes the pictures anew, to be looked at before committing.
    const bool update = qEnvironmentVariableIsSet("MIRUME_UPDATE_GOLDEN");
    // The sizes are rounded from the exact page, not from each other. Ratio 40 gives 31750 × 44902
    // further down, so ratio 1 is about 793.75 × 1122.55 and half of that 396.9 × 561.3, hence 561
    // and not 562.
    for (const auto &[ratio, size] : {std::pair{1.0, QSize(794, 1123)}, std::pair{0.5, QSize(397, 561)}}) {
        SCOPED_TRACE(ratio);
        auto document = FixtureDocument();
        document->SetRatio(ratio);
        const QImage page = RenderPageBitmap(*document, 0);
        EXPECT_EQ(page.size(), size);
        const QString golden = QStringLiteral(TEST_DATA_DIR "/golden_page_%1.png").arg(qRound(ratio * 100));
        if (update) page.save(golden);
        // After an update this reads back the picture just written, so such a run says nothing
        // about whether the page is right.
        const QImage expected(golden);
        ASSERT_FALSE(expected.isNull()) << golden.toStdString();
        // Of the 891662 pixels at full size at most 2674 may differ, and 668 of the 222717 at half
        // size.
        EXPECT_LT(DifferingShare(page.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32)),
                  0.003);
    }
}

TEST(PageFiles, APdfKeepsTheTextReadableAndItsFontsEmbedded)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("page.pdf")).toStdString();
    auto document = FixtureDocument();
    SavePageFile(*document, 0, path);
    std::string text = Output(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                         QString::fromStdString(path), QStringLiteral("-")});
    // pdftotext places spaces and line breaks by layout, so they are dropped before searching. The
    // placeholder caption "Chart - chtBalance" thereby turns into "Chart-chtBalance".
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_NE(text.find("栄養指導の結果です。"), std::string::npos) << text;
    EXPECT_NE(text.find("Chart-chtBalance"), std::string::npos) << text;
    const std::string fonts = Output(QStringLiteral("pdffonts"), {QString::fromStdString(path)});
    EXPECT_NE(fonts.find("NotoSansCJK"), std::string::npos) << fonts;
    // Columns from the right: generation, object number, unicode, subset, embedded.
    const QStringList lines = QString::fromStdString(fonts).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // The first two lines are headings and were skipped. With no font listed the loop would check
    // nothing and pass.
    EXPECT_FALSE(lines.isEmpty());
    for (const QString &line : lines) {
        // Counting from the right is needed because the type column can itself contain a space,
        // which shifts the columns when counted from the left.
        const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 6);
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << line.toStdString();
    }
    const std::string info = Output(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
}

TEST(PageFiles, APngKeepsEveryPixelAndItsTransparency)
{
    QImage opaque(37, 5, QImage::Format_RGB32);   // a row length that no word size divides
    QImage clear(6, 9, QImage::Format_ARGB32);
    // Large enough to be deflated as two bands on two threads, an odd number of rows.
    QImage large(701, 333, QImage::Format_RGB32);
    QImage largeClear(500, 301, QImage::Format_ARGB32);
    // The values depend on the position, so swapped rows, columns or channels show up. Alpha is 0
    // at x = 0, where the colour still has to survive, since the comparison below uses ARGB32
    // without premultiplied colours.
    for (QImage *image : {&opaque, &clear, &large, &largeClear})
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                image->setPixel(x, y, qRgba(x * 7 % 256, y * 29 % 256, (x * y) % 256, image->hasAlphaChannel() ? (x * 40) % 256 : 255));
    QImage gray(4, 4, QImage::Format_Grayscale8);
    gray.fill(128);
    for (const QImage *image : {&opaque, &clear, &large, &largeClear, &gray}) {
        SCOPED_TRACE(image->format());
        const std::string png = EncodeImage(*image, TImageFormat::Png);
        const QImage back = QImage::fromData(reinterpret_cast<const uchar *>(png.data()), static_cast<int>(png.size()), "PNG");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.hasAlphaChannel(), image->hasAlphaChannel());
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image->convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(PageFiles, TheExtensionChoosesTheFormat)
{
    QTemporaryDir dir;
    auto document = FixtureDocument();
    struct Case { const char *name; const char *starts; };
    // The upper-case JPG shows that the case of the extension does not matter. The empty start for
    // page.pxp matches anything and skips the resolution check, as that file is examined after the
    // loop.
    const Case cases[] = {
        {"page.bmp", "BM"},
        {"page.JPG", "\xff\xd8"},
        {"page.jpeg", "\xff\xd8"},
        {"page.png", "\x89PNG"},
        {"page.pxp", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.filePath(QString::fromLatin1(c.name)).toStdString();
        SavePageFile(*document, 0, path);
        const std::string bytes = ReadFileBytes(path);
        EXPECT_EQ(bytes.substr(0, std::strlen(c.starts)), c.starts);
        if (*c.starts) {
            // The A4 page is 794 pixels wide; at the resolution the file gives, that is 210 mm.
            const double dpi = RecordedDpi(bytes);
            ASSERT_GT(dpi, 0) << "the file records its resolution";
            // At 96 dpi this is 794 / 96 × 25.4 = 210.1 mm, while a file marked with 72 dpi would
            // give 280 mm.
            EXPECT_NEAR(794 / dpi * 25.4, 210, 1.0) << dpi << " dpi";
        }
        if (std::string(c.starts) == "\xff\xd8") {
            // FF C0 and FF C2 are the markers of baseline and progressive frames. Within
            // compressed JPEG data an FF byte is followed by 00 or a restart marker, so a plain
            // search does not hit picture data by chance.
            EXPECT_NE(bytes.find("\xff\xc0"), std::string::npos) << "baseline frame";
            EXPECT_EQ(bytes.find("\xff\xc2"), std::string::npos) << "no progressive frame";
            EXPECT_EQ(DecodeJpeg(bytes).size(), QSize(794, 1123));
        }
    }

    // The page-image file: one object stream whose root bag describes the pages.
    const std::string pxp = ReadFileBytes(dir.filePath(QStringLiteral("page.pxp")).toStdString());
    // Unlike a template from PxsFile, this file has no extra length in front, so the serializer
    // reads it from the first byte.
    TStreamReader reader(pxp);
    TSerializableList objects;
    TSerializer serializer;
    serializer.LoadFromStream(reader, &objects);
    const auto *root = dynamic_cast<const TPropertySerializer *>(serializer.GetRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetInt("PageCount"), 1);
    EXPECT_EQ(root->GetInt("Page0.PixelsPerInch"), 600);
    EXPECT_EQ(root->GetInt("Page0.Count"), 1);
    EXPECT_EQ(root->GetObject("Page0.Childs0")->ClassName(), "TPXSCustomSection");
    EXPECT_EQ(root->GetObject("MetaPage")->ClassName(), "TPxReportSet");

    // At four bytes a pixel such an image would need about 5.7 GB.
    document->SetRatio(40);   // 31750 × 44902 pixels: refused before any memory is asked for
    const std::string huge = dir.filePath(QStringLiteral("huge.png")).toStdString();
    EXPECT_EQ(MessageOf([&] { SavePageFile(*document, 0, huge); }), "ページの大きさ 31750×44902 の画像は作れません。");
    // The refusal has to come before the file is created, or at least leave none behind.
    EXPECT_FALSE(FileExists(huge));
    for (const TImageFormat format : {TImageFormat::Bmp, TImageFormat::Png, TImageFormat::Jpeg})
        EXPECT_EQ(MessageOf([&] { EncodeImage(QImage(), format); }), "画像がありません。空の画像はファイルにできません。");

    const std::string gif = dir.filePath(QStringLiteral("page.gif")).toStdString();
    EXPECT_EQ(MessageOf([&] { SavePageFile(*document, 0, gif); }), "指定された拡張子のファイルタイプは不明です。(.gif)");
    EXPECT_FALSE(FileExists(gif));
}
