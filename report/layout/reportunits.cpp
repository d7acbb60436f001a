// own
#include "report/layout/reportunits.h"

// Qt
#include <QGuiApplication>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPrinterInfo>
#include <QScreen>

// std
#include <cmath>
#include <cstdlib>

namespace mirume {

// A non-negative value holds red in its lowest byte, then green, then blue, so 255 is pure red and
// 0xFF0000 is pure blue. A negative value is a system colour, picked by its low byte.
QColor ToQColor(TPxColor color)
{
    if (color < 0) {
        // The few system colours a stored layout may carry; the rest draw as window text.
        switch (static_cast<std::uint32_t>(color) & 0xFFu) {
        case 5: return QColor(255, 255, 255);       // window
        case 15: return QColor(240, 240, 240);      // button face
        case 16: return QColor(160, 160, 160);      // button shadow
        case 20: return QColor(255, 255, 255);      // button highlight
        default: return QColor(0, 0, 0);
        }
    }
    const auto c = static_cast<std::uint32_t>(color);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Alpha is dropped. The result has at most 24 bits, so it is never negative and ToQColor can't
// mistake it for a system colour.
TPxColor FromQColor(const QColor &color)
{
    return static_cast<TPxColor>(static_cast<std::uint32_t>(color.red()) | (static_cast<std::uint32_t>(color.green()) << 8)
                                 | (static_cast<std::uint32_t>(color.blue()) << 16));
}

int ScreenDpi()
{
    // The cast also yields null when no application object exists, so this works in a program
    // without a GUI and falls through to 96.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
            if (dpi > 0) return dpi;
        }
    }
    return 96;
}

int DeviceDpiY(const QPaintDevice &device)
{
    const int dpi = device.logicalDpiY();
    return dpi > 0 ? dpi : 96;
}

int DeviceDpiX(const QPaintDevice &device)
{
    const int dpi = device.logicalDpiX();
    return dpi > 0 ? dpi : 96;
}

bool IsTwoColourDevice(const QPaintDevice &device)
{
    if (device.depth() == 1) return true;
    return device.devType() != QInternal::Widget && device.colorCount() == 2;
}

// Points to whole pixels at the screen's dpi: size 10 at 96 dpi is 13.33, rounded to 13.
int TPxFont::ScreenHeight() const
{
    return std::abs(static_cast<int>(std::lround(static_cast<double>(Size) * ScreenDpi() / 72.0)));
}

double TPxFont::PixelFactor(double deviceDpi) const
{
    const int height = ScreenHeight();
    // Avoids a division by zero when the size rounds to no pixels.
    if (height == 0) return deviceDpi / 72.0;
    return deviceDpi * Size / (height * 72.0);
}

namespace {
QFont BaseFont(const TPxFont &font, int pixels)
{
    QFont q(QString::fromStdString(font.Name));
    // Qt accepts only pixel sizes above zero; a tiny zoom can round to 0.
    q.setPixelSize(pixels > 0 ? pixels : 1);
    q.setBold(font.Bold);
    q.setItalic(font.Italic);
    q.setStrikeOut(font.StrikeOut);
    q.setUnderline(false);
    // Advances must not depend on the device's hinting, or a line measured for the screen
    // would not fit the same box on paper.
    q.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning a character's advance doesn't depend on its neighbours.
    q.setKerning(false);
    return q;
}
} // namespace

QFont TPxFont::MeasureFont() const
{
    return BaseFont(*this, ScreenHeight());
}

QFont TPxFont::DrawFont(double deviceDpi, double zoom) const
{
    return BaseFont(*this, static_cast<int>(std::lround(deviceDpi * std::abs(Size) * zoom / 72.0)));
}

namespace {
struct TPaperCode
{
    int Code;
    QPageSize::PageSizeId Size;
};
// Japanese paper: B sizes are JIS, not ISO (250×353, 176×250).
constexpr TPaperCode PaperCodes[] = {
    {0, QPageSize::Postcard}, {1, QPageSize::A3}, {2, QPageSize::A4},
    {3, QPageSize::JisB4},    {4, QPageSize::A5}, {5, QPageSize::JisB5},
};
// Must stay the code of A4, the size PaperOfType falls back to.
constexpr int DefaultPaperCode = 2;
} // namespace

QPageSize PaperOfType(int paperType)
{
    for (const TPaperCode &paper : PaperCodes)
        if (paper.Code == paperType) return QPageSize(paper.Size);
    return QPageSize(QPageSize::A4);
}

// Matches in either orientation within 1 mm per side, so 297×210 gives 2 just as 210×297 does.
// Invalid or unlisted sizes also give 2.
int PaperTypeOf(const QPageSize &size)
{
    if (!size.isValid()) return DefaultPaperCode;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1.0; };
    for (const TPaperCode &paper : PaperCodes) {
        const QSizeF known = QPageSize(paper.Size).size(QPageSize::Millimeter);
        if ((near(mm.width(), known.width()) && near(mm.height(), known.height()))
            || (near(mm.width(), known.height()) && near(mm.height(), known.width())))
            return paper.Code;
    }
    return DefaultPaperCode;
}

namespace {
// Without a GUI application or a default printer this is A4 at 600 dpi: 210 mm / 25.4 × 600 rounds
// to 4961, and 297 mm to 7016.
TDefaultPage QueryDefaultPage()
{
    TDefaultPage page;
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    int resolution = 600;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            layout.setPageSize(info.defaultPageSize());
            const QList<int> resolutions = info.supportedResolutions();
            if (!resolutions.isEmpty()) resolution = resolutions.last();
        }
    }
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    page.PageSize = QSize(static_cast<int>(std::lround(mm.width() / 25.4 * resolution)),
                          static_cast<int>(std::lround(mm.height() / 25.4 * resolution)));
    // The resolution as the page itself gives it: physical height over printable height.
    page.PixelsPerInch = static_cast<int>(std::lround(page.PageSize.height() / mm.height() * 25.4));
    page.PaperType = PaperTypeOf(layout.pageSize());
    page.PaperOrient = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    return page;
}
} // namespace

// Queried once, on the first call, and kept until the program ends. A first call before the
// QGuiApplication exists therefore fixes the printerless values.
const TDefaultPage &DefaultPage()
{
    static const TDefaultPage page = QueryDefaultPage();
    return page;
}

} // namespace mirume

namespace mirume {
namespace {
// Fits a 32-bit int, so the conversions below can't overflow.
constexpr double PxLimit = 1.0e9;
double ClampPx(double value)
{
    // NaN fails both range comparisons and would otherwise pass through unclamped.
    if (!(value == value)) return 0;   // NaN
    return value < -PxLimit ? -PxLimit : (value > PxLimit ? PxLimit : value);
}
} // namespace

int RoundPx(double value)
{
    return static_cast<int>(std::lround(ClampPx(value)));
}

// Rounds towards positive infinity: 2.1 gives 3, -2.9 gives -2.
int CeilPx(double value)
{
    return static_cast<int>(std::ceil(ClampPx(value)));
}

// Keeps the width within 0 to 4096; negative values and NaN give 0.
int PenWidthPx(double value)
{
    const int width = RoundPx(value);
    return width < 0 ? 0 : (width > 4096 ? 4096 : width);
}
} // namespace mirume
