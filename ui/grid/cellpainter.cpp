// own
#include "ui/grid/cellpainter.h"
#include "ui/grid/celltextlayout.h"

// Qt
#include <QPainter>
#include <QTextBoundaryFinder>

namespace mirume {

namespace {

// Draws a cell's text and border lines with a painter the caller has prepared. PaintCellText
// normalises the text, subtracts the margins, picks one horizontal placement, shortens lines that
// may not wrap, and then either spreads each line by characters or hands the whole block to Qt.
// Spreading relies on the splitter here, which keeps a base character and its combining marks, or
// a surrogate pair, in one piece. PaintCellBorders is independent of the text and works from the
// line space after the cell. Both may leave the painter with a different pen.
QStringList Graphemes(const QString &line)
{
    QStringList parts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    int start = 0;
    while (finder.toNextBoundary() != -1) {
        const int end = finder.position();
        if (end > start)
            parts << line.mid(start, end - start);
        start = end;
    }
    return parts;
}

// Sort key of a cell text: numbers by value first, then texts, empty texts last.

} // namespace

void PaintCellText(QPainter &painter, const TCellInfo &cell, const QRect &rect, const TDrawGridExMargin &margins,
                   const TDTFormatSet &gridFormats, const QColor &color)
{
    const QString text = NormalisedCellText(cell.DisplayText());
    if (text.isEmpty())
        return;
    const QRect area = rect.adjusted(margins.LeftMargin, margins.TopMargin, -margins.RightMargin,
                                     -margins.BottomMargin);
    // Margins can use up a narrow cell completely, and nothing is drawn then.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const TDTFormatSet formats = EffectiveDTFormats(cell.DTFormatSet(), gridFormats);
    painter.setPen(color);
    const QFontMetrics metrics = painter.fontMetrics();
    const int flags = CellTextFlags(formats);
    // Spread text is placed by hand, so the vertical part of Qt's flags is taken out here for
    // computing its first line.
    const int vAlign = flags & Qt::AlignVertical_Mask;
    enum class THorz { Left, Center, Right, Even, EvenBFSpace } horz = THorz::Left;
    // The list order decides between several formats: a set holding dtRight and dtEven gives
    // Right. CellTextFlags goes through the same order, and the two must agree.
    for (TDTFormat f : {TDTFormat::dtLeft, TDTFormat::dtCenter, TDTFormat::dtRight, TDTFormat::dtEven,
                        TDTFormat::dtEvenBFSpace}) {
        if (formats.Contains(f)) {
            horz = f == TDTFormat::dtLeft     ? THorz::Left
                   : f == TDTFormat::dtCenter ? THorz::Center
                   : f == TDTFormat::dtRight  ? THorz::Right
                   : f == TDTFormat::dtEven   ? THorz::Even
                                              : THorz::EvenBFSpace;
            break;
        }
    }
    const bool wrap = formats.Contains(TDTFormat::dtMultiLine);
    QStringList lines = text.split(QLatin1Char('\n'));
    // A line wider than its cell ends in "…" after the last character that fits, so no
    // character is ever cut in half at the cell's edge.
    if (!wrap)
        for (QString &line : lines)
            line = metrics.elidedText(line, formats.Contains(TDTFormat::dtPathEllipses) ? Qt::ElideMiddle : Qt::ElideRight,
                                      area.width());

    if (horz == THorz::Even || horz == THorz::EvenBFSpace) {
        // Character by character: each line that fits is spread over the whole width.
        const int lineHeight = metrics.lineSpacing();
        const int blockHeight = lineHeight * static_cast<int>(lines.size());
        int y = area.top();
        // QRect::bottom() is the last pixel inside, so one is added to get the edge. With an area
        // from 0 to 39 and two lines of 15, y starts at 40 - 30 = 10.
        if (vAlign == Qt::AlignBottom)
            y = area.bottom() + 1 - blockHeight;
        else if (vAlign == Qt::AlignVCenter)
            y = area.top() + (area.height() - blockHeight) / 2;
        for (const QString &line : lines) {
            const QStringList glyphs = Graphemes(line);
            int total = 0;
            // The sum of separate advances can differ from the width of the whole line, for
            // instance through kerning, so a line that was just shortened to fit is still checked
            // below.
            for (const QString &g : glyphs)
                total += metrics.horizontalAdvance(g);
            const int n = static_cast<int>(glyphs.size());
            // Even has gaps only between characters, EvenBFSpace one more at each end. Three
            // characters of 10 in a width of 100 leave 70: Even gives 2 gaps of 35, with
            // characters at 0, 45 and 90; EvenBFSpace gives 4 gaps of 17.5, with characters at
            // 17.5, 45 and 72.5.
            const int gaps = horz == THorz::Even ? n - 1 : n + 1;
            if (n == 0 || total > area.width() || gaps <= 0) {
                // A lone character has no gap to widen under Even, so it is centred; a line too
                // wide to spread starts at the left.
                const int x = n == 1 ? area.left() + (area.width() - total) / 2 : area.left();
                painter.drawText(QPoint(x, y + metrics.ascent()), line);
            } else {
                // The gap stays fractional, as rounding it would add up along the line and miss
                // the right edge.
                const double gap = static_cast<double>(area.width() - total) / gaps;
                double x = area.left() + (horz == THorz::EvenBFSpace ? gap : 0.0);
                for (const QString &g : glyphs) {
                    painter.drawText(QPointF(x, y + metrics.ascent()), g);
                    x += metrics.horizontalAdvance(g) + gap;
                }
            }
            // Empty lines advance as well, so blank lines keep their place in the block.
            y += lineHeight;
        }
        return;
    }
    painter.drawText(area, flags, lines.join(QLatin1Char('\n')));
}

void PaintCellBorders(QPainter &painter, const TCellInfo &cell, const QRect &rect, int lineWidth)
{
    auto drawLine = [&painter](const QRect &band, const QColor &color, Qt::PenStyle style, bool vertical) {
        // A width of 0 gives an empty band and must stop here, because a Qt pen of width 0 still
        // draws a hairline.
        if (band.isEmpty() || style == Qt::NoPen)
            return;
        if (style == Qt::SolidLine) {
            painter.fillRect(band, color);
            return;
        }
        // Flat caps keep a dashed line from reaching past the ends of its band.
        QPen pen(color, vertical ? band.width() : band.height(), style, Qt::FlatCap);
        painter.setPen(pen);
        if (vertical) {
            // A pen paints half its width to either side, so the line runs down the middle of the
            // band.
            const double x = band.left() + band.width() / 2.0;
            painter.drawLine(QPointF(x, band.top()), QPointF(x, band.bottom() + 1));
        } else {
            const double y = band.top() + band.height() / 2.0;
            painter.drawLine(QPointF(band.left(), y), QPointF(band.right() + 1, y));
        }
    };
    // A border ends where the cell's line space ends; a wider one grows into the cell.
    const int right = cell.RightLineWidth();
    const int bottom = cell.BottomLineWidth();
    // For a cell 100 pixels wide at 0 and a line space of 1, the edge is 101. A border of 1 covers
    // pixel 100, while one of 3 covers 98 to 100 and takes two pixels from the cell.
    const int rightEdge = rect.right() + 1 + lineWidth;
    const int bottomEdge = rect.bottom() + 1 + lineWidth;
    // The band is longer than the cell by the line space, so that it reaches the corner; the
    // bottom line is drawn second and wins there.
    drawLine(QRect(rightEdge - right, rect.top(), right, rect.height() + lineWidth), cell.RightLineColor(),
             cell.RightLineStyle(), true);
    drawLine(QRect(rect.left(), bottomEdge - bottom, rect.width() + lineWidth, bottom), cell.BottomLineColor(),
             cell.BottomLineStyle(), false);
}

} // namespace mirume
