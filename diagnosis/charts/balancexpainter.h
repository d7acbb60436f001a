// diagnosis/charts/balancexpainter.h — the one drawing of the spinning-top chart. The result
// screen's control, the report entity, the result sheet and the media picture all call it, so
// the chart on screen, on paper and in the hand-out cannot disagree.
#pragma once

// lower layers
#include "diagnosis/balancexinfo.h"

// Qt
#include <QColor>
#include <QPoint>
#include <QRect>

class QPainter;

namespace mirume {

// Fill and outline colour of food group 1..5; EListError outside.
QColor GroupColor(int group);
// A colour as files store it (red in the low byte) and back.
QColor ColorFromRef(std::uint32_t ref);
std::uint32_t ColorToRef(const QColor &color);

// The chart's layout in a rectangle: a box of 1.6 × 1.3 units centred in it, the top's tip
// 0.75 units from the box's left edge and 0.1 above its bottom.
class TBalanceXGeometry
{
public:
    // tilt: rotate every point 10 degrees about the tip (leftwards unless leanRight).
    TBalanceXGeometry(const QRect &rect, bool tilt, bool leanRight);

public: // queries
    double Unit() const { return FUnit; }      // pixels per unit, the smaller fit
    QPoint Origin() const { return FOrigin; }  // the box's top-left corner
    // The model point at height h above the tip and offset s right of the axis, in pixels.
    QPoint Map(double h, double s) const;
    // The point at height h in direction alpha (radians from straight up, positive right).
    QPoint MapPolar(double h, double alpha) const;

private:
    double FUnit = 0;
    QPoint FOrigin;
    double FTiltRadians = 0;
};

// Draws the whole chart of info into rect: the background in info's colour, the five bands
// with their cells and numbers, "以上" beside a band eaten two or more servings over its
// target, and the axis. Coordinates are the painter's logical pixels, so a widget on a
// high-density screen gets the same picture at its finer resolution. The numbers' point size
// grows with the unit (the font size at 150 pixels per unit), measured at 96 pixels per inch
// on every device, so a small control and a large page show the same picture scaled.
void PaintBalanceX(const TBalanceXInfo &info, QPainter &painter, const QRect &rect);

} // namespace mirume
