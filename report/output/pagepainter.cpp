// own
#include "report/output/pagepainter.h"
#include "report/output/pxsprintpage.h"

// lower layers
#include "report/layout/reportunits.h"

// Qt
#include <QPaintDevice>
#include <QPainter>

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

} // namespace mirume
