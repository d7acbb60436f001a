// own
#include "clients/forms/trendform.h"

// lower layers
#include "core/datenum.h"
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "report/layout/imagecodec.h"
#include "report/pdftext/pdftounicode.h"
#include "ui/commandguard.h"
#include "ui/formkit.h"
#include "ui/dialogs/dialogs.h"

// Qt
#include <QBuffer>
#include <QChart>
#include <QFontInfo>
#include <QChartView>
#include <QCategoryAxis>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QValueAxis>
#include <QVBoxLayout>

// std
#include <algorithm>
#include <cmath>

namespace mirume {

namespace {

// Shows a client's trend as charts in a window and puts the same charts on paper or into a PDF or
// PNG file. MakeChart builds each chart once from FTrend, and its view is kept in FCharts.
// PaintPage later borrows those live charts, resized for a moment, for each kind of output. The
// buttons run their commands through RunGuarded, so the commands simply throw on failure. The
// export bypasses the charts and passes FTrend to the function given at construction, while
// TrendTable flattens a trend into headings and rows without needing a window.
QString Q(const std::string &text) { return ToUi(text); }

// Picked by s % 2, so a third series would take the first colour again. The second series is also
// dashed and can be told apart without colour.
const QColor SeriesColors[] = {QColor(0x1f, 0x5f, 0xbf), QColor(0xd0, 0x40, 0x20)};

// One chart: each series as runs of consecutive values, so a visit without the figure leaves
// a gap; the first run of a series carries its legend entry.
QChart *MakeChart(const TTrendChart &data, const std::vector<double> &dates)
{
    // Created without a parent; the QChartView it is handed to takes ownership. Value i of a
    // series belongs to dates[i], and the range below takes the first and last dates as its ends.
    auto *chart = new QChart;
    chart->setTitle(Q(data.Title));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 44, 4));   // room for the last date, centred on its visit
    // The visit dates themselves mark the axis, every one while they fit, else evenly picked.
    auto *xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setTruncateLabels(false);
    xAxis->setLabelsAngle(-30);   // whole dates, even under visits close together
    // A sixth of the count, rounded up, gives at most six labels. Six dates give stride 1 and are
    // all labelled; seven give stride 2 and label indexes 0, 2, 4 and 6. With eight the last date,
    // index 7, gets no label.
    const std::size_t stride = std::max<std::size_t>(1, (dates.size() + 5) / 6);
    for (std::size_t i = 0; i < dates.size(); i += stride) {
        const QString label = Q(FormatShortDate(dates[i]));
        // Category labels must be unique, and two visits on one day give the same text. The second
        // gets no label, but its points are still drawn.
        if (!xAxis->categoriesLabels().contains(label))
            xAxis->append(label, dates[i]);
    }
    auto *yAxis = new QValueAxis;
    yAxis->setTitleText(Q(data.Unit));
    yAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    // Starting crossed makes low <= high true only after a value was seen; without one the y axis
    // keeps its default range.
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (std::size_t s = 0; s < data.Series.size(); ++s) {
        const TTrendSeries &series = data.Series[s];
        QLineSeries *run = nullptr;
        bool first = true;
        for (std::size_t i = 0; i < series.Values.size() && i < dates.size(); ++i) {
            if (!series.Values[i]) {
                // The next value opens a new series instead of joining across the gap. Values 60,
                // none, 61, 62 give a lone point and then a line over the last two visits.
                run = nullptr;
                continue;
            }
            if (!run) {
                run = new QLineSeries;
                run->setName(Q(series.Name));
                QPen pen(SeriesColors[s % 2], 2);
                if (s == 1)
                    pen.setStyle(Qt::DashLine);
                run->setPen(pen);
                // A run of one value has no line, so only its point makes it visible.
                run->setPointsVisible(true);
                // The series must belong to the chart before axes can be attached, and its legend
                // marker does not exist until then.
                chart->addSeries(run);
                run->attachAxis(xAxis);
                run->attachAxis(yAxis);
                if (!first)
                    for (QLegendMarker *marker : chart->legend()->markers(run))
                        marker->setVisible(false);
                first = false;
            }
            const double value = *series.Values[i];
            run->append(dates[i], value);
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    if (!dates.empty()) {
        // Five percent of the span on each side, but at least 3. Dates 100 apart get 5; a single
        // date gets 3, which keeps the range from having no width.
        const double pad = std::max((dates.back() - dates.front()) * 0.05, 3.0);
        xAxis->setStartValue(dates.front() - pad);
        xAxis->setRange(dates.front() - pad, dates.back() + pad);
    }
    if (low <= high) {
        // Whole steps of 1, 2 or 5 times a power of ten, a free step below and above the values,
        // at most six steps in all counting those two: with more, Qt Charts elides every label of
        // the axis at the chart's smallest size (weight and BMI share one axis and lie far apart).
        double step = 1, from = 0, to = 0;
        // With low 22.5 and high 63, step 10 gives 10 to 80, which is seven steps and too many;
        // step 20 gives 0 to 100 in five and is taken. If no step fits, the last one stays in
        // force.
        for (const double s : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0}) {
            step = s;
            // The free step below must not push non-negative values under zero: low 0.5 with step
            // 1 gives -1, which is raised to 0.
            from = std::floor(low / s) * s - s;
            if (low >= 0)
                from = std::max(from, 0.0);
            to = std::ceil(high / s) * s + s;
            if ((to - from) / s <= 6)
                break;
        }
        yAxis->setRange(from, to);
        // Ticks are counted from 0, and both ends of the range are multiples of the step, so ticks
        // land on them. The steps are whole numbers, so labels without decimals are exact.
        yAxis->setTickType(QValueAxis::TicksDynamic);
        yAxis->setTickAnchor(0);
        yAxis->setTickInterval(step);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

} // namespace

// The header has one entry more than each row: its first heading is for the date, while row i
// holds only figures and its date stays in trend.Dates[i]. Headings and cells walk charts and
// series in the same order, which keeps them aligned.
TTrendTable TrendTable(const TTrend &trend)
{
    TTrendTable table;
    table.Header.push_back("来談日");
    for (const TTrendChart &chart : trend.Charts)
        for (const TTrendSeries &series : chart.Series)
            table.Header.push_back(chart.Title == "体重・BMI" ? series.Name : chart.Title + " " + series.Name);
    for (std::size_t i = 0; i < trend.Dates.size(); ++i) {
        std::vector<std::optional<double>> row;
        // A series shorter than the dates gives an empty cell, so all rows have the same width.
        for (const TTrendChart &chart : trend.Charts)
            for (const TTrendSeries &series : chart.Series)
                row.push_back(i < series.Values.size() ? series.Values[i] : std::nullopt);
        table.Rows.push_back(std::move(row));
    }
    return table;
}

// The trend is moved into FTrend first, and the charts are built from that member. The dialogs are
// held by reference and must outlive the form.
TTrendForm::TTrendForm(const std::string &title, TTrend trend, TExport exportTable, TDialogs &dialogs, QWidget *parent)
    : QWidget(parent), FTitle(title), FTrend(std::move(trend)), FExport(std::move(exportTable)), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("TrendForm"));
    setWindowTitle(QStringLiteral("経過 - ") + Q(title));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_CLIENTSFORM"));
    auto *layout = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *grid = new QWidget(scroll);
    auto *gridLayout = new QGridLayout(grid);
    for (const TTrendChart &data : FTrend.Charts) {
        auto *view = new QChartView(MakeChart(data, FTrend.Dates), grid);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(360, 240);
        // Two charts to a row: index 3 lands in row 1, column 1. PaintPage uses the same
        // arithmetic, so the page matches the window.
        const int index = static_cast<int>(FCharts.size());
        gridLayout->addWidget(view, index / 2, index % 2);
        FCharts.push_back(view);
    }
    scroll->setWidget(grid);
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    FStatus = new QLabel(FTrend.Dates.empty() ? QStringLiteral("来談がまだありません。")
                                              : QStringLiteral("来談 %1 回").arg(FTrend.Dates.size()),
                         this);
    FStatus->setObjectName(QStringLiteral("lblStatus"));
    buttons->addWidget(FStatus, 1);
    const auto add = [&](const QString &name, const QString &caption, void (TTrendForm::*click)()) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        // The member pointer is captured by value, because the click comes long after this
        // helper's arguments are gone.
        connect(button, &QPushButton::clicked, this, [this, click] { RunGuarded(this, [this, click] { (this->*click)(); }); });
        buttons->addWidget(button);
    };
    add(QStringLiteral("btnSave"), QStringLiteral("PDF・PNG に保存 (&S)"), &TTrendForm::SaveClick);
    add(QStringLiteral("btnPrint"), QStringLiteral("印刷 (&P)"), &TTrendForm::PrintClick);
    add(QStringLiteral("btnExport"), QStringLiteral("表に書き出し (&E)"), &TTrendForm::ExportClick);
    layout->addLayout(buttons);
    resize(800, 640);
}

// All sizes derive from page, given in the painter's units, so one routine serves each output. A
// page 1600 high gets a 40 pixel font and an 80 pixel title, leaving 760 for each of two rows.
void TTrendForm::PaintPage(QPainter &painter, const QRectF &page) const
{
    painter.save();
    painter.fillRect(page, Qt::white);
    QFont font = painter.font();
    font.setPixelSize(std::max(12, static_cast<int>(page.height() / 40)));
    painter.setFont(font);
    const qreal titleHeight = font.pixelSize() * 2.0;
    painter.setPen(Qt::black);
    painter.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("経過　") + Q(FTitle));
    const int count = static_cast<int>(FCharts.size());
    // Rounded up, so three charts take two rows and leave the last cell empty. With no charts the
    // division below is skipped and only the title is drawn.
    const int rows = (count + 1) / 2;
    const qreal cellWidth = page.width() / 2;
    const qreal cellHeight = rows > 0 ? (page.height() - titleHeight) / rows : 0;
    for (int i = 0; i < count; ++i) {
        const QRectF cell(page.left() + (i % 2) * cellWidth, page.top() + titleHeight + (i / 2) * cellHeight, cellWidth,
                          cellHeight);
        // The chart lays itself out for the cell it is drawn in, then returns to its view.
        QChart *chart = FCharts[static_cast<std::size_t>(i)]->chart();
        const QRectF shown = chart->geometry();
        chart->resize(cell.size());
        // Source and target have the same size because the chart was just resized to the cell, so
        // nothing is scaled.
        FCharts[static_cast<std::size_t>(i)]->scene()->render(&painter, cell, QRectF(QPointF(0, 0), cell.size()));
        chart->resize(shown.size());
    }
    painter.restore();
}

void TTrendForm::SavePage(const QString &path) const
{
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter);
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        constexpr int dpi = 150;
        // The writer's origin is the corner of its printable area, so the page starts at zero. The
        // PNG below has no margins of its own and needs the rectangle with its offset.
        const QRectF page(QPointF(0, 0), layout.paintRectPixels(dpi).size());
        QByteArray bytes;
        {
            // The PDF is complete only once the painter has ended, so this block closes the
            // painter, writer and buffer before bytes is read.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageLayout(layout);
            writer.setResolution(dpi);
            writer.setTitle(QStringLiteral("経過 ") + Q(FTitle));
            writer.setCreator(QStringLiteral("mirume"));
            QPainter painter(&writer);
            PaintPage(painter, page);
        }
        // As the report engine does for its pages: the page drawn once more into a recorder,
        // so the PDF's text reads 見 and 食 rather than the look-alike radicals Qt names.
        TDrawnGlyphs drawn(dpi, static_cast<int>(page.width()), static_cast<int>(page.height()));
        {
            // The same rectangle as in the first pass, so both passes lay out the same page.
            QPainter painter(&drawn.Device());
            PaintPage(painter, page);
        }
        std::string pdf(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // Each run works on the result of the one before, first for the window's font family and
        // then for the named one.
        for (const QString &family : {QFontInfo(font()).family(), QStringLiteral("Noto Sans CJK JP")})
            pdf = RepairPdfToUnicode(pdf, family, &drawn);
        // The file is touched only now, with the page finished in memory, so an exception while
        // drawing leaves an existing file as it was.
        WriteFileAtomic(FromUi(path), pdf);
    } else if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        QImage image(layout.fullRectPixels(150).size(), QImage::Format_RGB32);
        // 150 dots per inch is 150 / 0.0254, about 5905.5 per metre, rounded up. It must change
        // together with the 150 used for the size, or the image no longer measures A4.
        image.setDotsPerMeterX(5906);
        image.setDotsPerMeterY(5906);
        // A new QImage has undefined pixels, and PaintPage whitens only its own rectangle, so the
        // margins depend on this fill.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            PaintPage(painter, QRectF(layout.paintRectPixels(150)));
        }
        WriteFileAtomic(FromUi(path), EncodeImage(image, TImageFormat::Png));
    } else {
        throw Exception("保存先の拡張子は .pdf か .png にしてください。");
    }
}

void TTrendForm::SaveClick()
{
    const QString path = FDialogs.ChooseFile(this, {TFileChoice::TMode::Save, QStringLiteral("経過の保存"),
                                                    {QStringLiteral("PDF (*.pdf)"), QStringLiteral("PNG 画像 (*.png)")},
                                                    QStringLiteral("pdf")});
    if (path.isEmpty())
        return;
    // Throws when the path has neither extension or writing fails, so the status text below
    // appears only after a save that went through.
    SavePage(path);
    FStatus->setText(path + QStringLiteral(" に保存しました。"));
}

void TTrendForm::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    // Read after the dialog closes, because the user may have changed paper, orientation or
    // resolution there.
    PaintPage(painter, QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()));
}

void TTrendForm::ExportClick()
{
    const QString path = FDialogs.ChooseFile(this, {TFileChoice::TMode::Save, QStringLiteral("経過を表に書き出し"),
                                                    {QStringLiteral("CSV (*.csv)"), QStringLiteral("Excel ブック (*.xlsx)")},
                                                    QStringLiteral("csv")});
    if (path.isEmpty() || !FExport)
        return;
    // Receives the figures themselves rather than the drawn charts. The status line changes only
    // if it returns without throwing.
    FExport(FTrend, FTitle, path.toStdString());
    FStatus->setText(path + QStringLiteral(" に書き出しました。"));
}

} // namespace mirume
