// clients/tests/tst_trendform.cpp — the 経過 view as it is saved and exported: one page with
// every chart as PDF (its text read back by pdftotext) and as an A4 picture, a visit without a
// figure leaving a gap in its line, and the table a row per visit.

// own
#include "clients/forms/trendform.h"
#include "testsupport/processrun.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/tempfolder.h"

// Qt
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QValueAxis>
#include <QtTest>

using namespace mirume;

namespace {

TVisit Visit(double date, std::optional<double> height, double salt)
{
    TVisit v;
    v.Date = date;
    v.Figures.Weight = 60;
    v.Figures.Height = height;
    if (height)
        v.Figures.Bmi = 60 / (*height / 100) / (*height / 100);
    v.Figures.EatenEnergy = 1800;
    v.Figures.TargetEnergy = 2000;
    v.Figures.EatenNutrients[13] = salt;
    v.Figures.TargetNutrients[13] = 7.5;
    return v;
}

} // namespace

class TstTrendForm : public QObject
{
    Q_OBJECT

private slots:
    void ThePageHoldsEveryChartAsPdfTextAndAsAnA4Picture()
    {
        const TTrend trend = BuildTrend({Visit(EncodeDate(2026, 4, 1), 160, 9.5), Visit(EncodeDate(2026, 5, 13), {}, 8.1),
                                         Visit(EncodeDate(2026, 6, 24), 160, 7.2)});
        test::TScriptedDialogs dialogs;
        TTrendForm form("見本 花子", trend, {}, dialogs);
        QCOMPARE(form.Charts().size(), 8u);

        // BMI of the visit without a height is a gap: the line is two runs of one point.
        int bmiRuns = 0;
        for (QAbstractSeries *series : form.Charts()[0]->chart()->series())
            if (series->name() == QStringLiteral("BMI"))
                bmiRuns += static_cast<QLineSeries *>(series)->count() == 1 ? 1 : 100;
        QCOMPARE(bmiRuns, 2);

        test::TTempFolder folder;
        form.SavePage(QString::fromStdString(folder / "trend.pdf"));
        const test::TProcessRun text = test::RunProgram("pdftotext", {folder / "trend.pdf", "-"}, folder / "err");
        QCOMPARE(text.ExitCode, 0);
        // The dates stand at an angle, which pdftotext reads in pieces; the names read whole,
        // with 見 and 食 rather than their look-alike radicals.
        for (const char *expected : {"経過", "見本 花子", "体重・BMI", "エネルギー", "主食", "果物", "食塩相当量", "摂取", "目標"})
            QVERIFY2(QString::fromStdString(text.Out).contains(QString::fromUtf8(expected)), expected);

        form.SavePage(QString::fromStdString(folder / "trend.png"));
        const QImage picture(QString::fromStdString(folder / "trend.png"));
        QCOMPARE(picture.size(), QSize(1754, 1240));   // A4 landscape at 150 dpi
        QCOMPARE(picture.dotsPerMeterX(), 5906);       // and it says so, so it opens at A4 size
        // Lines and labels in each quarter of the page: every chart row is drawn, none left blank.
        for (int quarter = 0; quarter < 4; ++quarter) {
            int dark = 0;
            for (int y = quarter * picture.height() / 4; y < (quarter + 1) * picture.height() / 4; y += 3)
                for (int x = 0; x < picture.width(); x += 3)
                    dark += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
            QVERIFY2(dark > 100, qPrintable(QStringLiteral("quarter %1: %2 dark samples").arg(quarter).arg(dark)));
        }
        QVERIFY_THROWS_EXCEPTION(Exception, form.SavePage(QString::fromStdString(folder / "trend.bmp")));
    }

    // Qt Charts elides every label of a value axis ("…") when its steps crowd the chart's height.
    void EveryValueAxisHasFewEnoughStepsForItsLabelsAndHoldsEveryValue()
    {
        struct TCase { double Weight, Height, Eaten, Target; };
        for (const TCase c : {TCase{66, 168, 1639, 2350}, TCase{50, 160, 1518, 2050}, TCase{120, 150, 900, 3000}}) {
            TVisit v = Visit(EncodeDate(2027, 1, 2), c.Height, 9.2);
            v.Figures.Weight = c.Weight;
            v.Figures.EatenEnergy = c.Eaten;
            v.Figures.TargetEnergy = c.Target;
            test::TScriptedDialogs dialogs;
            TTrendForm form("見本 太郎", BuildTrend({v}), {}, dialogs);
            for (QChartView *view : form.Charts()) {
                const auto *axis = static_cast<QValueAxis *>(view->chart()->axes(Qt::Vertical).front());
                const QString what = view->chart()->title() + QStringLiteral(" %1 kg").arg(c.Weight);
                QVERIFY2((axis->max() - axis->min()) / axis->tickInterval() <= 6.0 + 1e-9, qPrintable(what));
                for (QAbstractSeries *series : view->chart()->series())
                    for (const QPointF &p : static_cast<QLineSeries *>(series)->points())
                        QVERIFY2(p.y() >= axis->min() && p.y() <= axis->max(), qPrintable(what));
            }
        }
    }

    void TheTableHasAColumnPerSeriesAndARowPerVisit()
    {
        const TTrendTable table = TrendTable(BuildTrend({Visit(EncodeDate(2026, 4, 1), 160, 9.5),
                                                         Visit(EncodeDate(2026, 5, 13), {}, 8.1)}));
        QCOMPARE(table.Header.size(), 1u + 2 + 2 + 5 * 2 + 2);
        QCOMPARE(table.Header[1], std::string("体重"));
        QCOMPARE(table.Header.back(), std::string("食塩相当量 目標"));
        QCOMPARE(table.Rows.size(), 2u);
        QCOMPARE(table.Rows[1][1], std::nullopt);   // BMI of the visit without a height: empty
        QCOMPARE(*table.Rows[1][table.Header.size() - 3], 8.1);
    }
};

QTEST_MAIN(TstTrendForm)
#include "tst_trendform.moc"
