// report/tests/reportfixture.h — the hand-made template every stream test starts from: one
// body section whose report holds every element kind, ids in the order the writer gives them.
#pragma once

// own
#include "report/tests/pxsbuilder.h"

namespace mirume::testing {

// Builds an in-memory object graph for a report template and gives tests the means to alter it.
// FixtureObjects returns a fresh vector by value, so a test can edit its own copy without
// affecting another. ElementBag and TextBag supply the property lists that several elements share
// in shape. Objects point at each other by numeric id, and ObjectOf, PropOf and DropProp use those
// same ids to reach an object or one of its properties.
inline std::vector<TProp> ElementBag(const char *name, int left, int top, int width, int height)
{
    // Owner refers to object 5, the report in FixtureObjects, so that id has to stay the report's.
    // The box is stored as a corner plus width and height, not as four edges.
    return {R("Owner", 5), S("Name", name), I("Left", left), I("Top", top), I("Width", width), I("Height", height),
            B("Visible", true), B("Lock", false)};
}

// next is the id of the text element that follows in the chain, 0 for none: element 6 passes 7,
// element 7 passes 0.
inline std::vector<TProp> TextBag(const char *caption, std::uint32_t next, int align, int orientation)
{
    return {S("Caption", caption), S("Font.Name", "Noto Sans CJK JP"), I("Font.Color", 0x00804020),
            B("Font.Style.Bold", true), B("Font.Style.Italic", false), B("Font.Style.Underline", true),
            B("Font.Style.StrikeOut", false), I("Font.Size", 12), B("AutoSize", false), B("Transparent", true),
            I("Align", align), B("Wordwrap", true), B("Clipping", false), I("Orientation", orientation),
            B("EqualSpacing", false), I("NextText", next), Double("CharacterGap", 0.5), Double("LineGap", 2)};
}

// Ids: 1 set, 2 its bag, 3 section, 4 its bag, 5 report, 6–11 elements, 12 the report's bag,
// 13–24 the elements' bags (base bag, then the class's own).
inline std::vector<TObject> FixtureObjects()
{
    // The numbers depend on each other. FChilds.Count must match the FChilds entries, and each
    // entry must name an element: FChilds:0 is 6, whose bags are 13 and 14. Geometry agrees
    // between the two bags of an element: the shape at 300,1200 sized 4000 by 1500 ends at point
    // 4300,2700.
    return {
        {1, "TPxReportSet", {TBagId{2}}, {}},
        {2, "TPropertySerializer", {},
         {S("Name", "結果シート"), I("PageSize.cx", 4961), I("PageSize.cy", 7016), I("PixelsPerInch", 600),
          I("Sections.Count", 1), I("PaperType", 2), I("PaperOrient", 0), Double("DefaultRatio", 1.0), R("Sections[0]", 3)}},
        {3, "TPXSSection", {TBagId{4}}, {}},
        {4, "TPropertySerializer", {}, {S("SectionName", "Body"), I("SectionType", 1), R("Report", 5)}},
        {5, "TReport", {TBagId{12}}, {}},
        {6, "TPxElmText", {TBagId{13}, TBagId{14}}, {}},
        {7, "TPxElmText", {TBagId{15}, TBagId{16}}, {}},
        {8, "TPxElmImage", {TBagId{17}, TRawString{"PS"}, TBagId{18}}, {}},
        {9, "TPxElmShape", {TBagId{19}, TBagId{20}}, {}},
        {10, "TPxElmLine", {TBagId{21}, TBagId{22}}, {}},
        {11, "TPxElmChart", {TBagId{23}, TBagId{24}}, {}},
        {12, "TPropertySerializer", {},
         {I("FChilds.Count", 6), I("FChilds:0", 6), I("FChilds:1", 7), I("FChilds:2", 8), I("FChilds:3", 9),
          I("FChilds:4", 10), I("FChilds:5", 11), I("FPixelsPerInch", 600), I("FPageSize.X", 4961),
          I("FPageSize.Y", 3508), S("FProperties", "NOMENU\r\nHEADER")}},
        {13, "TPropertySerializer", {}, ElementBag("eedAdvice", 600, 300, 2400, 300)},
        {14, "TPropertySerializer", {}, TextBag("栄養指導の結果です。", 7, 0, 0)},
        {15, "TPropertySerializer", {}, ElementBag("eedAdvice2", 600, 700, 2400, 300)},
        {16, "TPropertySerializer", {}, TextBag("", 0, 2, 900)},
        {17, "TPropertySerializer", {}, ElementBag("imgChart", 3100, 300, 1200, 600)},
        {18, "TPropertySerializer", {},
         {B("SaveRatio", true), B("AutoSize", false), S("GraphicType", "TBitmap"), D("StreamData", TinyBmp())}},
        {19, "TPropertySerializer", {}, ElementBag("shpFrame", 300, 1200, 4000, 1500)},
        {20, "TPropertySerializer", {},
         {S("ShapeType", "stLine"), I("PointCount", 2), I("Point[0].X", 300), I("Point[0].Y", 1200), I("Point[1].X", 4300),
          I("Point[1].Y", 2700), I("LineColor", 0x0000FF), I("LineWidth", 6), I("BkColor", 0xFFFFFF), B("Transparent", false),
          B("LineDraw", true), I("LineStyle", 1)}},
        {21, "TPropertySerializer", {}, ElementBag("linRule", 100, 2900, 4000, 200)},
        {22, "TPropertySerializer", {},
         {I("Line1.X", 100), I("Line1.Y", 3100), I("Line2.X", 4100), I("Line2.Y", 2900), I("LineWidth", 4),
          I("LineColor", 0x008000), I("LineStyle", 2)}},
        {23, "TPropertySerializer", {}, ElementBag("chtBalance", 3100, 1000, 1200, 1200)},
        {24, "TPropertySerializer", {}, {R("Chart", 0)}},
    };
}

// Returns a reference into the caller's vector, so adding or removing objects can invalidate it.
// An unknown id throws instead of giving a null result.
inline TObject &ObjectOf(std::vector<TObject> &objects, std::uint32_t id)
{
    for (TObject &o : objects)
        if (o.Id == id) return o;
    throw std::logic_error("no such fixture object");
}

// Gives the first property of that name, writable in place. A missing object and a missing
// property throw different messages.
inline TProp &PropOf(std::vector<TObject> &objects, std::uint32_t id, const std::string &name)
{
    for (TProp &p : ObjectOf(objects, id).Props)
        if (p.Name == name) return p;
    throw std::logic_error("no such fixture property");
}

// Removes all properties of that name. An absent property is silently accepted, but an absent
// object throws through ObjectOf.
inline void DropProp(std::vector<TObject> &objects, std::uint32_t id, const std::string &name)
{
    std::erase_if(ObjectOf(objects, id).Props, [&](const TProp &p) { return p.Name == name; });
}

} // namespace mirume::testing
