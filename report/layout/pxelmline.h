// report/layout/pxelmline.h — one straight segment between two points.
#pragma once

// own
#include "report/layout/pxpen.h"
#include "report/layout/reportelement.h"
#include "report/layout/reportunits.h"

// Qt
#include <QPoint>

namespace mirume {

class TPxElmLine : public TReportElement
{
public:
    explicit TPxElmLine(TSerializer *serializer);

public: // queries
    std::string ClassName() const override { return "TPxElmLine"; }
    TPxColor LineColor() const noexcept { return FLineColor; }
    std::int32_t LineWidth() const noexcept { return FLineWidth; }
    bool LineDraw() const noexcept { return FLineDraw; }
    TPxPenStyle LineStyle() const noexcept { return FLineStyle; }
    QPoint P1() const noexcept { return FP1; }
    QPoint P2() const noexcept { return FP2; }
    // The normalised box of the two points.
    TPxRect GetBounds() const override;

public: // commands
    // Also moves P1 to (left, top) and P2 to (right, bottom).
    void SetBounds(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
    // Only the point changes.
    void SetP1(QPoint point) { FP1 = point; }
    void SetP2(QPoint point) { FP2 = point; }
    void SetLineColor(TPxColor color) { FLineColor = color; }
    void SetLineWidth(std::int32_t width) { FLineWidth = width; }
    void SetLineDraw(bool draw) { FLineDraw = draw; }
    void SetLineStyle(TPxPenStyle style) { FLineStyle = style; }
    void MoveBy(int dx, int dy);
    void Draw(QPainter &painter, int left, double zoom, int top) override;

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;

protected:
    void AssignFields(const TReportElement &source) override;
    void InitInOwner() override;

private:
    TPxColor FLineColor = 0;
    std::int32_t FLineWidth = 1;
    bool FLineDraw = true;
    TPxPenStyle FLineStyle = TPxPenStyle::psSolid;
    QPoint FP1;
    QPoint FP2;
};

} // namespace mirume
