// The chart painters on real images: the spinning-top chart's geometry, cells, numbers, "以上"
// and tilt at two device-pixel ratios; the bar ratio chart's fill, outline and target line;
// both chart entities through the object stream and the class registry.

// lower layers
#include "core/classregistry.h"
#include "core/exceptions.h"
#include "core/serializer.h"
#include "core/stream.h"
#include "diagnosis/charts/balancexchartentity.h"
#include "diagnosis/charts/balancexpainter.h"
#include "diagnosis/charts/chartclasses.h"
#include "diagnosis/charts/emrbarratiochart.h"

// Qt
#include <QImage>
#include <QPainter>
#include <QTest>

// std
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace mirume;

namespace {

constexpr double Pi = std::numbers::pi;
const QColor Axis(90, 191, 218);
const QColor Grey(128, 128, 128);

// Paints into a white image of size logical pixels at the given device-pixel ratio, as a
// widget on a high-density screen would get it.
QImage PaintChart(const TBalanceXInfo &info, const QRect &rect, QSize size, qreal dpr)
{
    QImage image(size * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintBalanceX(info, painter, rect);
    return image;
}

// The colour under a logical point.
QColor At(const QImage &image, QPoint logical)
{
    const qreal dpr = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(logical.x() * dpr), static_cast<int>(logical.y() * dpr));
}

// Pixels of exactly this colour in a logical square around centre.
int CountAround(const QImage &image, QPoint centre, int half, const QColor &color)
{
    const qreal dpr = image.devicePixelRatio();
    int count = 0;
    for (int y = static_cast<int>((centre.y() - half) * dpr); y < (centre.y() + half) * dpr; ++y)
        for (int x = static_cast<int>((centre.x() - half) * dpr); x < (centre.x() + half) * dpr; ++x)
            if (image.valid(x, y) && image.pixelColor(x, y) == color)
                ++count;
    return count;
}

int CountAll(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                ++count;
    return count;
}

// Group 1's band runs from height 0.8 to 1.0 over 60 degrees starting at -30 degrees.
double Group1Edge(int target, int n) { return -Pi / 6 + n * (Pi / 3) / target; }

std::string Save(TSerializable &root)
{
    TSerializer serializer;
    serializer.SetRoot(&root);
    TStreamWriter out;
    serializer.SaveToStream(out);
    return out.Bytes();
}

// Loads a stream into list and returns its root.
TSerializable *Load(const std::string &bytes, TSerializableList &list)
{
    TSerializer serializer;
    TStreamReader in(bytes);
    serializer.LoadFromStream(in, &list);
    return serializer.GetRoot();
}

} // namespace

class TestCharts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterChartClasses(); }

    void LayoutIsTheSmallerFitCentredInTheRectangle()
    {
        // 377 × 273: 273 ÷ 1.3 = 210 is below 377 ÷ 1.6, the box is 336 wide, and its left
        // margin of 20.5 rounds to the even 20.
        const QRect rect(10, 5, 377, 273);
        const TBalanceXGeometry geometry(rect, false, false);
        QCOMPARE(geometry.Unit(), 210.0);
        QCOMPARE(geometry.Origin(), QPoint(30, 5));
        // The tip sits 0.75 units from the box's left and 0.1 above its bottom.
        QCOMPARE(geometry.Map(0, 0), QPoint(30 + 158, 5 + 252));

        TBalanceXInfo info;
        info.SetBalance(true);
        const QImage image = PaintChart(info, rect, QSize(400, 290), 1);
        // The axis stands straight above the tip, between heights 1.02 and 1.13.
        QCOMPARE(At(image, QPoint(188, 5 + 26)), Axis);
        // Outside the rectangle nothing is painted.
        QCOMPARE(At(image, QPoint(5, 2)), QColor(Qt::white));
    }

    void CellsAreFilledPerServingAndNumbered_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<QString>("cells");   // per cell 0…5: F filled, O outlined, - not drawn
        QTest::addColumn<bool>("over");       // "以上" written
        QTest::addColumn<qreal>("dpr");
        for (const qreal dpr : {1.0, 2.0}) {
            const QByteArray suffix = dpr == 1 ? "" : ", device-pixel ratio 2";
            const auto row = [&](const char *why) -> QTestData & { return QTest::newRow((QByteArray(why) + suffix).constData()); };
            row("target 5, volume 3: three filled, two outlined") << 3 << QStringLiteral("FFFOO-") << false << dpr;
            row("volume 6: a sixth filled cell beyond the sector") << 6 << QStringLiteral("FFFFFF") << false << dpr;
            row("volume 9: six filled and 以上") << 9 << QStringLiteral("FFFFFF") << true << dpr;
            row("volume 0: every cell outlined in grey") << 0 << QStringLiteral("OOOOO-") << false << dpr;
        }
    }
    void CellsAreFilledPerServingAndNumbered()
    {
        QFETCH(int, volume);
        QFETCH(QString, cells);
        QFETCH(bool, over);
        QFETCH(qreal, dpr);
        const QRect rect(0, 0, 377, 273);
        TBalanceXInfo info;
        info.SetServing(1, {5, volume});
        for (int group = 2; group <= 5; ++group)
            info.SetServing(group, {info.GetTarget(group), info.GetTarget(group)});
        info.SetBalance(true);
        const QImage image = PaintChart(info, rect, rect.size(), dpr);
        const TBalanceXGeometry geometry(rect, false, false);
        const QColor staple = GroupColor(1);

        for (int n = 0; n < 6; ++n) {
            const QString why = QStringLiteral("cell %1").arg(n + 1);
            // Inside the cell near its outer left corner, clear of the number and the outline.
            const QPoint inside = geometry.MapPolar(0.975, Group1Edge(5, n) + 0.035);
            const double middle = (Group1Edge(5, n) + Group1Edge(5, n + 1)) / 2;
            const QPoint centre = geometry.MapPolar(0.9, middle);
            const QChar kind = cells[n];
            if (kind == u'F') {
                QVERIFY2(At(image, inside) == staple, qPrintable(why));
                QVERIFY2(CountAround(image, centre, 10, Qt::white) > 5, qPrintable(why + QStringLiteral(" has a white number")));
            } else if (kind == u'O') {
                QVERIFY2(At(image, inside) == QColor(Qt::white), qPrintable(why));
                QVERIFY2(CountAround(image, centre, 10, Grey) > 5, qPrintable(why + QStringLiteral(" has a grey number")));
                // The outline crosses the cell's middle direction at the band's outer edge.
                QVERIFY2(CountAround(image, geometry.MapPolar(0.99, middle), 3, staple) > 0,
                         qPrintable(why + QStringLiteral(" is outlined")));
            } else {
                QVERIFY2(CountAround(image, centre, 12, staple) == 0, qPrintable(why + QStringLiteral(" is not drawn")));
                QVERIFY2(CountAround(image, centre, 12, Grey) == 0, qPrintable(why + QStringLiteral(" has no number")));
            }
        }
        // Black appears only in "以上".
        QCOMPARE(CountAll(image, Qt::black) > 0, over);
    }

    void DamagedStatesStillDrawInReasonableTime()
    {
        // Values no diagnosis makes, as a damaged template could hold them.
        TBalanceXInfo info;
        info.SetServing(1, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()});
        info.SetServing(4, {1, std::numeric_limits<int>::min()});
        info.SetFontSize(std::numeric_limits<int>::max());
        const QImage image = PaintChart(info, QRect(0, 0, 377, 273), QSize(377, 273), 1);
        QVERIFY(!image.isNull());
        const QImage empty = PaintChart(info, QRect(0, 0, 0, 0), QSize(10, 10), 1);
        QCOMPARE(empty.pixelColor(5, 5), QColor(Qt::white));
    }

    void AnUnbalancedTopLeansTenDegreesAboutItsTip_data()
    {
        QTest::addColumn<bool>("balance");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("degrees");   // the axis' direction, anticlockwise from straight up
        QTest::newRow("in balance it stands upright") << true << false << 0;
        QTest::newRow("out of balance it leans left") << false << false << 10;
        QTest::newRow("leaning right when asked") << false << true << -10;
        QTest::newRow("UnbalanceRight alone changes nothing") << true << true << 0;
    }
    void AnUnbalancedTopLeansTenDegreesAboutItsTip()
    {
        QFETCH(bool, balance);
        QFETCH(bool, right);
        QFETCH(int, degrees);
        const QRect rect(0, 0, 377, 273);
        TBalanceXInfo info;
        info.SetBalance(balance);
        info.SetUnbalanceRight(right);
        const QImage image = PaintChart(info, rect, rect.size(), 1);
        const TBalanceXGeometry upright(rect, false, false);
        const double turn = (90 + degrees) * Pi / 180;
        const QPoint axis = upright.Map(1.075 * std::sin(turn), 1.075 * std::cos(turn));
        QCOMPARE(At(image, axis), Axis);
        if (degrees != 0)
            QVERIFY(At(image, upright.Map(1.075, 0)) != Axis);
    }

    void NumbersStayInsideTheirCells_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("balance");
        // The result screen's chart, the sheet's at 96 dpi (portrait 68 × 55 mm, landscape 86 × 70 mm)
        // and the hand-out picture.
        const std::pair<const char *, QSize> sizes[] = {
            {"result screen", {377, 273}}, {"portrait sheet", {257, 208}}, {"landscape sheet", {325, 265}},
            {"hand-out picture", {900, 900}}};
        for (const auto &[name, size] : sizes) {
            QTest::newRow((QByteArray(name) + ", upright").constData()) << size << true;
            QTest::newRow((QByteArray(name) + ", leaning").constData()) << size << false;
        }
    }
    void NumbersStayInsideTheirCells()
    {
        QFETCH(QSize, size);
        QFETCH(bool, balance);
        // The usual targets with milk and fruit half eaten: their narrow cells meet at the tip.
        TBalanceXInfo info;
        const int targets[] = {6, 6, 4, 2, 2}, volumes[] = {5, 6, 5, 1, 1};
        for (int g = 1; g <= 5; ++g)
            info.SetServing(g, {targets[g - 1], volumes[g - 1]});
        info.SetBalance(balance);
        info.SetColor(0xC0F0FF);   // a background that is neither a number's white nor its grey
        const QRect rect(QPoint(0, 0), size);
        const QImage image = PaintChart(info, rect, size, 1);
        const TBalanceXGeometry geometry(rect, !balance, false);

        // Each cell's polygon as the chart shrinks it from its band's sector.
        std::vector<std::pair<QPolygon, bool>> cells;   // polygon, filled
        for (int g = 1; g <= 5; ++g) {
            const int target = targets[g - 1];
            const double inner = g <= 3 ? 1.0 - 0.2 * g : 0.0, outer = g <= 3 ? inner + 0.2 : 0.4;
            const double first = g <= 3 ? -Pi / 6 : g == 4 ? -0.01 : 0.01;
            const double step = g <= 3 ? (Pi / 3) / target : g == 4 ? -(Pi / 6) / target : (Pi / 6) / target;
            for (int n = 0; n < std::max(target, volumes[g - 1]); ++n) {
                const double a = first + n * step, b = first + (n + 1) * step;
                const double lo = std::min(a, b) + 0.015, hi = std::max(a, b) - 0.015;
                cells.push_back({QPolygon({geometry.MapPolar(outer - 0.01, lo), geometry.MapPolar(outer - 0.01, hi),
                                           geometry.MapPolar(inner + 0.01, hi), geometry.MapPolar(inner + 0.01, lo)}),
                                 n < volumes[g - 1]});
            }
        }
        // A number's white (on a filled cell) or grey (on an outlined one) only ever lies within
        // a cell of its kind: a number reaching past its cell would show in the gap between.
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool isWhite = c == QColor(Qt::white), isGrey = c == Grey;
                if (!isWhite && !isGrey)
                    continue;
                white += isWhite;
                const bool inside = std::any_of(cells.begin(), cells.end(), [&](const auto &cell) {
                    return cell.second == isWhite && cell.first.containsPoint(QPoint(x, y), Qt::OddEvenFill);
                });
                QVERIFY2(inside, qPrintable(QStringLiteral("a number's pixel outside its cell at %1, %2").arg(x).arg(y)));
            }
        QVERIFY2(white > 0, "the numbers are written");
        // The wide staple cells keep their numbers at every size.
        const QPoint staple = geometry.MapPolar(0.9, -Pi / 6 + (Pi / 3) / 12);
        QVERIFY(CountAround(image, staple, std::max(4, size.height() / 40), Qt::white) > 0);
    }

    void BarFillsItsShareOfTwiceTheTarget_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("lastFilled");   // last x of the fill, -1 for none
        QTest::addColumn<QString>("ratio");
        // 400 wide: the bar runs from x 120 to 240, the target line is at 180.
        QTest::newRow("60 of 80 fills 0.375 of the bar") << 60 << 80 << 164 << QStringLiteral("75%");
        QTest::newRow("200 of 80 is a full bar") << 200 << 80 << 239 << QStringLiteral("250%");
        QTest::newRow("80 of 80 reaches the target line") << 80 << 80 << 179 << QStringLiteral("100%");
        QTest::newRow("a target of 0 shows no fill and -") << 50 << 0 << -1 << QStringLiteral("-");
        QTest::newRow("nothing eaten") << 0 << 80 << -1 << QStringLiteral("0%");
    }
    void BarFillsItsShareOfTwiceTheTarget()
    {
        QFETCH(int, value);
        QFETCH(int, target);
        QFETCH(int, lastFilled);
        QFETCH(QString, ratio);
        TEMRBarRatioChart chart;
        TEMRBarRatioChartElement &element = chart.AddElement();
        element.SetValue(value);
        element.SetTarget(target);
        QCOMPARE(QString::fromStdString(element.RatioText()), ratio);

        QImage image(400, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            chart.Draw(painter, image.rect(), 1);
        }
        // Three rows: the element's centre is at 80, its bar from 64 to 96 (exclusive).
        const int y = 80;
        QCOMPARE(image.pixelColor(120, y), QColor(Qt::black));   // the outline
        QCOMPARE(image.pixelColor(239, 70), QColor(Qt::black));
        QCOMPARE(image.pixelColor(240, 70), QColor(Qt::white));   // right − left pixels wide
        QCOMPARE(image.pixelColor(180, y), QColor(255, 0, 0));   // the target line
        // The target line runs from 0.01 of the height above the bar to 0.01 below it.
        QCOMPARE(image.pixelColor(180, 63), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(180, 96), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(180, 62), QColor(Qt::white));
        QCOMPARE(image.pixelColor(180, 97), QColor(Qt::white));
        for (int x = 121; x < 239; ++x) {
            if (x == 180)
                continue;
            const bool filled = image.pixelColor(x, y) != QColor(Qt::white);
            QVERIFY2(filled == (x <= lastFilled), qPrintable(QStringLiteral("x %1").arg(x)));
        }
        if (value == target) {
            // At 100 % the bar ends in (nearly) the target colour, pure blue.
            const QColor end = image.pixelColor(179, y);
            QVERIFY(end.blue() > 240 && end.red() < 15);
        }
    }

    void GradientRunsStartToTargetToEnd()
    {
        TEMRBarRatioChartElement element;
        const QImage &g = element.Gradient();
        QCOMPARE(g.size(), QSize(256, 1));
        QCOMPARE(g.pixelColor(0, 0), QColor(255, 0, 0));
        QCOMPARE(g.pixelColor(63, 0), QColor(129, 0, 126));   // halfway to blue at 50 %
        QCOMPARE(g.pixelColor(127, 0), QColor(0, 0, 255));
        QCOMPARE(g.pixelColor(128, 0), QColor(0, 0, 255));
        QCOMPARE(g.pixelColor(255, 0), QColor(255, 0, 0));
        element.SetColorEnd(QColor(0, 255, 0));
        QCOMPARE(g.pixelColor(255, 0), QColor(0, 255, 0));
        QCOMPARE(element.Gradient().pixelColor(255, 0), QColor(0, 255, 0));
    }

    void SpinningTopEntityRoundTripsByteForByte()
    {
        TBalanceXChartEntity entity;
        TBalanceXInfo &state = entity.BalanceX();
        for (int group = 1; group <= 5; ++group)
            state.SetServing(group, {group + 1, 2 * group - 3});
        state.SetBalance(true);
        state.SetUnbalanceRight(true);
        state.SetColor(0x00CCBBAA);
        state.SetFontColor(0x0000FF);
        state.SetFontSize(11);
        const std::string bytes = Save(entity);

        TSerializableList list;
        auto *loaded = dynamic_cast<TBalanceXChartEntity *>(Load(bytes, list));
        QVERIFY(loaded != nullptr);
        const TBalanceXInfo &back = loaded->BalanceX();
        for (int group = 1; group <= 5; ++group)
            QCOMPARE(back.GetServing(group), state.GetServing(group));
        QCOMPARE(back.Balance(), true);
        QCOMPARE(back.UnbalanceRight(), false);   // not stored
        QCOMPARE(back.Color(), 0x00CCBBAAu);
        QCOMPARE(back.FontColor(), 0x0000FFu);
        QCOMPARE(back.FontSize(), 11);
        QVERIFY(Save(*loaded) == bytes);

        // Each stored object is named by its class: the entity, its bag, the state, its bag.
        for (const char *name : {"TBalanceXChartEntity", "TPropertySerializer", "TBalanceXInfo", "Servs:5.Volume",
                                 "Font.Size", "BalanceX"})
            QVERIFY2(bytes.find(name) != std::string::npos, name);

        const std::unique_ptr<TEMRChartEntity> clone = loaded->Clone();
        auto *copy = dynamic_cast<TBalanceXChartEntity *>(clone.get());
        QVERIFY(copy != nullptr);
        QCOMPARE(copy->BalanceX().GetServing(3), state.GetServing(3));
    }

    void BarChartRoundTripsByteForByteAndReadsBackWithOneDecimal()
    {
        TEMRBarRatioChart chart;
        chart.SetNameTitle("栄養成分");
        chart.SetValueTitle("摂取");
        for (int k = 0; k < 2; ++k) {
            TEMRBarRatioChartElement &element = chart.AddElement();
            element.SetName(k == 0 ? "エネルギー" : "食塩相当量");
            element.SetValue(Currency::FromRaw(123456 + k));
            element.SetTarget(Currency::FromRaw(200000));
            element.SetUnitName(k == 0 ? "kcal" : "g");
            element.SetDecimals(3);
            element.SetColorEnd(QColor(0, 128, 0));
        }
        const std::string bytes = Save(chart);

        TSerializableList list;
        auto *loaded = dynamic_cast<TEMRBarRatioChart *>(Load(bytes, list));
        QVERIFY(loaded != nullptr);
        QCOMPARE(loaded->NameTitle(), std::string("栄養成分"));
        QCOMPARE(loaded->TargetTitle(), std::string("目標"));
        QCOMPARE(loaded->Elements().size(), std::size_t(2));
        const TEMRBarRatioChartElement &second = *loaded->Elements()[1];
        QCOMPARE(second.Name(), std::string("食塩相当量"));
        QCOMPARE(second.Value().Raw(), std::int64_t(123457));
        QCOMPARE(second.Target().Raw(), std::int64_t(200000));
        QCOMPARE(second.UnitName(), std::string("g"));
        QCOMPARE(second.ColorEnd(), QColor(0, 128, 0));
        QCOMPARE(second.ColorStart(), QColor(255, 0, 0));
        QCOMPARE(second.Decimals(), 1);   // decimals are not stored
        QVERIFY(Save(*loaded) == bytes);

        // The values are stored as the 8-byte count of ten-thousandths.
        const std::string raw("\x40\xE2\x01\x00\x00\x00\x00\x00", 8);
        QVERIFY(bytes.find(raw) != std::string::npos);

        const std::unique_ptr<TEMRChartEntity> clone = chart.Clone();
        auto *copy = dynamic_cast<TEMRBarRatioChart *>(clone.get());
        QVERIFY(copy != nullptr);
        QCOMPARE(copy->Elements().size(), std::size_t(2));
        QCOMPARE(copy->Elements()[0]->Decimals(), 3);
    }

    void BadStoredChartsAreRefusedWithAMessage()
    {
        // A stored target of 0 cannot be drawn: the load stops with the target message.
        TBalanceXChartEntity entity;
        std::string bytes = Save(entity);
        const std::string name = "Servs:2.Target";
        const std::size_t at = bytes.find(name);
        QVERIFY(at != std::string::npos);
        // Name, then the type code (4 bytes), then the 32-bit value.
        const std::size_t value = at + name.size() + 4;
        bytes.replace(value, 4, std::string(4, '\0'));
        TSerializableList list;
        try {
            Load(bytes, list);
            QFAIL("a target of 0 was read");
        } catch (const Exception &e) {
            QCOMPARE(e.Message(), std::string("目標値にゼロ以下は指定できません。"));
        }

        // A row count far beyond the stored rows.
        TEMRBarRatioChart chart;
        std::string chartBytes = Save(chart);
        const std::string count = "Elements.Count";
        const std::size_t c = chartBytes.find(count) + count.size() + 4;
        chartBytes.replace(c, 4, std::string("\xFF\xFF\xFF\x7F", 4));
        TSerializableList chartList;
        bool refused = false;
        try {
            Load(chartBytes, chartList);
        } catch (const EDeserializeException &) {
            refused = true;
        }
        QVERIFY(refused);
    }
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
