// own
#include "report/layout/pxelmline.h"
#include "report/layout/objectlist.h"
#include "report/layout/report.h"

// lower layers
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// Qt
#include <QPainter>

// std
#include <algorithm>

namespace mirume {

// Keeps a straight segment as its two end points and derives the bounding box from them on
// request. Setting the bounds rewrites both points, moving shifts them together, and drawing
// scales them to device pixels before adding the caller's offset. Saving writes two property bags,
// the common element's first and the line's second, and loading has to read them in that order.
TPxElmLine::TPxElmLine(TSerializer *serializer) : TReportElement(serializer) {}

void TPxElmLine::InitInOwner()
{
    MakeUniqueName("PxLine");
    // The quotient is cut to a whole number: 96 units per inch give a width of 1, 600 give 6.
    FLineWidth = FOwner->PixelsPerInch() / 96;
    SetWidth(FOwner->PixelsPerInch());
    SetHeight(FOwner->PixelsPerInch());
}

TPxRect TPxElmLine::GetBounds() const
{
    return {std::min(FP1.x(), FP2.x()), std::min(FP1.y(), FP2.y()), std::max(FP1.x(), FP2.x()), std::max(FP1.y(), FP2.y())};
}

void TPxElmLine::SetBounds(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    TReportElement::SetBounds(left, top, right, bottom);
    // The line's direction is not kept: one running from (0, 50) to (50, 0) comes out of
    // SetBounds(0, 0, 50, 50) as (0, 0) to (50, 50).
    FP1 = QPoint(left, top);
    FP2 = QPoint(right, bottom);
}

void TPxElmLine::MoveBy(int dx, int dy)
{
    FP1 += QPoint(dx, dy);
    FP2 += QPoint(dx, dy);
}

void TPxElmLine::Draw(QPainter &painter, int left, double zoom, int top)
{
    const double s = Scale(painter, zoom);
    // The flat cap ends the stroke at the end points; Qt's default square cap would add half the
    // pen width at both ends.
    QPen pen(ToQColor(FLineColor), PenWidthPx(FLineWidth * s), ToQtPenStyle(FLineStyle, true), Qt::FlatCap);
    painter.setPen(pen);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawLine(QPoint(left + RoundPx(FP1.x() * s), top + RoundPx(FP1.y() * s)),
                     QPoint(left + RoundPx(FP2.x() * s), top + RoundPx(FP2.y() * s)));
}

void TPxElmLine::AssignFields(const TReportElement &source)
{
    const auto *line = dynamic_cast<const TPxElmLine *>(&source);
    if (!line) return;
    FLineColor = line->FLineColor;
    FLineWidth = line->FLineWidth;
    FLineDraw = line->FLineDraw;
    FLineStyle = line->FLineStyle;
    FP1 = line->FP1;
    FP2 = line->FP2;
}

void TPxElmLine::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    WriteElementBag(serializer, stream);
    TPropertySerializer &bag = WriteNewBag(serializer, stream);
    bag.SetInt("Line1.X", FP1.x());
    bag.SetInt("Line1.Y", FP1.y());
    bag.SetInt("Line2.X", FP2.x());
    bag.SetInt("Line2.Y", FP2.y());
    bag.SetInt("LineWidth", FLineWidth);
    bag.SetInt("LineColor", FLineColor);
    bag.SetInt("LineStyle", static_cast<std::int32_t>(FLineStyle));
}

bool TPxElmLine::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    // Both bags are fetched before either is tested, so a failed load leaves the element's fields
    // as they were.
    const TPropertySerializer &base = ReadBagRef(serializer, stream, "TPxElmLine");
    const TPropertySerializer &bag = ReadBagRef(serializer, stream, "TPxElmLine");
    if (!base.Loaded() || !bag.Loaded()) return false;
    ReadElementBag(base);
    if (bag.Has("Line1.X")) FP1.setX(bag.GetInt("Line1.X"));
    if (bag.Has("Line1.Y")) FP1.setY(bag.GetInt("Line1.Y"));
    if (bag.Has("Line2.X")) FP2.setX(bag.GetInt("Line2.X"));
    if (bag.Has("Line2.Y")) FP2.setY(bag.GetInt("Line2.Y"));
    // A missing width or coordinate keeps the current value, while a missing colour or style is
    // reset to 0 or solid.
    if (bag.Has("LineWidth")) FLineWidth = bag.GetInt("LineWidth");
    FLineColor = bag.Has("LineColor") ? bag.GetInt("LineColor") : 0;
    FLineStyle = bag.Has("LineStyle") ? PenStyleFromOrdinal(bag.GetInt("LineStyle")) : TPxPenStyle::psSolid;
    return true;
}

} // namespace mirume
