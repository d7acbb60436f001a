// report/layout/pxelmshape.h — a rectangle, an ellipse or a polyline, outlined and filled.
#pragma once

// own
#include "report/layout/pxpen.h"
#include "report/layout/reportelement.h"
#include "report/layout/reportunits.h"

// Qt
#include <QPoint>

// std
#include <vector>

namespace mirume {

// Polygons and polylines are kept for stored layouts but draw nothing and are not stored.
enum class TShapeType { stLine, stRect, stPolygon, stPolyLine, stCircle };

class TPxElmShape : public TReportElement
{
public:
    explicit TPxElmShape(TSerializer *serializer);

public: // queries
    std::string ClassName() const override { return "TPxElmShape"; }
    TShapeType ShapeType() const noexcept { return FShapeType; }
    bool Transparent() const noexcept { return FTransparent; }
    TPxColor BkColor() const noexcept { return FBkColor; }
    TPxColor LineColor() const noexcept { return FLineColor; }
    std::int32_t LineWidth() const noexcept { return FLineWidth; }   // report units
    bool LineDraw() const noexcept { return FLineDraw; }
    TPxPenStyle LineStyle() const noexcept { return FLineStyle; }
    // Absolute page coordinates in report units.
    const std::vector<QPoint> &Points() const noexcept { return FPoints; }

public: // commands
    void SetShapeType(TShapeType type) { FShapeType = type; }
    void SetTransparent(bool transparent) { FTransparent = transparent; }
    void SetBkColor(TPxColor color) { FBkColor = color; }
    void SetLineColor(TPxColor color) { FLineColor = color; }
    void SetLineWidth(std::int32_t width) { FLineWidth = width; }
    void SetLineDraw(bool draw) { FLineDraw = draw; }
    void SetLineStyle(TPxPenStyle style) { FLineStyle = style; }
    void SetPoints(std::vector<QPoint> points) { FPoints = std::move(points); }
    // For stLine: the rectangle becomes the bounding box of the points.
    void FitRectToPoints();
    void Draw(QPainter &painter, int left, double zoom, int top) override;

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;

protected:
    void AssignFields(const TReportElement &source) override;
    void InitInOwner() override;

private:
    TShapeType FShapeType = TShapeType::stRect;
    bool FTransparent = false;
    TPxColor FBkColor = 255;
    TPxColor FLineColor = 0;
    std::int32_t FLineWidth = 1;
    bool FLineDraw = true;
    TPxPenStyle FLineStyle = TPxPenStyle::psSolid;
    std::vector<QPoint> FPoints{QPoint(0, 0), QPoint(0, 0)};
};

} // namespace mirume
