// own
#include "tools/sheetgen/sheetbuilder.h"

// lower layers
#include "report/layout/pxelmchart.h"
#include "report/layout/pxelmimage.h"
#include "report/layout/pxelmline.h"
#include "report/layout/pxelmshape.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"
#include "report/layout/reportunits.h"
#include "report/output/pxreportset.h"
#include "report/output/pxssection.h"

// std
#include <algorithm>
#include <utility>

namespace mirume {

namespace {

// Paper width and height in millimetres, portrait, by paper code.
struct TUnits
{
    int Ppi;
    int operator()(double mm) const { return MmToUnits(mm, Ppi); }
    // A drawn line is at least one unit wide, so a hairline never vanishes.
    int Pen(double mm) const { return std::max(1, MmToUnits(mm, Ppi)); }
};

void SetBox(TReportElement &element, const TLayoutElement &e, const TUnits &u)
{
    // Each edge is rounded by itself rather than the width, so boxes that meet in millimetres
    // still meet in units. At 254 ppi, X 10.04 and W 5.04 give edges 100 and 151; adding a rounded
    // width of 50 would end at 150.
    element.SetBounds(u(e.X), u(e.Y), u(e.X + e.W), u(e.Y + e.H));
}

void AddText(TReport &report, const TLayoutElement &e, const TUnits &u)
{
    TPxElmText *text = report.Add<TPxElmText>();
    // Labels carry no name, so the element then keeps the one it was created with.
    if (!e.Name.empty()) text->SetName(e.Name);
    // Sizing stays off while the box, font and caption go in; the description's own choice is
    // applied as the last step.
    text->SetAutoSize(false);
    SetBox(*text, e, u);
    TPxFont font;
    if (!e.FontFace.empty()) font.Name = e.FontFace;
    font.Size = e.FontSize;
    // The parser already stores colours blue-green-red, so the number is passed on without
    // swapping channels.
    font.Color = static_cast<TPxColor>(e.Color);
    font.Bold = e.Bold;
    font.Italic = e.Italic;
    font.Underline = e.Underline;
    text->SetFont(font);
    text->SetCaption(e.Caption);
    // The cast hands over the bare number, so both enums must keep the same order of values.
    text->SetAlign(static_cast<TPxAlign>(e.Align));
    text->SetWordwrap(e.Wrap);
    text->SetClipping(e.Clip);
    text->SetEqualSpacing(e.Spacing);
    text->SetTransparent(true);
    text->SetAutoSize(e.AutoSize);
}

void AddShape(TReport &report, const TLayoutElement &e, const TUnits &u)
{
    TPxElmShape *shape = report.Add<TPxElmShape>();
    shape->SetShapeType(e.Kind == TLayoutKind::Ellipse ? TShapeType::stCircle : TShapeType::stRect);
    SetBox(*shape, e, u);
    // The fill colour is set even for fill=none; Filled, inverted into the transparent flag below,
    // carries that choice.
    shape->SetBkColor(static_cast<TPxColor>(e.Fill));
    shape->SetLineColor(static_cast<TPxColor>(e.LineColor));
    shape->SetLineWidth(u.Pen(e.LineWidth));
    shape->SetTransparent(!e.Filled);
    shape->SetLineDraw(e.Outlined);
}

void AddLine(TReport &report, const TLayoutElement &e, const TUnits &u)
{
    TPxElmLine *line = report.Add<TPxElmLine>();
    // W and H are the offset from start to end, so the two corners are the line's end points, and
    // a horizontal line has H = 0.
    SetBox(*line, e, u);
    line->SetLineColor(static_cast<TPxColor>(e.LineColor));
    line->SetLineWidth(u.Pen(e.LineWidth));
    line->SetLineStyle(static_cast<TPxPenStyle>(e.LineStyle));
}

void AddImage(TReport &report, const TLayoutElement &e, const TUnits &u)
{
    TPxElmImage *image = report.Add<TPxElmImage>();
    image->SetName(e.Name);
    image->SetAutoSize(false);
    SetBox(*image, e, u);
    image->SetSaveRatio(e.KeepRatio);
    image->ClearGraphic();   // the sheet puts the balance picture in
}

void AddChart(TReport &report, const TLayoutElement &e, const TUnits &u)
{
    TPxElmChart *chart = report.Add<TPxElmChart>();
    chart->SetName(e.Name);
    SetBox(*chart, e, u);
}

} // namespace

std::unique_ptr<TPxReportSet> BuildReportSet(const TLayoutSheet &sheet)
{
    const TUnits u{sheet.PixelsPerInch};
    auto set = std::make_unique<TPxReportSet>();
    set->SetName(sheet.Name);
    set->SetPixelsPerInch(sheet.PixelsPerInch);
    set->SetPaperType(static_cast<std::uint8_t>(sheet.PaperType));
    set->SetPaperOrient(static_cast<std::uint8_t>(sheet.Orientation));
    set->SetDefaultRatio(1.0);
    const QSizeF paper = PaperOfType(sheet.PaperType).size(QPageSize::Millimeter);
    double width = paper.width(), height = paper.height();
    if (sheet.Orientation == 1) std::swap(width, height);
    set->SetPageSize(u(width), u(height));

    for (const TLayoutSection &s : sheet.Sections) {
        auto section = std::make_unique<TPXSSection>();
        section->SetSectionName(s.Name);
        section->SetSectionType(static_cast<TPXSSectionType>(s.Type));
        TReport &report = *section->Report();
        report.SetPixelsPerInch(sheet.PixelsPerInch);
        report.SetPageSize(u(s.Width), u(s.Height));
        report.SetProperties(s.Properties);
        for (const TLayoutElement &e : s.Elements) {
            switch (e.Kind) {
            case TLayoutKind::Text: AddText(report, e, u); break;
            case TLayoutKind::Rect:
            case TLayoutKind::Ellipse: AddShape(report, e, u); break;
            case TLayoutKind::Line: AddLine(report, e, u); break;
            case TLayoutKind::Image: AddImage(report, e, u); break;
            case TLayoutKind::Chart: AddChart(report, e, u); break;
            }
        }
        set->AddSection(std::move(section));
    }
    return set;
}

} // namespace mirume
