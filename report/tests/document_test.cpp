// own
#include "report/layout/imagecodec.h"
#include "report/layout/pxelmchart.h"
#include "report/layout/pxelmimage.h"
#include "report/layout/pxelmline.h"
#include "report/layout/pxelmshape.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/report.h"
#include "report/output/pxreportset.h"
#include "report/tests/reportfixture.h"

// lower layers
#include "core/classregistry.h"
#include "core/tests/messageof.h"

// Qt
#include <QImage>
#include <QPainter>

// std
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace mirume;
using namespace mirume::testing;

namespace {

// Paints a solid colour into its rectangle and remembers the zoom it was given, so a test
// sees that the element handed over the scaled box.
class TTestChartEntity : public TEMRChartEntity
{
public:
    explicit TTestChartEntity(TSerializer *serializer) : TEMRChartEntity(serializer) {}
    std::string ClassName() const override { return "TTestChartEntity"; }
    void Draw(QPainter &painter, const QRect &rect, double zoom) const override
    {
        painter.fillRect(rect, QColor(0, 0, 255));
        LastZoom = zoom;
    }
    // Draw is const, so this has to be mutable to be set there. It starts at 0, so an entity that
    // was never drawn cannot pass the check for 1.0.
    mutable double LastZoom = 0;
};

// The flag exists for its initialiser, which runs before a test body starts. A chart entity is
// stored under its class name, so without this entry the round-trip test would load a name that
// nobody registered, which the reader refuses.
const bool registered = [] {
    TClassRegistry::Instance().Register<TTestChartEntity>("TTestChartEntity");
    return true;
}();

TReport *BodyReport(const TPxReportSet &set)
{
    return set.Section(0)->Report();
}

// A page at the report's own resolution, so one report unit is one pixel.
QImage Canvas(int width, int height, int dpi)
{
    QImage image(width, height, QImage::Format_RGB32);
    // QImage keeps whole dots per metre, so the value is rounded, not cut: 96 / 0.0254 is 3779.53
    // and becomes 3780.
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    // Gray is neither the white of the page nor the black of the frame, so a white pixel found
    // later was painted by the report.
    image.fill(Qt::gray);
    return image;
}

} // namespace

TEST(TemplateStream, HandMadeFixtureReadsEveryElementKindAndWritesTheSameBytes)
{
    const std::string file = PxsFile(1, FixtureObjects());
    const std::unique_ptr<TPxReportSet> set = TPxReportSet::LoadFromBytes(file);

    EXPECT_EQ(set->Name(), "結果シート");
    EXPECT_EQ(set->PixelsPerInch(), 600);
    ASSERT_EQ(set->SectionCount(), 1u);
    EXPECT_EQ(set->Section(0)->SectionName(), "Body");
    EXPECT_EQ(set->Section(0)->SectionType(), TPXSSectionType::Body);
    TReport *report = BodyReport(*set);
    EXPECT_EQ(report->ElementNames(),
              (std::vector<std::string>{"eedAdvice", "eedAdvice2", "imgChart", "shpFrame", "linRule", "chtBalance"}));
    EXPECT_EQ(report->Properties(), (std::vector<std::string>{"NOMENU", "HEADER"}));
    EXPECT_EQ(report->PageHeight(), 3508);

    auto *advice = report->Find<TPxElmText>("eedAdvice");
    auto *advice2 = report->Find<TPxElmText>("eedAdvice2");
    ASSERT_TRUE(advice && advice2);
    EXPECT_EQ(advice->Owner(), report);
    EXPECT_EQ(advice->Caption(), "栄養指導の結果です。");
    EXPECT_EQ(advice->Font().Color, 0x00804020);
    EXPECT_TRUE(advice->Font().Bold);
    EXPECT_TRUE(advice->Font().Underline);
    EXPECT_EQ(advice->Font().Size, 12);
    EXPECT_FALSE(advice->AutoSize());
    EXPECT_EQ(advice->GetBounds(), (TPxRect{600, 300, 3000, 600}));
    // Comparing addresses shows that the stored link was resolved to the element of this report,
    // not to a second copy of it.
    EXPECT_EQ(advice->NextText(), advice2);
    EXPECT_DOUBLE_EQ(advice->CharacterGap(), 0.5);
    EXPECT_EQ(advice2->Align(), TPxAlign::taCenter);
    EXPECT_EQ(advice2->Orientation(), 900);

    auto *image = report->Find<TPxElmImage>("imgChart");
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->SaveRatio());
    EXPECT_EQ(image->Graphic().Image.size(), QSize(2, 2));
    EXPECT_EQ(image->Graphic().Image.pixelColor(0, 0), QColor(255, 0, 0));

    auto *shape = report->Find<TPxElmShape>("shpFrame");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->ShapeType(), TShapeType::stLine);
    EXPECT_EQ(shape->Points(), (std::vector<QPoint>{QPoint(300, 1200), QPoint(4300, 2700)}));
    EXPECT_EQ(shape->LineStyle(), TPxPenStyle::psDash);

    auto *line = report->Find<TPxElmLine>("linRule");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->P1(), QPoint(100, 3100));
    EXPECT_EQ(line->P2(), QPoint(4100, 2900));
    // The line rises to the right, so P1 has the larger y. GetBounds sorts the edges, while the
    // points keep their direction.
    EXPECT_EQ(line->GetBounds(), (TPxRect{100, 2900, 4100, 3100}));
    EXPECT_EQ(line->LineColor(), 0x008000);

    auto *chart = report->Find<TPxElmChart>("chtBalance");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->Chart(), nullptr);

    // Saving must give back the hand-made file byte for byte, so a change in the order of objects
    // or properties, or in what is written at all, fails here even if reading still works.
    EXPECT_EQ(set->SaveToBytes(), file);
}

TEST(TemplateStream, MissingOptionalPropertiesReadAsTheirDefaults)
{
    // The numbers are object ids in the fixture: bag 14 belongs to eedAdvice, 16 to eedAdvice2, 20
    // to shpFrame, 22 to linRule and 2 to the set. The file is written after the edits, so its
    // lengths and counts fit the reduced bags.
    auto objects = FixtureObjects();
    DropProp(objects, 20, "ShapeType");       // a polygon is stored without its type
    DropProp(objects, 22, "LineColor");
    DropProp(objects, 22, "LineStyle");
    DropProp(objects, 14, "Align");
    DropProp(objects, 14, "Orientation");
    DropProp(objects, 14, "CharacterGap");
    DropProp(objects, 14, "LineGap");
    DropProp(objects, 2, "DefaultRatio");
    PropOf(objects, 16, "Align").Number = 0x85;   // the top bit of the low byte: left
    const auto set = TPxReportSet::LoadFromBytes(PxsFile(1, objects));
    TReport *report = BodyReport(*set);
    // The untouched fixture has stLine, a line colour of 0x008000 and a character gap of 0.5, so
    // the values expected from here on are defaults and not leftovers.
    EXPECT_EQ(report->Find<TPxElmShape>("shpFrame")->ShapeType(), TShapeType::stRect);
    EXPECT_EQ(report->Find<TPxElmLine>("linRule")->LineColor(), 0);
    EXPECT_EQ(report->Find<TPxElmLine>("linRule")->LineStyle(), TPxPenStyle::psSolid);
    auto *advice = report->Find<TPxElmText>("eedAdvice");
    EXPECT_EQ(advice->Align(), TPxAlign::taLeftJustify);
    EXPECT_EQ(advice->Orientation(), 0);
    EXPECT_EQ(advice->CharacterGap(), 0);
    EXPECT_EQ(advice->LineGap(), 0);
    EXPECT_EQ(report->Find<TPxElmText>("eedAdvice2")->Align(), TPxAlign::taLeftJustify);
    EXPECT_EQ(set->DefaultRatio(), 1.0);
}

TEST(TemplateStream, EveryElementKindAndAChartEntityComeBackUnchanged)
{
    TPxReportSet set;
    set.SetName("往復");
    auto section = std::make_unique<TPXSSection>();
    TReport *report = section->Report();
    report->SetPixelsPerInch(300);
    auto *first = report->Add<TPxElmText>();
    auto *second = report->Add<TPxElmText>();
    first->SetNextText(second);
    report->Add<TPxElmImage>()->SetGraphic(QImage(3, 1, QImage::Format_RGB32));
    QImage photo(8, 4, QImage::Format_RGB32);
    photo.fill(QColor(200, 40, 40));
    report->Add<TPxElmImage>()->SetJpeg(EncodeImage(photo, TImageFormat::Jpeg));
    report->Add<TPxElmShape>()->SetShapeType(TShapeType::stCircle);
    auto *polygon = report->Add<TPxElmShape>();
    polygon->SetShapeType(TShapeType::stPolygon);
    report->Add<TPxElmLine>()->SetP2(QPoint(7, 9));
    report->Add<TPxElmChart>()->SetChart(std::make_unique<TTestChartEntity>(nullptr));
    // Moving the unique_ptr hands over ownership without moving the section itself, so report and
    // polygon still point to live objects afterwards.
    set.AddSection(std::move(section));

    // A polygon is stored without its type and comes back as a rectangle.
    const std::string withPolygon = set.SaveToBytes();
    EXPECT_EQ(TPxReportSet::LoadFromBytes(withPolygon)->Section(0)->Report()->Find<TPxElmShape>("PxShape2")->ShapeType(),
              TShapeType::stRect);
    // The polygon goes before the byte comparison, because an element that changes its type on
    // loading cannot come back unchanged. The names expected below therefore have no PxShape2.
    report->Remove(polygon);

    const std::string bytes = set.SaveToBytes();
    const auto loaded = TPxReportSet::LoadFromBytes(bytes);
    TReport *back = BodyReport(*loaded);
    EXPECT_EQ(back->ElementNames(),
              (std::vector<std::string>{"PxText1", "PxText2", "PxImage1", "PxImage2", "PxShape1", "PxLine1", "PxChart1"}));
    const TPxGraphic &jpeg = back->Find<TPxElmImage>("PxImage2")->Graphic();
    EXPECT_EQ(jpeg.ClassName, "TJPEGImage");
    EXPECT_EQ(jpeg.Image.size(), QSize(8, 4));
    // JPEG is lossy, so a red of 200 may come back as 192 to 208.
    EXPECT_NEAR(jpeg.Image.pixelColor(4, 2).red(), 200, 8);
    EXPECT_EQ(back->Find<TPxElmText>("PxText1")->NextText(), back->Find<TPxElmText>("PxText2"));
    EXPECT_EQ(back->Find<TPxElmText>("PxText1")->Caption(), "PxText1");
    EXPECT_EQ(back->Find<TPxElmShape>("PxShape1")->ShapeType(), TShapeType::stCircle);
    EXPECT_EQ(back->Find<TPxElmShape>("PxShape1")->LineWidth(), 3);   // a 300 dpi report's hairline
    EXPECT_EQ(back->Find<TPxElmLine>("PxLine1")->P2(), QPoint(7, 9));
    EXPECT_NE(dynamic_cast<TTestChartEntity *>(back->Find<TPxElmChart>("PxChart1")->Chart()), nullptr);
    EXPECT_EQ(loaded->SaveToBytes(), bytes);
}

TEST(TemplateStream, DamagedTemplatesFailWithAMessageAndNeverCrash)
{
    struct Case
    {
        const char *why;
        std::function<void(std::vector<TObject> &)> damage;
        const char *messagePart;
    };
    // Object 6 is eedAdvice with bag 14, and bag 16 belongs to eedAdvice2, which eedAdvice links
    // to. Pointing NextText of bag 16 at 6 therefore closes a loop of two, the same number in bag
    // 14 links eedAdvice to itself, and in FChilds:1 it lists eedAdvice a second time. The huge
    // counts go far beyond the data behind them and must be refused by a message that names the
    // count.
    const Case cases[] = {
        {"a class name nobody registered", [](auto &o) { ObjectOf(o, 9).ClassName = "TPxElmShapeX"; }, "TPxElmShapeX"},
        {"a huge element count", [](auto &o) { PropOf(o, 12, "FChilds.Count").Number = 0x7FFFFFFF; }, "要素数"},
        {"a huge section count", [](auto &o) { PropOf(o, 2, "Sections.Count").Number = 0x7FFFFFFF; }, "セクション数"},
        {"a huge point count", [](auto &o) { PropOf(o, 20, "PointCount").Number = 0x40000000; }, "点の数"},
        {"a NextText chain that loops", [](auto &o) { PropOf(o, 16, "NextText").Number = 6; }, "循環"},
        {"a text linking to itself", [](auto &o) { PropOf(o, 14, "NextText").Number = 6; }, "循環"},
        {"one element listed twice", [](auto &o) { PropOf(o, 12, "FChilds:1").Number = 6; }, "二か所"},
        {"two elements of one name", [](auto &o) { PropOf(o, 15, "Name").Bytes = "eedAdvice"; }, "重複"},
        {"an element that is a bag", [](auto &o) { PropOf(o, 12, "FChilds:2").Number = 13; }, "レポート要素ではありません"},
        {"a metafile picture", [](auto &o) { PropOf(o, 18, "GraphicType").Bytes = "TMetafile"; }, "imgChart の画像形式 TMetafile"},
        {"an icon picture", [](auto &o) { PropOf(o, 18, "GraphicType").Bytes = "TIcon"; }, "TIcon"},
        {"a bitmap that is no bitmap", [](auto &o) { PropOf(o, 18, "StreamData").Bytes = "BMnonsense"; }, "imgChart のビットマップ"},
        {"a root that is no report set", [](auto &o) { ObjectOf(o, 1).ClassName = "TReport"; }, "テンプレートではありません"},
        {"a section without report", [](auto &o) { PropOf(o, 4, "Report").Number = 0; }, "レポートがありません"},
        {"a bag id that names nothing", [](auto &o) { std::get<TBagId>(ObjectOf(o, 6).Items[1]).Id = 99; }, "プロパティがありません"},
        {"a ratio that is not a number",
         [](auto &o) { PropOf(o, 2, "DefaultRatio") = Double("DefaultRatio", std::numeric_limits<double>::quiet_NaN()); },
         "DefaultRatio"},
        {"a zero resolution", [](auto &o) { PropOf(o, 2, "PixelsPerInch").Number = 0; }, "解像度"},
        {"a section type out of range", [](auto &o) { PropOf(o, 4, "SectionType").Number = 7; }, "種類 7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        auto objects = FixtureObjects();
        c.damage(objects);
        // MessageOf gives an empty string if nothing was thrown. That contains no messagePart, so
        // a damaged file that loads without complaint fails its case.
        const std::string message = MessageOf([&] { TPxReportSet::LoadFromBytes(PxsFile(1, objects)); });
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    }
}

TEST(TemplateStream, EveryTruncationAndOversizedLengthFailsCleanly)
{
    const std::string file = PxsFile(1, FixtureObjects());
    for (std::size_t n = 0; n < file.size(); ++n) {
        const std::string message = MessageOf([&] { TPxReportSet::LoadFromBytes(file.substr(0, n)); });
        ASSERT_FALSE(message.empty()) << "a file cut after " << n << " bytes was read";
    }
    std::string huge = file;
    // These eight bytes are the outer length, low byte first, so it becomes 0x3FFFFFFFFFFFFFFF.
    // That is still positive as a signed number, and a check for negative lengths alone would let
    // it through.
    huge.replace(0, 8, std::string("\xff\xff\xff\xff\xff\xff\xff\x3f", 8));
    EXPECT_EQ(MessageOf([&] { TPxReportSet::LoadFromBytes(huge); }), "直列化復元不能なデータです");
    // The length of the set's "Name" string, made far longer than the file.
    const std::string key = std::string("\x04\x00\x00\x00Name\x02\x00\x00\x00", 12);
    std::string longString = file;
    // The key is the name's length 4, the text Name and the type code 2 for a string, as
    // ObjectStream writes them. The four bytes behind the match are therefore the length of the
    // value.
    const std::size_t at = longString.find(key);
    ASSERT_NE(at, std::string::npos);
    // Low byte first this is 0x7FFFFFF0, 15 below the largest signed 32-bit number, so adding a
    // read position of 16 or more would overflow 32 bits.
    longString.replace(at + key.size(), 4, std::string("\xf0\xff\xff\x7f", 4));
    EXPECT_EQ(MessageOf([&] { TPxReportSet::LoadFromBytes(longString); }), "文字列を正常に読み取れません");
}

TEST(ReportElement, NamesAreUniqueWithinTheirReport)
{
    TReport report;
    TPxElmText *first = report.Add<TPxElmText>();
    TPxElmText *second = report.Add<TPxElmText>();
    EXPECT_EQ(first->Name(), "PxText1");
    EXPECT_EQ(second->Name(), "PxText2");
    EXPECT_EQ(first->Caption(), "PxText1");
    report.Remove(first);
    EXPECT_EQ(report.Add<TPxElmText>()->Name(), "PxText1");

    struct Case { const char *why; const char *stem; const char *expected; };
    // The renamed element is called PxText2 at the start of each case, and the report also holds a
    // PxText1. Total12 is cut to Total and gets 1. For PxText the number 1 is taken, and 2 is free
    // because it is the element's own.
    const Case stems[] = {
        {"trailing digits are cut from the stem", "Total12", "Total1"},
        {"the first character always stays", "7", "71"},
        {"a number another element has is skipped; its own is kept", "PxText", "PxText2"},
        {"digits of any length are cut", "PxText907", "PxText2"},
    };
    for (const Case &c : stems) {
        SCOPED_TRACE(c.why);
        second->MakeUniqueName(c.stem);
        EXPECT_EQ(second->Name(), c.expected);
        // Restores the starting name, which the cases ending in PxText2 depend on.
        second->SetName("PxText2");
    }

    EXPECT_EQ(MessageOf([&] { second->SetName("PxText2"); }), "");
    EXPECT_EQ(MessageOf<EPxRepDuplicateIdentifier>([&] { second->SetName("PxText1"); }), "識別子PxText1は、既に使われています");
    EXPECT_EQ(second->Name(), "PxText2");
    EXPECT_EQ(report.FindElement("PxText1")->Name(), "PxText1");
    EXPECT_EQ(report.FindElement("pxtext1"), nullptr);   // names compare exactly

    // Without an owner there is no report to be unique in: MakeUniqueName leaves the name empty
    // and does not throw, while SetName does.
    TPxElmText lone(nullptr);
    lone.MakeUniqueName("PxText");
    EXPECT_EQ(lone.Name(), "");
    EXPECT_EQ(MessageOf<EPxRepNotAssignOwner>([&] { lone.SetName("x"); }), "所有者オブジェクトが設定されていません。");
}

TEST(ReportElement, BoundsSettersKeepTheOtherEdges)
{
    TReport report;
    TPxElmShape *shape = report.Add<TPxElmShape>();
    shape->SetBounds(10, 20, 110, 70);
    // SetLeft keeps the width, so 10 to 110 becomes 30 to 130, and SetTop keeps the height of 50
    // in the same way. SetWidth and SetHeight leave left and top alone and move the far edge: 30 +
    // 5 = 35.
    shape->SetLeft(30);
    EXPECT_EQ(shape->GetBounds(), (TPxRect{30, 20, 130, 70}));
    shape->SetTop(0);
    EXPECT_EQ(shape->GetBounds(), (TPxRect{30, 0, 130, 50}));
    shape->SetWidth(5);
    shape->SetHeight(6);
    EXPECT_EQ(shape->GetBounds(), (TPxRect{30, 0, 35, 6}));

    TPxElmLine *line = report.Add<TPxElmLine>();
    line->SetBounds(50, 40, 10, 80);   // a line keeps its points as given
    EXPECT_EQ(line->P1(), QPoint(50, 40));
    EXPECT_EQ(line->GetBounds(), (TPxRect{10, 40, 50, 80}));
    line->MoveBy(1, 2);
    EXPECT_EQ(line->P2(), QPoint(11, 82));
}

TEST(ReportElement, ACopiedReportKeepsNamesAndItsOwnChain)
{
    TReport report;
    auto *a = report.Add<TPxElmText>();
    auto *b = report.Add<TPxElmText>();
    a->SetName("first");
    a->SetNextText(b);
    const std::unique_ptr<TReport> copy = report.Clone();
    EXPECT_EQ(copy->ElementNames(), report.ElementNames());
    // Both sides are looked up in the copy. A clone that had kept the raw link would point into
    // the original report and fail here.
    EXPECT_EQ(copy->Find<TPxElmText>("first")->NextText(), copy->Find<TPxElmText>("PxText2"));

    // Dropping the middle of a chain joins its ends; a link that closes a loop is refused.
    auto *c = report.Add<TPxElmText>();
    b->SetNextText(c);
    // With a → b → c in place, c → a would close the loop. The setter answers false and leaves c
    // unlinked, whereas the reader throws when a file holds such a loop.
    EXPECT_FALSE(c->SetNextText(a));
    EXPECT_EQ(c->NextText(), nullptr);
    report.Remove(b);
    EXPECT_EQ(a->NextText(), c);
}

TEST(ImageElement, KeepingTheRatioCentresThePicture)
{
    TReport report;
    TPxElmImage *image = report.Add<TPxElmImage>();
    image->SetBounds(0, 0, 200, 100);
    image->SetGraphic(QImage(50, 50, QImage::Format_RGB32));
    image->SetSaveRatio(true);
    // The box is 200 × 100 and the picture 50 × 50, so the scale is the smaller of 4 and 2. The
    // picture becomes 100 × 100, and the spare width of 100 leaves 50 on each side. QRect takes a
    // width and height, unlike TPxRect with its four edges.
    EXPECT_EQ(image->DrawnRect(1.0), QRect(50, 0, 100, 100));
    image->SetSaveRatio(false);
    EXPECT_EQ(image->DrawnRect(2.0), QRect(0, 0, 400, 200));
}

TEST(ChartElement, DrawsItsEntityOrAFramedPlaceholder)
{
    TReport report;
    // The first canvas has the same 96 dpi, so one unit is one pixel and the positions checked
    // below follow straight from the bounds.
    report.SetPixelsPerInch(96);
    report.SetPageSize(200, 200);
    TPxElmChart *chart = report.Add<TPxElmChart>();
    chart->SetBounds(20, 20, 180, 120);

    QImage empty = Canvas(200, 200, 96);
    {
        QPainter painter(&empty);
        report.Draw(painter, 0, 0, 1.0, 0);
    }
    EXPECT_EQ(empty.pixelColor(20, 60), QColor(Qt::black));    // the frame
    EXPECT_EQ(empty.pixelColor(100, 110), QColor(Qt::white));  // the box inside
    int inked = 0;   // the caption "Chart - PxChart1" near the top-left corner
    // Counting dark pixels in a window of 95 × 20 keeps the test independent of the exact shapes
    // of the glyphs.
    for (int y = 25; y < 45; ++y)
        for (int x = 25; x < 120; ++x) inked += empty.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(inked, 30);
    for (int x = 25; x < 178; ++x) EXPECT_EQ(empty.pixelColor(x, 119), QColor(Qt::white)) << "text leaked below at " << x;

    auto entity = std::make_unique<TTestChartEntity>(nullptr);
    // The chart takes the entity over, so a plain pointer is kept for reading LastZoom. It is
    // valid as long as the chart holds that entity.
    TTestChartEntity *raw = entity.get();
    chart->SetChart(std::move(entity));
    // At 192 dpi one unit of the 96 dpi report covers two pixels, so the box starts at pixel 40:
    // 41 lies inside it, and 38 on the white page beside it.
    QImage drawn = Canvas(400, 400, 192);
    {
        QPainter painter(&drawn);
        report.Draw(painter, 0, 0, 1.0, 0);
    }
    EXPECT_EQ(drawn.pixelColor(41, 41), QColor(0, 0, 255));
    EXPECT_EQ(drawn.pixelColor(38, 41), QColor(Qt::white));
    // The doubled resolution shows in the rectangle and not in the zoom, which stays the 1.0
    // passed to Draw.
    EXPECT_EQ(raw->LastZoom, 1.0);
}
