// report/layout/reportunits.h — the units every report element shares. Report coordinates are
// integer device pixels at the report's own resolution; a painter's device has its own
// resolution, and text is measured in "font pixels": the font realised at its screen height.
// Measuring at one fixed screen height is what makes a layout come out the same on the
// screen, on a printer and in a PDF.
#pragma once

// Qt
#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QSize>

// std
#include <cstdint>
#include <string>

class QPaintDevice;

namespace mirume {

// Colours are stored as 0x00BBGGRR; negative values name the desktop's system colours.
using TPxColor = std::int32_t;
QColor ToQColor(TPxColor color);
TPxColor FromQColor(const QColor &color);

// Vertical resolution of the screen that text is measured for: the primary screen's logical
// dots per inch, 96 when there is no screen (tests and the command line without a display).
int ScreenDpi();
// Vertical logical dots per inch of a painter's device.
int DeviceDpiY(const QPaintDevice &device);
int DeviceDpiX(const QPaintDevice &device);
// Whether a painter's device shows exactly two colours (a one-bit image, a two-colour printer).
// A window never does: it shows the screen's colours, whose count Qt answers for images,
// printers and files but not for widgets.
bool IsTwoColourDevice(const QPaintDevice &device);

// The stored font of a text element: points, 0x00BBGGRR colour, four style flags.
struct TPxFont
{
    std::string Name = "Noto Sans CJK JP";
    TPxColor Color = 0;
    std::int32_t Size = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    // The font's height in screen pixels: round(Size × screen dpi ÷ 72), never negative.
    int ScreenHeight() const;
    // Font pixels → device pixels at deviceDpi: deviceDpi × Size ÷ (height × 72), and
    // deviceDpi ÷ 72 for a font of height 0.
    double PixelFactor(double deviceDpi) const;
    // The measuring font: ScreenHeight pixels, underline left off (drawn separately).
    QFont MeasureFont() const;
    // The drawing font for a device: round(deviceDpi × Size × zoom ÷ 72) pixels high.
    QFont DrawFont(double deviceDpi, double zoom) const;

    bool operator==(const TPxFont &) const = default;
};

// The page a new report or template takes: the default printer's paper in device pixels and
// its resolution. Without any printer (common on Linux desktops) it is A4 at 600 dpi, the page
// of the PDF output that is always offered. Asked once per run.
struct TDefaultPage
{
    QSize PageSize;          // device pixels
    int PixelsPerInch = 0;
    int PaperType = 2;       // PaperOfType's codes
    int PaperOrient = 0;     // 0 portrait, 1 landscape
};
const TDefaultPage &DefaultPage();

// The paper codes of report templates, one table both ways: 0 postcard (100×148 mm), 1 A3,
// 2 A4, 3 JIS B4 (257×364), 4 A5, 5 JIS B5 (182×257). An unknown code is A4.
QPageSize PaperOfType(int paperType);
// The code of a paper by its size in either orientation (within a millimetre), so a printer
// that gives JIS B5 under its own name or as a custom size is recognised; 2 for any other.
int PaperTypeOf(const QPageSize &size);

// round() for device pixels, clamped so that a hostile coordinate never overflows an int.
int RoundPx(double value);
// ceil() likewise.
int CeilPx(double value);
// A pen width in device pixels, at most a few thousand: a damaged file's width must not make
// the rasteriser work for minutes.
int PenWidthPx(double value);

} // namespace mirume
