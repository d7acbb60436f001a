// clients/forms/trendform.h — the 経過 of one client: a line chart per subject over the visit
// dates (Qt Charts), saved as PNG or PDF or printed through one painting of the charts, and
// exported as a table by the writer the program gives it.
#pragma once

// own
#include "clients/trend.h"

// Qt
#include <QWidget>

// std
#include <functional>
#include <string>
#include <vector>

class QChartView;
class QGridLayout;
class QLabel;
class QPainter;
class QRectF;

namespace mirume {

class TDialogs;

class TTrendForm : public QWidget
{
    Q_OBJECT

public:
    // Writes the trend as a table (.csv or .xlsx by the path's extension).
    using TExport = std::function<void(const TTrend &trend, const std::string &title, const std::string &path)>;

    TTrendForm(const std::string &title, TTrend trend, TExport exportTable, TDialogs &dialogs,
               QWidget *parent = nullptr);

    const TTrend &Trend() const { return FTrend; }
    const std::vector<QChartView *> &Charts() const { return FCharts; }
    // Every chart on one page of the given size in device units, two columns, title on top:
    // the picture, the PDF and the printer all draw through here.
    void PaintPage(QPainter &painter, const QRectF &page) const;
    // By the extension: .png (the page at 150 dpi on A4 landscape) or .pdf.
    void SavePage(const QString &path) const;

    void SaveClick();
    void PrintClick();
    void ExportClick();

private:
    void BuildCharts();

    std::string FTitle;
    TTrend FTrend;
    TExport FExport;
    TDialogs &FDialogs;
    std::vector<QChartView *> FCharts;
    QLabel *FStatus = nullptr;
};

// The trend as rows: 来談日, then every series of every chart ("主食 摂取", …).
struct TTrendTable
{
    std::vector<std::string> Header;
    std::vector<std::vector<std::optional<double>>> Rows;   // one per visit, a cell per series
};
TTrendTable TrendTable(const TTrend &trend);

} // namespace mirume
