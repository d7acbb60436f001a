// own
#include "report/preview/pxspreviewmodel.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "report/layout/reportunits.h"
#include "report/output/pagefiles.h"
#include "report/output/pagepainter.h"
#include "report/output/pxreportset.h"
#include "report/output/pxscustompapyrexset.h"

// Qt
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

// std
#include <algorithm>
#include <cmath>
#include <optional>

namespace mirume {

namespace {
// Beyond this a zoom would only make the rasteriser draw glyphs larger than any screen.
constexpr double MaxZoomPercent = 3200;

// Text that is no finite number counts as 100, so an empty or half-typed zoom box still gives a
// usable zoom.
double PercentOf(const std::string &text)
{
    // Core's reader: decimal only whatever the locale, so "0x96" is no 150 %.
    const std::optional<double> value = TryParseReal(text);
    return value && std::isfinite(*value) ? *value : 100.0;
}
} // namespace

TPXSPreviewModel::TPXSPreviewModel() = default;

const std::vector<std::string> &TPXSPreviewModel::ZoomPresets()
{
    // Kept in descending order: ZoomOut takes the first smaller entry from the front, ZoomIn the
    // first larger one from the back.
    static const std::vector<std::string> presets{"800", "400", "250", "200", "150", "125", "100", "90",
                                                  "80",  "75",  "50",  "40",  "30",  "25",  "10"};
    return presets;
}

int TPXSPreviewModel::PageCount() const
{
    return FDocument ? FDocument->PageCount() : 0;
}

std::string TPXSPreviewModel::PageText(bool editHasFocus) const
{
    std::string text = std::to_string(FCurrentPage);
    if (!editHasFocus) text += " / " + std::to_string(PageCount());
    return text;
}

std::string TPXSPreviewModel::Caption() const
{
    const std::string title = FDocument && FDocument->ReportSet() ? FDocument->ReportSet()->Name() : std::string();
    return title.empty() ? std::string("印刷プレビュー") : "印刷プレビュー - " + title;
}

double TPXSPreviewModel::Zoom() const
{
    // Turns percent into a factor between 0.01 and 32, so 0 becomes 0.01 and 5000 becomes 32. The
    // text itself keeps what was typed.
    return std::clamp(PercentOf(FZoomText), 1.0, MaxZoomPercent) / 100.0;
}

TConnection TPXSPreviewModel::OnChanged(std::function<void()> listener)
{
    return FNotifier.Subscribe(std::move(listener));
}

void TPXSPreviewModel::SetDocument(TPXSCustomPapyrexSet *document)
{
    TChangeNotifier::TScope scope(FNotifier);
    FDocument = document;
    // Page 0 stands for no page. Without this reset SetPage(1) would refuse as unchanged when the
    // previous document was on page 1; with a null or empty document it refuses anyway and 0
    // remains.
    FCurrentPage = 0;
    SetPage(1);
    // Needed even after SetPage, which does not notify when it refuses the page.
    FNotifier.Notify();
}

bool TPXSPreviewModel::SetPage(int n)
{
    if (n == FCurrentPage || n <= 0 || n > PageCount()) return false;
    TChangeNotifier::TScope scope(FNotifier);
    FCurrentPage = n;
    FNotifier.Notify();
    return true;
}

void TPXSPreviewModel::SetZoomText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FZoomText = text;
    // A zoom chosen by number or preset is no longer a fit, so the fit buttons come up.
    FFit = TPreviewFit::None;
    FNotifier.Notify();
}

void TPXSPreviewModel::ZoomOut()
{
    // From 87 this steps to 80, the nearest smaller preset, and ZoomIn steps to 90. Below the last
    // preset, or above the first for ZoomIn, nothing changes and no one is notified.
    const double v = PercentOf(FZoomText);
    for (const std::string &preset : ZoomPresets())
        if (PercentOf(preset) < v) return SetZoomText(preset);
}

void TPXSPreviewModel::ZoomIn()
{
    const double v = PercentOf(FZoomText);
    const auto &presets = ZoomPresets();
    for (auto it = presets.rbegin(); it != presets.rend(); ++it)
        if (PercentOf(*it) > v) return SetZoomText(*it);
}

int TPXSPreviewModel::FitPercent(TPreviewFit fit, QSize viewport, int screenDpi) const
{
    if (!FDocument || FCurrentPage < 1 || viewport.width() <= 0 || viewport.height() <= 0) return 100;
    const TPXSPrintPage &page = FDocument->Pages(FCurrentPage - 1);
    // Converts page pixels to screen pixels; a page without a resolution is taken as it is.
    const double c = page.PixelsPerInch() > 0 ? static_cast<double>(screenDpi) / page.PixelsPerInch() : 1.0;
    const double r = FDocument->Ratio();
    // Across and down say how many viewports the page fills at 100 %. A page of 2000 by 3000
    // pixels at 300 per inch, on a 96 dpi screen with Ratio 1, is 640 by 960; in a viewport of 800
    // by 600 that gives 0.8 and 1.6. The whole-page fit takes the larger, and 100 / 1.6 = 62.5 is
    // cut to 62 so that the page does not stick out.
    const double across = page.PageWidth() * c * r / viewport.width();
    const double down = page.PageHeight() * c * r / viewport.height();
    double quotient = fit == TPreviewFit::Horizontal ? across : fit == TPreviewFit::Vertical ? down : std::max(across, down);
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(quotient > 0)) return 100;
    return static_cast<int>(std::clamp(std::floor(100.0 / quotient), 1.0, MaxZoomPercent));
}

void TPXSPreviewModel::ApplyFit(TPreviewFit fit, bool down, QSize viewport, int screenDpi)
{
    TChangeNotifier::TScope scope(FNotifier);
    // Set directly, since SetZoomText would clear the fit and notify on its own.
    FZoomText = std::to_string(FitPercent(fit, viewport, screenDpi));
    FFit = down ? fit : TPreviewFit::None;
    FNotifier.Notify();
}

QSize TPXSPreviewModel::ScaledPageSize(int screenDpi) const
{
    // The default QSize is -1 by -1, which ScrollRange turns into 0, so there is nothing to scroll
    // without a page.
    if (!FDocument || FCurrentPage < 1) return {};
    return PageSizeOnDevice(FDocument->Pages(FCurrentPage - 1), screenDpi, Zoom() * FDocument->Ratio());
}

QSize TPXSPreviewModel::ScrollRange(QSize viewport, int screenDpi) const
{
    const QSize page = ScaledPageSize(screenDpi);
    return QSize(std::max(0, page.width() - viewport.width()), std::max(0, page.height() - viewport.height()));
}

QSize TPXSPreviewModel::PaperOutline(int screenDpi) const
{
    if (!FDocument) return {};
    // The full sheet including its margins. A4, about 8.27 inches wide, comes to about 397 pixels
    // at 96 dpi and 50 %. The document's Ratio scales the page's content but not this outline.
    const QSizeF inches = FDocument->Printer().pageLayout().fullRect(QPageLayout::Inch).size();
    const double q = Zoom();
    return QSize(RoundPx(screenDpi * inches.width() * q), RoundPx(screenDpi * inches.height() * q));
}

void TPXSPreviewModel::Paint(QPainter &painter, QSize viewport, QPoint scroll) const
{
    // Comes before the early return, because the canvas tells Qt that it paints its whole area
    // itself.
    painter.fillRect(QRect(QPoint(0, 0), viewport), Qt::white);
    if (!FDocument || FCurrentPage < 1 || FCurrentPage > PageCount()) return;
    const double q = Zoom();
    // The offsets grow with the zoom alone, while the page is also scaled by Ratio.
    const QPoint origin = PageOrigin(*painter.device(), q * FDocument->OffsetX(), q * FDocument->OffsetY());
    PaintPage(FDocument->Pages(FCurrentPage - 1), painter, origin - scroll, q * FDocument->Ratio());

    const QSize paper = PaperOutline(DeviceDpiY(*painter.device()));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(0, 0) - scroll, QPoint(paper.width() - 1, paper.height() - 1) - scroll));
    // The paper's edges in viewport coordinates. The grey is painted last so that it covers
    // whatever the page drew beyond the sheet: a paper 600 wide in a viewport of 800, unscrolled,
    // is grey from 600 for 200 pixels.
    const int right = paper.width() - scroll.x(), bottom = paper.height() - scroll.y();
    const QColor grey(128, 128, 128);
    if (right < viewport.width()) painter.fillRect(QRect(right, 0, viewport.width() - right, viewport.height()), grey);
    if (bottom < viewport.height()) painter.fillRect(QRect(0, bottom, viewport.width(), viewport.height() - bottom), grey);
}

void TPXSPreviewModel::Save(const std::string &path)
{
    if (!FDocument || FCurrentPage < 1) throw Exception("保存するページがありません。");
    // Pages are counted from 1 here but indexed from 0 in the document.
    SavePageFile(*FDocument, FCurrentPage - 1, path);
}

void TPXSPreviewModel::Print(const TPrintRequest &request)
{
    if (!FDocument) return;
    QPrinter &printer = FDocument->Printer();
    if (!request.PdfFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(request.PdfFile));
    } else {
        // The document's printer keeps its settings between jobs, so the file name of an earlier
        // PDF job has to be cleared or this job would go to a file too.
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(QString::fromStdString(request.PrinterName));
    }
    // Unlike the index given to Pages, the range passed to the document's Print starts at 1.
    if (request.AllPages)
        FDocument->Print(1, PageCount(), request.Collate, request.Copies);
    else
        FDocument->Print(request.FromPage, request.ToPage, request.Collate, request.Copies);
}

} // namespace mirume
