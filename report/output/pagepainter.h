// report/output/pagepainter.h — the only way a page is drawn: the preview's canvas, printer
// pages, JPEG/BMP/PNG page images and PDF files all call PaintPage, so what the user previews
// is what prints.
#pragma once

// Qt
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

} // namespace mirume
