// own
#include "ui/grid/celltextlayout.h"

// Qt
#include <QFontMetrics>
#include <QRect>
#include <QSize>

// std
#include <algorithm>

namespace mirume {

// Turns cell formats into Qt text flags and measures text with them, so that sizing and painting
// share one set of rules. A cell's format set replaces the grid's as a whole; the two are never
// mixed. The cut test builds on the width and height functions after normalising line ends, while
// the height function takes its text as it is.
TDTFormatSet EffectiveDTFormats(const TDTFormatSet &cellFormats, const TDTFormatSet &gridFormats)
{
    return cellFormats.IsEmpty() ? gridFormats : cellFormats;
}

QString NormalisedCellText(QString text)
{
    // Most texts hold no CR at all; a replace would build a matcher for every cell.
    if (!text.contains(QLatin1Char('\r')))
        return text;
    // CR LF must go first; replacing lone CRs before it would turn one line end into two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int CellTextFlags(const TDTFormatSet &formats)
{
    // The order in the list decides: dtVBottom together with dtVTop gives bottom.
    int flags = Qt::AlignTop;
    for (TDTFormat f : {TDTFormat::dtVBottom, TDTFormat::dtVMid, TDTFormat::dtVTop}) {
        if (formats.Contains(f)) {
            flags = f == TDTFormat::dtVBottom ? Qt::AlignBottom : (f == TDTFormat::dtVMid ? Qt::AlignVCenter : Qt::AlignTop);
            break;
        }
    }
    int horizontal = Qt::AlignLeft;
    for (TDTFormat f : {TDTFormat::dtLeft, TDTFormat::dtCenter, TDTFormat::dtRight, TDTFormat::dtEven,
                        TDTFormat::dtEvenBFSpace}) {
        if (formats.Contains(f)) {
            horizontal = f == TDTFormat::dtCenter ? Qt::AlignHCenter : (f == TDTFormat::dtRight ? Qt::AlignRight : Qt::AlignLeft);
            break;
        }
    }
    flags |= horizontal;
    if (formats.Contains(TDTFormat::dtMultiLine))
        flags |= Qt::TextWrapAnywhere;
    return flags;
}

int CellTextHeight(const QFontMetrics &metrics, const QString &text, int width, const TDTFormatSet &formats)
{
    const int flags = CellTextFlags(formats);
    // The rectangle is far taller than a cell, so only the width shapes the layout. A width of 0
    // or less is measured as 1, and the blank gives an empty text the height of a line.
    const QRect bound = metrics.boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), flags,
                                             text.isEmpty() ? QStringLiteral(" ") : text);
    return bound.height();
}

int CellTextWidth(const QFontMetrics &metrics, const QString &text)
{
    int width = 0;
    // An empty text splits into one empty line and gives 0.
    for (const QString &line : NormalisedCellText(text).split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

bool CellTextCut(const QFontMetrics &metrics, const QString &text, const QSize &area, const TDTFormatSet &formats)
{
    const QString normalised = NormalisedCellText(text);
    if (normalised.isEmpty())
        return false;
    if (!formats.Contains(TDTFormat::dtMultiLine) && CellTextWidth(metrics, normalised) > area.width())
        return true;
    // A line's height depends on the fonts its characters fall back to, so lines are counted
    // rather than compared with the height of a blank.
    const int height = CellTextHeight(metrics, normalised, area.width(), formats);
    // A multi-line text has wrapped if it is taller at its real width than in one practically
    // endless width. With lines of 15 pixels, 30 against 15 means two lines, which an area 20 high
    // cuts.
    const bool severalLines = normalised.contains(QLatin1Char('\n')) ||
                              (formats.Contains(TDTFormat::dtMultiLine) &&
                               height > CellTextHeight(metrics, normalised, 1 << 20, formats));
    return severalLines && height > area.height();
}

} // namespace mirume
