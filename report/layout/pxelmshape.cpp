// own
#include "report/layout/pxelmshape.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/report.h"

// lower layers
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// Qt
#include <QPainter>
#include <QPolygon>

// std
#include <algorithm>

namespace mirume {

// Holds a figure that is drawn as a polyline, a rectangle or an ellipse, depending on its shape
// type. The rectangle and the ellipse take their geometry from the element's bounds, while the
// polyline is drawn from its own list of points; FitRectToPoints brings the bounds into line with
// that list. Saving writes the common element's bag and then the shape's own, and loading reads
// them back in the same order.
TPxElmShape::TPxElmShape(TSerializer *serializer) : TReportElement(serializer) {}

void TPxElmShape::InitInOwner()
{
    MakeUniqueName("PxShape");
    // Truncated to a whole number of units: 300 per inch give 3.
    FLineWidth = FOwner->PixelsPerInch() / 96;
    SetWidth(FOwner->PixelsPerInch());
    SetHeight(FOwner->PixelsPerInch());
}

void TPxElmShape::FitRectToPoints()
{
    // The other shapes do not use the points, and an empty list has no first point to start the
    // search from.
    if (FShapeType != TShapeType::stLine || FPoints.empty()) return;
    // Starting from the first point instead of zero keeps the page origin out of the box: (30, 40)
    // and (10, 60) give left 10, top 40, right 30, bottom 60.
    int l = FPoints[0].x(), r = l, t = FPoints[0].y(), b = t;
    for (const QPoint &p : FPoints) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    SetBounds(l, t, r, b);
}

void TPxElmShape::Draw(QPainter &painter, int left, double zoom, int top)
{
    const double s = Scale(painter, zoom);
    const QColor lineColor = ToQColor(FLineColor);
    QPen pen(lineColor, PenWidthPx(FLineWidth * s), ToQtPenStyle(FLineStyle, false));
    const QBrush brush(ToQColor(FBkColor));
    const TPxRect box = GetBounds();
    const QPoint topLeft(left + RoundPx(box.Left * s), top + RoundPx(box.Top * s));
    // A QRect built from two corners includes both. With Left 10, Right 20, scale 1 and no offset,
    // bottomRight.x is 21 and area spans pixels 10 to 20, a width of 11.
    const QPoint bottomRight(left + RoundPx(box.Right * s) + 1, top + RoundPx(box.Bottom * s) + 1);
    // The box covers its left and top edge pixels but not its right and bottom ones.
    const QRect area(topLeft, bottomRight - QPoint(1, 1));
    const auto scaled = [&](int x, int y) { return QPoint(left + RoundPx(x * s), top + RoundPx(y * s)); };

    switch (FShapeType) {
    case TShapeType::stLine: {
        QPolygon polyline;
        // The points are absolute, so the box is not added to them; they go through the same
        // scaling and offset as the box corners.
        for (const QPoint &p : FPoints) polyline << scaled(p.x(), p.y());
        painter.setPen(pen);
        painter.drawPolyline(polyline);
        break;
    }
    case TShapeType::stRect:
        if (FTransparent) {
            QPen edge(lineColor, PenWidthPx(FLineWidth * s), ToQtPenStyle(FLineStyle, true), Qt::FlatCap);
            painter.setPen(edge);
            // The first corner is repeated at the end, so that the four steps of the loop draw
            // top, right, bottom and left and close the outline. Nothing is filled, which leaves
            // whatever lies beneath visible.
            const QPoint corners[] = {scaled(box.Left, box.Top), scaled(box.Right, box.Top), scaled(box.Right, box.Bottom),
                                      scaled(box.Left, box.Bottom), scaled(box.Left, box.Top)};
            for (int i = 0; i < 4; ++i) painter.drawLine(corners[i], corners[i + 1]);
        } else {
            // The fill comes first, or it would cover the inner half of the outline.
            painter.fillRect(area, brush);
            if (FLineDraw) {
                painter.setPen(pen);
                // drawRect also fills with the painter's current brush, which may be left over
                // from earlier drawing, so it is switched off here.
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(area);
            }
        }
        break;
    case TShapeType::stCircle:
        // One drawEllipse call does both outline and fill, so an unwanted part is turned off
        // through an empty pen or brush.
        painter.setPen(FLineDraw ? pen : QPen(Qt::NoPen));
        painter.setBrush(FTransparent ? QBrush(Qt::NoBrush) : brush);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawEllipse(area);
        break;
    case TShapeType::stPolygon:
    case TShapeType::stPolyLine:
        break;
    }
}

void TPxElmShape::AssignFields(const TReportElement &source)
{
    const auto *shape = dynamic_cast<const TPxElmShape *>(&source);
    if (!shape) return;
    FShapeType = shape->FShapeType;
    FTransparent = shape->FTransparent;
    FBkColor = shape->FBkColor;
    FLineColor = shape->FLineColor;
    FLineWidth = shape->FLineWidth;
    FLineDraw = shape->FLineDraw;
    FLineStyle = shape->FLineStyle;
    FPoints = shape->FPoints;
}

void TPxElmShape::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    WriteElementBag(serializer, stream);
    TPropertySerializer &bag = WriteNewBag(serializer, stream);
    switch (FShapeType) {
    case TShapeType::stLine:
        bag.SetString("ShapeType", "stLine");
        bag.SetInt("PointCount", static_cast<std::int32_t>(FPoints.size()));
        for (std::size_t i = 0; i < FPoints.size(); ++i) {
            // ReadFrom builds the same keys, Point[0].X, Point[0].Y and so on, so the two have to
            // change together.
            const std::string prefix = "Point[" + std::to_string(i) + "].";
            bag.SetInt(prefix + "X", FPoints[i].x());
            bag.SetInt(prefix + "Y", FPoints[i].y());
        }
        break;
    case TShapeType::stRect: bag.SetString("ShapeType", "stRect"); break;
    case TShapeType::stCircle: bag.SetString("ShapeType", "stCircle"); break;
    case TShapeType::stPolygon:
    case TShapeType::stPolyLine: break;
    }
    bag.SetInt("LineColor", FLineColor);
    bag.SetInt("LineWidth", FLineWidth);
    bag.SetInt("BkColor", FBkColor);
    bag.SetBool("Transparent", FTransparent);
    bag.SetBool("LineDraw", FLineDraw);
    bag.SetInt("LineStyle", static_cast<std::int32_t>(FLineStyle));
}

bool TPxElmShape::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    const TPropertySerializer &base = ReadBagRef(serializer, stream, "TPxElmShape");
    const TPropertySerializer &bag = ReadBagRef(serializer, stream, "TPxElmShape");
    if (!base.Loaded() || !bag.Loaded()) return false;
    ReadElementBag(base);
    const std::string type = bag.GetString("ShapeType");
    if (type == "stLine") {
        FShapeType = TShapeType::stLine;
        // The count is checked before the loop, so a huge number cannot make the list grow. Three
        // points are stored as six coordinates beside eight other properties, 14 in total, so a
        // count of 3 passes.
        const std::int32_t count = bag.GetInt("PointCount");
        // Two properties per point: a larger count cannot be true.
        if (count < 0 || static_cast<std::size_t>(count) > bag.Count())
            throw EPxRepDamagedTemplate("図形要素 " + FName + " の点の数 " + std::to_string(count) + " が正しくありません");
        // A new element starts with two points at the origin, which would otherwise stay in front
        // of the loaded ones. Clearing after the check keeps the old points when the count is
        // refused.
        FPoints.clear();
        for (std::int32_t i = 0; i < count; ++i) {
            const std::string prefix = "Point[" + std::to_string(i) + "].";
            FPoints.emplace_back(bag.GetInt(prefix + "X"), bag.GetInt(prefix + "Y"));
        }
    } else if (type == "stCircle") {
        FShapeType = TShapeType::stCircle;
    } else {
        // Any type name other than the two above ends up as a rectangle.
        FShapeType = TShapeType::stRect;
    }
    // From here on a property missing from the bag leaves its field unchanged.
    if (bag.Has("LineColor")) FLineColor = bag.GetInt("LineColor");
    if (bag.Has("LineWidth")) FLineWidth = bag.GetInt("LineWidth");
    if (bag.Has("BkColor")) FBkColor = bag.GetInt("BkColor");
    if (bag.Has("Transparent")) FTransparent = bag.GetBool("Transparent");
    if (bag.Has("LineDraw")) FLineDraw = bag.GetBool("LineDraw");
    if (bag.Has("LineStyle")) FLineStyle = PenStyleFromOrdinal(bag.GetInt("LineStyle"));
    return true;
}

} // namespace mirume
