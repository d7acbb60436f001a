// report/output/pagepainter.h — the only way a page is drawn: the preview's canvas, printer
// pages, JPEG/BMP/PNG page images and PDF files all call PaintPage, so what the user previews
// is what prints.
#pragma once

// Qt
#include <QImage>
#include <QPoint>
#include <QSize>

class QPaintDevice;
class QPainter;

namespace mirume {

class TPXSPrintPage;

// Draws page with its top-left corner at origin (device pixels of the painter) at zoom.
void PaintPage(TPXSPrintPage &page, QPainter &painter, QPoint origin, double zoom);
// The page origin of a device for offsets in millimetres: pixels per millimetre of the
// device times the offsets.
QPoint PageOrigin(const QPaintDevice &device, double offsetXMm, double offsetYMm);
// The size of a page drawn at zoom on a device of the given vertical dpi.
QSize PageSizeOnDevice(const TPXSPrintPage &page, double deviceDpi, double zoom);
// The one raster of a page, for every picture made of it: white, drawn at dpi × zoom from
// (0, 0), that resolution recorded in the image so a file made of it opens at paper size.
// Throws Exception for a page of no size or over 30000 pixels a side (a damaged template must
// not ask for gigabytes), and when the memory for it cannot be had.
QImage RenderPage(TPXSPrintPage &page, int dpi, double zoom);

} // namespace mirume
