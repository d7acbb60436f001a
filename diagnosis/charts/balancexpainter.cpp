// own
#include "diagnosis/charts/balancexpainter.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QList>
#include <QPolygon>

// std
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace mirume {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TiltRadians = 10 * Pi / 180;
// Font sizes are points at this resolution whatever the device, so the picture only scales.
constexpr int ReferenceDpi = 96;

// Nearest integer, ties to even, as the chart's geometry is defined.
int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// Points to pixels the way the platform's font height is figured: rounded, halves up. A size
// from a damaged file is kept within what a glyph cache can hold.
int PointsToPixels(double points)
{
    const double pixels = std::floor(points * ReferenceDpi / 72.0 + 0.5);
    return static_cast<int>(std::clamp(pixels, 1.0, 4096.0));
}

// Cells narrower than their gaps vanish long before this many; a target read from a damaged
// file cannot make the drawing endless.
constexpr int MaxCells = 1000;

struct TBand
{
    double Inner, Outer;   // heights above the tip
    double First, Step;    // direction of the first cell's edge; signed step per cell
};

TBand BandOf(int group, int target)
{
    const double wide = (Pi / 3) / target;
    const double half = (Pi / 6) / target;
    switch (group) {
    case 1: return {0.8, 1.0, -Pi / 6, wide};
    case 2: return {0.6, 0.8, -Pi / 6, wide};
    case 3: return {0.4, 0.6, -Pi / 6, wide};
    case 4: return {0.0, 0.4, -0.01, -half};   // cells run leftwards
    default: return {0.0, 0.4, 0.01, half};
    }
}

// The four corners of cell n, shrunk a little so neighbours show a gap: outer at the smaller
// direction, outer at the larger, inner at the larger, inner at the smaller.
std::array<QPoint, 4> CellCorners(const TBalanceXGeometry &geometry, const TBand &band, int n)
{
    const double a = band.First + n * band.Step;
    const double b = band.First + (n + 1) * band.Step;
    const double lo = std::min(a, b) + 0.015;
    const double hi = std::max(a, b) - 0.015;
    const double outer = band.Outer - 0.01;
    const double inner = band.Inner + 0.01;
    return {geometry.MapPolar(outer, lo), geometry.MapPolar(outer, hi), geometry.MapPolar(inner, hi),
            geometry.MapPolar(inner, lo)};
}

// Writes the number of cell n where its ink, with a margin for the outline, lies inside the
// cell, so it never reaches a neighbour's: at the band's size, else smaller down to half of it,
// else not at all. A cell that starts at the tip is a narrow wedge there, so its number stands
// in its wider outer part.
void PaintNumber(QPainter &painter, const TBalanceXGeometry &geometry, const TBand &band, int n,
                 const std::array<QPoint, 4> &corners, const QFont &font, double unit)
{
    const QPolygon cell(QList<QPoint>(corners.begin(), corners.end()));
    const double middle = band.First + (n + 0.5) * band.Step;
    const double height = band.Inner + (band.Outer - band.Inner) * (band.Inner == 0 ? 0.7 : 0.5);
    const QPoint centre = geometry.MapPolar(height, middle);
    const int margin = static_cast<int>(std::ceil(unit / 300));   // half the outline pen
    const QString number = QString::number(n + 1);
    const int normal = font.pixelSize();
    for (const int percent : {100, 85, 70, 60, 50}) {
        QFont sized = font;
        sized.setPixelSize(std::max(1, normal * percent / 100));
        const QRect ink = QFontMetrics(sized, painter.device()).tightBoundingRect(number);
        const QPoint at(centre.x() - (ink.left() + ink.right()) / 2, centre.y() - (ink.top() + ink.bottom()) / 2);
        const QRect box = ink.translated(at).adjusted(-margin, -margin, margin, margin);
        // The cell is convex, so a box whose corners lie in it lies in it whole.
        const std::array<QPoint, 4> boxCorners = {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()};
        const bool inside = std::all_of(boxCorners.begin(), boxCorners.end(),
                                        [&](const QPoint &p) { return cell.containsPoint(p, Qt::OddEvenFill); });
        if (!inside)
            continue;
        painter.setFont(sized);
        painter.drawText(at, number);
        return;
    }
}

QPen GroupPen(const QColor &color, double unit, double perPixel)
{
    QPen pen(color);
    pen.setWidth(static_cast<int>(std::ceil(unit / perPixel)));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void PaintGroup(const TBalanceXInfo &info, const TBalanceXGeometry &geometry, QPainter &painter, int group)
{
    const double u = geometry.Unit();
    const TServing serving = info.GetServing(group);
    const TBand band = BandOf(group, serving.Target);
    const QColor color = GroupColor(group);

    QFont font = painter.font();
    font.setPixelSize(PointsToPixels(std::nearbyint(info.FontSize() * u / 150)));
    painter.setFont(font);

    // One cell past the target: it shows a serving over the target and is drawn only when eaten.
    const int lastCell = std::min(serving.Target, MaxCells);
    for (int n = 0; n <= lastCell; ++n) {
        const std::array<QPoint, 4> corners = CellCorners(geometry, band, n);
        const bool filled = n < serving.Volume;
        const bool withinTarget = n < serving.Target;
        QColor numberColor;
        if (filled) {
            painter.setPen(GroupPen(color, u, 150));
            painter.setBrush(color);
            painter.drawPolygon(corners.data(), static_cast<int>(corners.size()));
            numberColor = Qt::white;
        } else {
            painter.setPen(GroupPen(color, u, 150));
            painter.setBrush(ColorFromRef(info.Color()));
            if (withinTarget) {
                const std::array<QPoint, 5> outline = {corners[0], corners[1], corners[2], corners[3], corners[0]};
                painter.drawPolyline(outline.data(), static_cast<int>(outline.size()));
            }
            numberColor = QColor(128, 128, 128);
        }
        if (!filled && !withinTarget)
            continue;
        painter.setPen(numberColor);
        PaintNumber(painter, geometry, band, n, corners, font, u);
    }
    painter.setFont(font);

    if (static_cast<std::int64_t>(serving.Target) + 1 >= serving.Volume || serving.Target > MaxCells)
        return;
    // "以上" along the far edge of the extra cell, so it reads as "this many and more".
    const double tiltSign = info.UnbalanceRight() ? -1 : 1;
    const double farEdge = band.First + (serving.Target + 1) * band.Step;
    int tenths = 2700 - RoundEven(farEdge * 1800 / Pi);
    double beta = farEdge + Pi / 2;
    if (!info.Balance()) {
        tenths += static_cast<int>(tiltSign * 100);
        beta += tiltSign * TiltRadians;
    }
    QFont overFont = painter.font();
    overFont.setPixelSize(PointsToPixels(std::nearbyint((info.FontSize() - 2.0) * u / 150)));
    overFont.setBold(true);
    const int fontHeight = overFont.pixelSize();
    const std::array<QPoint, 4> extra = CellCorners(geometry, band, serving.Target);
    QPoint at;
    if (group == 4) {
        at = extra[0];
    } else {
        at = QPoint(RoundEven(extra[1].x() - 1.2 * fontHeight * std::cos(beta) + 4),
                    RoundEven(extra[1].y() + 1.2 * fontHeight * std::sin(beta) + 4));
    }
    painter.save();
    painter.setFont(overFont);
    painter.setPen(Qt::black);
    painter.translate(at);
    // The angle counts anticlockwise on screen; Qt's rotation runs clockwise with y downwards.
    painter.rotate(-tenths / 10.0);
    painter.drawText(0, QFontMetrics(overFont, painter.device()).ascent(), QStringLiteral("以上"));
    painter.restore();
}

void PaintAxis(const TBalanceXGeometry &geometry, QPainter &painter)
{
    const std::array<QPoint, 4> corners = {
        geometry.Map(1.13, 1.13 * std::tan(-0.04)), geometry.Map(1.13, 1.13 * std::tan(0.04)),
        geometry.Map(1.02, 1.02 * std::tan(0.03)), geometry.Map(1.02, 1.02 * std::tan(-0.03))};
    painter.setPen(GroupPen(QColor(0, 0, 255), geometry.Unit(), 200));
    painter.setBrush(QColor(90, 191, 218));
    painter.drawPolygon(corners.data(), static_cast<int>(corners.size()));
}

} // namespace

QColor GroupColor(int group)
{
    static const std::array<QColor, SvCount> colors = {QColor(221, 180, 35), QColor(127, 169, 116),
                                                       QColor(231, 134, 123), QColor(155, 122, 154),
                                                       QColor(102, 156, 183)};
    CheckCodeIndex(group, SvCount);
    return colors[static_cast<std::size_t>(group - 1)];
}

QColor ColorFromRef(std::uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

std::uint32_t ColorToRef(const QColor &color)
{
    return static_cast<std::uint32_t>(color.red()) | static_cast<std::uint32_t>(color.green()) << 8
           | static_cast<std::uint32_t>(color.blue()) << 16;
}

TBalanceXGeometry::TBalanceXGeometry(const QRect &rect, bool tilt, bool leanRight)
{
    const double w = rect.width();
    const double h = rect.height();
    FUnit = h / 1.3 > w / 1.6 ? w / 1.6 : h / 1.3;
    FOrigin = QPoint(rect.left() + RoundEven((w - 1.6 * FUnit) / 2), rect.top() + RoundEven((h - 1.3 * FUnit) / 2));
    if (tilt)
        FTiltRadians = leanRight ? -TiltRadians : TiltRadians;
}

QPoint TBalanceXGeometry::Map(double h, double s) const
{
    if (FTiltRadians != 0) {
        double theta;
        if (s == 0)
            theta = h >= 0 ? Pi / 2 : 3 * Pi / 2;
        else
            theta = std::atan(h / s) + (s < 0 ? Pi : 0);
        const double r = std::sqrt(h * h + s * s);
        theta += FTiltRadians;
        s = r * std::cos(theta);
        h = r * std::sin(theta);
    }
    return {FOrigin.x() + RoundEven((s + 0.75) * FUnit), FOrigin.y() + RoundEven((1.2 - h) * FUnit)};
}

QPoint TBalanceXGeometry::MapPolar(double h, double alpha) const { return Map(h, h * std::tan(alpha)); }

void PaintBalanceX(const TBalanceXInfo &info, QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.fillRect(rect, ColorFromRef(info.Color()));
    const TBalanceXGeometry geometry(rect, !info.Balance(), info.UnbalanceRight());
    for (int group = 1; group <= SvCount; ++group)
        PaintGroup(info, geometry, painter, group);
    PaintAxis(geometry, painter);
    painter.restore();
}

} // namespace mirume
