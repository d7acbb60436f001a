// The balance pictures render from the resources at the sheet's size and bit depth, and they
// show the figure, not an empty square.

// lower layers
#include "sheet/sheetpictures.h"

// Qt
#include <QtTest>

using namespace mirume;

class TestSheetPictures : public QObject
{
    Q_OBJECT

private slots:
    void rendersAFigureAtTheSheetsSize_data();
    void rendersAFigureAtTheSheetsSize();
    void theTwoPicturesDiffer();
};

void TestSheetPictures::rendersAFigureAtTheSheetsSize_data()
{
    QTest::addColumn<int>("picture");
    QTest::newRow("balanced") << static_cast<int>(TBalancePicture::Good);
    QTest::newRow("unbalanced") << static_cast<int>(TBalancePicture::Weight);
}

void TestSheetPictures::rendersAFigureAtTheSheetsSize()
{
    QFETCH(int, picture);
    const QImage image = RenderBalancePicture(static_cast<TBalancePicture>(picture));
    QCOMPARE(image.size(), QSize(BalancePictureSize, BalancePictureSize));
    QCOMPARE(image.format(), QImage::Format_RGB888);
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));   // the corner stays paper-white
    // The top's staple band carries the 主食 colour in both pictures.
    int staple = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) == qRgb(0xdd, 0xb4, 0x23)) ++staple;
    QVERIFY2(staple > 200, qPrintable(QStringLiteral("staple-coloured samples: %1").arg(staple)));
}

void TestSheetPictures::theTwoPicturesDiffer()
{
    const QImage good = RenderBalancePicture(TBalancePicture::Good);
    const QImage weight = RenderBalancePicture(TBalancePicture::Weight);
    int differing = 0;
    for (int y = 0; y < good.height(); y += 4)
        for (int x = 0; x < good.width(); x += 4)
            if (good.pixel(x, y) != weight.pixel(x, y)) ++differing;
    QVERIFY(differing > 2000);
}

QTEST_MAIN(TestSheetPictures)
#include "tst_sheetpictures.moc"
