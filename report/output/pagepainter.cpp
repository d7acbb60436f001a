// own
#include "report/output/pagepainter.h"
#include "report/output/pxsprintpage.h"

// lower layers
#include "core/exceptions.h"
#include "report/layout/reportunits.h"

// Qt
#include <QPaintDevice>
#include <QPainter>

// std
#include <cmath>

namespace mirume {

// Places and sizes a page on a paint device and draws it through TPXSPrintPage::Draw. The save and
// restore pair keeps painter state changed while drawing from reaching the caller.
void PaintPage(TPXSPrintPage &page, QPainter &painter, QPoint origin, double zoom)
{
    painter.save();
    page.Draw(painter, origin.x(), zoom, origin.y());
    painter.restore();
}

QPoint PageOrigin(const QPaintDevice &device, double offsetXMm, double offsetYMm)
{
    const double wmm = device.widthMM(), hmm = device.heightMM();
    // A device 4961 pixels and 210 mm wide puts a 5 mm offset at 118 pixels; an axis that reports
    // no millimetres gets 0.
    return QPoint(wmm > 0 ? RoundPx(device.width() * offsetXMm / wmm) : 0, hmm > 0 ? RoundPx(device.height() * offsetYMm / hmm) : 0);
}

QSize PageSizeOnDevice(const TPXSPrintPage &page, double deviceDpi, double zoom)
{
    // The scale is device dpi over the page's own dpi, used for both axes; a page without a
    // positive resolution is taken as device pixels.
    const double e = page.PixelsPerInch() > 0 ? deviceDpi / page.PixelsPerInch() : 1.0;
    return QSize(RoundPx(page.PageWidth() * e * zoom), RoundPx(page.PageHeight() * e * zoom));
}

QImage RenderPage(TPXSPrintPage &page, int dpi, double zoom)
{
    constexpr int MaxSide = 30000;
    const QSize size = PageSizeOnDevice(page, dpi, zoom);
    if (size.width() <= 0 || size.height() <= 0 || size.width() > MaxSide || size.height() > MaxSide)
        throw Exception("ページの大きさ " + std::to_string(size.width()) + "×" + std::to_string(size.height())
                        + " の画像は作れません。");
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) throw Exception("ページの画像を作るためのメモリが足りません。");
    // The painter measures fonts by the device's dpi, so the page is drawn on a device of dpi;
    // the file then records dpi × zoom, at which the picture is the paper's size.
    const auto setDpi = [&image](double perInch) {
        const int dotsPerMeter = static_cast<int>(std::lround(perInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    };
    setDpi(dpi);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        PaintPage(page, painter, QPoint(0, 0), zoom);
    }
    setDpi(dpi * zoom);
    return image;
}

} // namespace mirume
