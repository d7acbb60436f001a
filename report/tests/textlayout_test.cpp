// The text element's layout on a 96 dpi device with a 96 dpi report, where a 9-point font is
// 12 pixels high and one font pixel is one device pixel: full-width characters are 12 pixels
// wide, so every position below can be counted by hand.
// own
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"
#include "report/layout/reportunits.h"

// Qt
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

// std
#include <cmath>

#include <gtest/gtest.h>

using namespace mirume;

namespace {

// The text element is checked at three levels: the character positions and overflow Layout
// returns, the bounds and font size after fitting, and the pixels Draw leaves on an image. A
// fixture holds a report with one text element; a test sets the properties it is about and then
// asks for the layout or draws the report. LinesOf and XsOf reduce a layout to lines and x
// positions, and InkOf reduces an image to the rectangle of its dark pixels. Overflow reaches a
// linked element only through drawing, so the flow test draws before it looks.
struct TTextFixture
{
    TReport Report;
    // Points to an element held by Report, so it is valid as long as the fixture is.
    TPxElmText *Text;

    TTextFixture(TPxRect box, const std::string &caption)
    {
        Report.SetPixelsPerInch(96);
        Report.SetPageSize(400, 400);
        Text = Report.Add<TPxElmText>();
        // Switched off before font and caption are set, so that the box stays as the test gave it.
        Text->SetAutoSize(false);
        TPxFont font;
        font.Size = 9;
        Text->SetFont(font);
        Text->SetBounds(box.Left, box.Top, box.Right, box.Bottom);
        Text->SetCaption(caption);
    }
};

// A change of Y starts a new line, so a blank line, having no characters, does not appear in the
// result.
std::vector<std::string> LinesOf(const TPxTextLayout &layout)
{
    std::vector<std::string> lines;
    // No line in these tests starts at -1, so the first character, even at Y 0, opens the first
    // line before lines.back() is used.
    int y = -1;
    for (const TPxElmTextCharPos &c : layout.Chars) {
        if (c.Y != y) lines.emplace_back();
        y = c.Y;
        lines.back() += c.Text;
    }
    return lines;
}

std::vector<int> XsOf(const TPxTextLayout &layout)
{
    std::vector<int> xs;
    for (const TPxElmTextCharPos &c : layout.Chars) xs.push_back(c.X);
    return xs;
}

QImage Draw(TReport &report, int size = 400)
{
    QImage image(size, size, QImage::Format_RGB32);
    // 96 dots per inch are 96 / 0.0254, about 3779.5, dots per metre.
    image.setDotsPerMeterX(3780);   // 96 dpi
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    report.Draw(painter, 0, 0, 1.0, 0);
    return image;
}

// The smallest rectangle holding every dark pixel.
QRect InkOf(const QImage &image)
{
    // Starts as a null rectangle, which the first dark pixel replaces; an image without ink gives
    // it back unchanged. The lightness limit of 160 out of 255 leaves out the faint edge pixels of
    // smoothed glyphs. right() and bottom() of a QRect are the last column and row inside it.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 160) ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

TEST(TextLayout, TheMeasuringUnitsAreThoseTheTablesCountIn)
{
    TPxFont font;
    font.Size = 9;
    // 9 points are 9 × 96 / 72 = 12 pixels at this resolution. With another value the checks below
    // would fail for a reason that has nothing to do with the font.
    ASSERT_EQ(ScreenDpi(), 96);
    EXPECT_EQ(font.ScreenHeight(), 12);
    EXPECT_DOUBLE_EQ(font.PixelFactor(96), 1.0);
    EXPECT_DOUBLE_EQ(font.PixelFactor(600), 600.0 / 96);
}

TEST(TextLayout, WrappingFillsTheBoxAndSendsTheRestOnLineByLine)
{
    struct Case
    {
        const char *why;
        TPxRect box;
        std::string caption;
        std::vector<std::string> lines;
        std::string overflow;
    };
    // A width of 60 takes 60 / 12 = 5 characters and a height of 30 takes two whole lines, so ten
    // characters stay and five go on. Paragraphs in the overflow end in "\r\n" even where the
    // caption had "\n", and they are passed on unwrapped. The last box is 90 wide, room for 7.5
    // characters, so lines break after seven.
    const Case cases[] = {
        {"a box 2.5 lines high keeps two lines", {0, 0, 60, 30}, "あいうえおかきくけこさしすせそ",
         {"あいうえお", "かきくけこ"}, "さしすせそ\r\n"},
        {"a paragraph that ends on the last line still sends an empty rest", {0, 0, 60, 30}, "あいうえおかきくけこ",
         {"あいうえお", "かきくけこ"}, "\r\n"},
        {"an empty paragraph keeps its blank line", {0, 0, 60, 48}, "あい\r\n\r\nうえ", {"あい", "うえ"}, ""},
        {"a paragraph met after the limit goes on whole", {0, 0, 60, 12}, "あいうえおか\nきくけこさしすせ",
         {"あいうえお"}, "か\r\nきくけこさしすせ\r\n"},
        {"a box narrower than a character still takes one per line", {0, 0, 5, 40}, "漢字かな",
         {"漢", "字", "か"}, "な\r\n"},
        {"a Japanese sentence breaks only between characters", {0, 0, 90, 100}, "食事のバランスを確認しましょう。",
         {"食事のバランス", "を確認しましょ", "う。"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTextFixture f(c.box, c.caption);
        f.Text->SetWordwrap(true);
        const TPxTextLayout layout = f.Text->Layout(96);
        std::vector<std::string> lines = LinesOf(layout);
        // The blank line holds no character, so it shows only as a gap in the heights.
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(layout.Overflow, c.overflow);
    }

    // The heights show what LinesOf cannot: the blank paragraph takes up a line of 12 pixels, so
    // the last text starts at 24 and the whole is 36 high.
    TTextFixture blank({0, 0, 60, 48}, "あい\r\n\r\nうえ");
    blank.Text->SetWordwrap(true);
    const TPxTextLayout layout = blank.Text->Layout(96);
    EXPECT_EQ(layout.Chars.back().Y, 24);   // the third line
    EXPECT_EQ(layout.Height, 36);

    // Without word wrap the box limits nothing: five characters need 60 pixels in a box 30 wide,
    // and the second line lies below its 12 pixels, yet both are kept and nothing overflows.
    TTextFixture unwrapped({0, 0, 30, 12}, "あいうえお\r\nかき");
    EXPECT_EQ(LinesOf(unwrapped.Text->Layout(96)), (std::vector<std::string>{"あいうえお", "かき"}));
    EXPECT_EQ(unwrapped.Text->Layout(96).Overflow, "");
}

TEST(TextLayout, AlignmentGapsAndEqualSpacingPlaceEachCharacter)
{
    struct Case
    {
        const char *why;
        TPxAlign align;
        bool equal;
        double gap;
        std::string caption;
        std::vector<int> xs;
    };
    // The box runs from 10 to 110 and three characters need 36 pixels. Right-aligned they start at
    // 110 - 36 = 74, centred at 10 + (100 - 36) / 2 = 42. With equal spacing the first stands at
    // 10, the last at 110 - 12 = 98 and the second halfway at 54; a single one goes to 10 + (100 -
    // 12) / 2 = 54.
    const Case cases[] = {
        {"left", TPxAlign::taLeftJustify, false, 0, "あいう", {10, 22, 34}},
        {"right", TPxAlign::taRightJustify, false, 0, "あいう", {74, 86, 98}},
        {"centre", TPxAlign::taCenter, false, 0, "あいう", {42, 54, 66}},
        {"a character gap after every character", TPxAlign::taLeftJustify, false, 3, "あいう", {10, 25, 40}},
        {"equal spacing runs from edge to edge whatever the alignment", TPxAlign::taRightJustify, true, 0, "あいう",
         {10, 54, 98}},
        {"equal spacing centres a single character", TPxAlign::taLeftJustify, true, 0, "あ", {54}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTextFixture f({10, 5, 110, 40}, c.caption);
        f.Text->SetAlign(c.align);
        f.Text->SetEqualSpacing(c.equal);
        f.Text->SetCharacterGap(c.gap);
        const TPxTextLayout layout = f.Text->Layout(96);
        EXPECT_EQ(XsOf(layout), c.xs);
        EXPECT_EQ(layout.Chars.front().Y, 5);
    }

    TTextFixture lines({0, 0, 100, 100}, "あ\nい");
    // The gap is added to each line, the last one included: the second line starts at 12 + 4 = 16
    // and the height is 2 × 16 = 32.
    lines.Text->SetLineGap(4);
    const TPxTextLayout spaced = lines.Text->Layout(96);
    EXPECT_EQ(spaced.Chars[1].Y, 16);
    EXPECT_EQ(spaced.Height, 32);
    // On a 600 dpi printer every position scales with the device, so the page looks the same.
    const TPxTextLayout printed = lines.Text->Layout(600);
    // The same 16 pixels times 600 / 96 = 6.25.
    EXPECT_EQ(printed.Chars[1].Y, 100);
}

TEST(TextLayout, OverflowFlowsIntoTheNextElementWhenThePageIsDrawn)
{
    TTextFixture f({0, 0, 60, 24}, "あいうえおかきくけこさしすせそたちつてと");
    f.Text->SetWordwrap(true);
    TPxElmText *next = f.Report.Add<TPxElmText>();
    next->SetAutoSize(false);
    next->SetFont(f.Text->Font());
    next->SetBounds(0, 100, 60, 124);
    next->SetCaption("");
    next->SetWordwrap(true);
    TPxElmText *last = f.Report.Add<TPxElmText>();
    last->SetAutoSize(false);
    last->SetFont(f.Text->Font());
    last->SetBounds(0, 200, 60, 212);
    last->SetCaption("");
    last->SetWordwrap(true);
    // Twenty characters flow down a chain of three: the first box holds ten, the second takes the
    // other ten in its two lines, and the third is left with the empty rest.
    f.Text->SetNextText(next);
    next->SetNextText(last);

    // Drawing is what hands the overflow on, so it has to come before FlowText is read.
    Draw(f.Report);
    EXPECT_EQ(next->FlowText(), "さしすせそたちつてと\r\n");
    EXPECT_EQ(LinesOf(next->Layout(96)), (std::vector<std::string>{"さしすせそ", "たちつてと"}));
    EXPECT_EQ(last->FlowText(), "\r\n");
    // The end of a chain drops what does not fit.
    EXPECT_EQ(last->Layout(96).Overflow, "");
}

TEST(TextLayout, RotationTurnsTheTextAboutItsCornerAndClippingKeepsItInside)
{
    TTextFixture plain({100, 200, 300, 220}, "回転するテキスト");
    const QRect flat = InkOf(Draw(plain.Report));
    EXPECT_GT(flat.width(), flat.height());
    EXPECT_GE(flat.top(), 200);

    TTextFixture turned({100, 200, 300, 220}, "回転するテキスト");
    // Tenths of a degree, so this is a quarter turn. The eight characters, 96 × 12 pixels when
    // flat, become a tall, narrow strip.
    turned.Text->SetOrientation(900);
    const QRect up = InkOf(Draw(turned.Report));
    EXPECT_GT(up.height(), up.width());
    EXPECT_LE(up.bottom(), 215);   // a quarter turn counter-clockwise: the text rises from the corner
    EXPECT_GE(up.left(), 100);
    EXPECT_LE(up.right(), 115);

    // The box is 36 pixels wide, room for three of the eight characters. The first drawing proves
    // that the text really runs out of it, as otherwise the check with clipping would prove
    // nothing.
    TTextFixture clipped({100, 200, 136, 212}, "はみ出すテキスト");
    const QRect free = InkOf(Draw(clipped.Report));
    EXPECT_GT(free.right(), 140);
    clipped.Text->SetClipping(true);
    const QRect inside = InkOf(Draw(clipped.Report));
    EXPECT_LE(inside.right(), 136);
    EXPECT_GE(inside.left(), 100);
}

TEST(TextLayout, AutoSizeAndFontFittingFollowTheText)
{
    struct Case
    {
        const char *why;
        TPxAlign align;
        TPxRect before;
        TPxRect after;
    };
    // The text needs 36 × 12 pixels. The top stays at 10 and the bottom becomes 22, while the
    // alignment decides which side moves: 50 + 36 = 86, 150 - 36 = 114, or 18 to either side of
    // the middle at 100.
    const Case cases[] = {
        {"left alignment keeps the left edge", TPxAlign::taLeftJustify, {50, 10, 150, 40}, {50, 10, 86, 22}},
        {"right alignment keeps the right edge", TPxAlign::taRightJustify, {50, 10, 150, 40}, {114, 10, 150, 22}},
        {"centre alignment keeps the middle", TPxAlign::taCenter, {50, 10, 150, 40}, {82, 10, 118, 22}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTextFixture f(c.before, "あいう");
        f.Text->SetAlign(c.align);
        f.Text->SetAutoSize(true);
        f.Text->UpdateAutoSize();
        EXPECT_EQ(f.Text->GetBounds(), c.after);
    }

    TTextFixture fit({0, 0, 36, 12}, "あいう");
    TPxFont big = fit.Text->Font();
    // At 18 points a character is 24 pixels wide and the three need 72, twice the box; 9 points
    // bring them to exactly 36.
    big.Size = 18;
    fit.Text->SetFont(big);
    fit.Text->FitFontToBounds();
    EXPECT_EQ(fit.Text->Font().Size, 9);
    EXPECT_LE(fit.Text->Layout(96).Width, 36);

    // Wrapped text shrinks only for its width: lines that do not fit go on to the overflow.
    TTextFixture wrapped({0, 0, 60, 12}, "あいうえおかきくけこ");
    wrapped.Text->SetWordwrap(true);
    wrapped.Text->FitFontToBounds();
    EXPECT_EQ(wrapped.Text->Font().Size, 9);
}

TEST(TextLayout, ATwoColourDeviceGetsTheGreyOfTheDarkestChannel)
{
    // The smallest of the channels FF, 80 and 40 is 40, and it is written into all three.
    EXPECT_EQ(TextColorForDevice(0x00FF8040, true), 0x00404040);
    EXPECT_EQ(TextColorForDevice(0x00FF8040, false), 0x00FF8040);

    // Format_Mono has one bit per pixel. A PDF is no image in memory but can hold colours, so it
    // must not count as a two-colour device.
    QImage mono(8, 8, QImage::Format_Mono), colour(8, 8, QImage::Format_RGB32);
    QBuffer pdfBytes;
    pdfBytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&pdfBytes);
    EXPECT_TRUE(IsTwoColourDevice(mono));
    EXPECT_FALSE(IsTwoColourDevice(colour));
    EXPECT_FALSE(IsTwoColourDevice(pdf));
}

TEST(TextLayout, ExtremeStoredValuesDrawWithoutOverflow)
{
    // What a damaged file can carry; the sanitizer build turns any overflow into a failure.
    struct Case { const char *why; TPxRect box; std::int32_t orientation; TPxAlign align; bool equal; };
    // The width between the ends of the range is 2^32 - 1, and INT32_MIN has no positive
    // counterpart, so neither fits into 32 bits. In the last two cases the text is 36 pixels wide:
    // a box whose right edge is INT32_MIN + 6 would have to grow to the left past the smallest
    // value.
    const Case cases[] = {
        {"the smallest orientation", {10, 10, 200, 40}, INT32_MIN, TPxAlign::taLeftJustify, false},
        {"a box from one end of the range to the other", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0,
         TPxAlign::taCenter, false},
        {"a box far to the left, right-aligned", {INT32_MIN, 0, INT32_MIN + 10, 20}, 900, TPxAlign::taRightJustify, false},
        {"equal spacing over the whole range", {INT32_MIN, 0, INT32_MAX, 20}, 0, TPxAlign::taLeftJustify, true},
        // Growing to the text's width moves a right-aligned box's left edge further left.
        {"a narrow right-aligned box at the left end", {INT32_MIN + 5, 0, INT32_MIN + 6, 20}, 0, TPxAlign::taRightJustify, false},
        {"a narrow centred box at the left end", {INT32_MIN + 5, 0, INT32_MIN + 6, 20}, 0, TPxAlign::taCenter, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTextFixture f(c.box, "あいう\r\nえお");
        f.Text->SetOrientation(c.orientation);
        f.Text->SetAlign(c.align);
        f.Text->SetEqualSpacing(c.equal);
        f.Text->SetClipping(true);
        TPxFont font = f.Text->Font();
        // An underline adds a line with coordinates of its own to the drawing, so these are put to
        // the test as well.
        font.Underline = true;
        f.Text->SetFont(font);
        Draw(f.Report, 50);
        // Three characters and two; the line break is not one of them. The extreme box must not
        // make the layout lose any.
        EXPECT_EQ(f.Text->Layout(96).Chars.size(), 5u);
        f.Text->SetAutoSize(true);
        // Sizing computes new bounds from the extreme ones, so the report is drawn a second time
        // with the result.
        f.Text->UpdateAutoSize();
        Draw(f.Report, 50);
    }
}
