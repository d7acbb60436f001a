// The real binary under a virtual display: it opens a sample save file and photographs its
// main window, which must show the sample's menu in the three meal colours.

// Qt
#include <QColor>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// std
#include <gtest/gtest.h>

#include <set>

namespace mirume {
namespace {

TEST(MainWindowScreenshot, ShowsTheSampleMenuInTheMealColours)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shot = dir.filePath(QStringLiteral("main.png"));
    QProcess program;
    program.start(QStringLiteral(MIRUME_BINARY),
                  {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("data")), QStringLiteral("--open"),
                   QStringLiteral(SAMPLES_DIR "/sample_man65.mls"), QStringLiteral("--screenshot"), shot});
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // Each meal block paints its background over whole rows, so every meal colour is there.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    for (const QRgb meal : {QRgb(0xDDFFFF), QRgb(0xFFFFDD), QRgb(0xFFDDBB)})
        EXPECT_TRUE(colours.count(meal)) << std::hex << meal;
}

// Each window --window names is photographed on its own, at its own size, as soon as it is up.
TEST(MainWindowScreenshot, EveryNamedWindowIsPhotographed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case { const char *window; int minWidth, minHeight; };
    const Case cases[] = {{"main", 700, 450},     {"interview", 700, 500},     {"mets", 300, 200},
                          {"dishes", 800, 400},   {"classes", 400, 400},       {"commentclasses", 300, 300},
                          {"comments", 700, 450}, {"svs", 600, 300},           {"settings", 500, 400},
                          {"result:1", 784, 544}, {"searchcomment", 600, 400}, {"manualsv", 150, 150},
                          {"resultsetting", 300, 100}, {"media:結果のお知らせ", 700, 500},
                          {"breakdown:1", 600, 400}, {"preview:0", 700, 500}, {"copymeal", 300, 120},
                          {"filedialog:backup", 500, 300}};
    std::set<std::pair<int, int>> sizes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        const QString shot = dir.filePath(QString::fromUtf8(c.window).replace(u':', u'_') + QStringLiteral(".png"));
        QProcess program;
        program.start(QStringLiteral(MIRUME_BINARY),
                      {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("data")), QStringLiteral("--screenshot"),
                       shot, QStringLiteral("--window"), QString::fromUtf8(c.window)});
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const QImage image(shot);
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), c.minWidth);
        EXPECT_GE(image.height(), c.minHeight);
        sizes.insert({image.width(), image.height()});
    }
    EXPECT_EQ(sizes.size(), std::size(cases)) << "each picture is of its own window";
}

// A result tab that the menu does not have, or a hand-out that is not shipped, is refused with a
// message, and no picture is left.
TEST(MainWindowScreenshot, AResultTabThatIsNotThereFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *window : {"result:2", "result:x", "media:ない", "preview:2"}) {
        SCOPED_TRACE(window);
        const QString shot = dir.filePath(QString::fromUtf8(window).replace(u':', u'_') + QStringLiteral(".png"));
        QProcess program;
        program.start(QStringLiteral(MIRUME_BINARY),
                      {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("data")), QStringLiteral("--screenshot"),
                       shot, QStringLiteral("--window"), QString::fromUtf8(window)});
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        EXPECT_NE(program.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(shot));
        EXPECT_FALSE(program.readAllStandardError().isEmpty());
    }
}

} // namespace
} // namespace mirume
