// The template description: what each statement becomes, repeated rows, millimetres to
// report units, and the messages for malformed descriptions.

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "tools/sheetgen/layoutdescription.h"

// std
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace mirume {
namespace {

// Checks the layout description parser and the descriptions shipped with the program. One test
// parses this sample and compares the resulting fields, two run tables of millimetre conversions
// and of malformed texts with their exact messages, and the last reads the real layout files and
// checks names, page limits and menu lines. The first test finds elements by index and also checks
// a source line, so inserting or moving a line here shifts its expected values.
const char *const Sample = R"(# a small sheet
sheet name="献立レイアウト" paper=A4 orientation=landscape ppi=254
section name=Section type=body width=297 height=210
property NOMENU
font "Noto Sans CJK JP"
text txtName 10 8.5 90 9 size=16 bold align=right color=#336699
label 10 20 30 6 "身長 \"cm\"\n2行目" size=8
text txtCook# 10 30 80 4.8 size=8 repeat=1..3 down=4.8
rect 5 5 287 200 fill=none line=#808080 width=0.3
ellipse 1 2 3 4 fill=#FF0000 line=none
line 10 25 287 25 color=#00FF00 width=0.5 style=dash
image PxImage3 200 60 40 40 keepratio
chart chartKoma 100 60 90 73
)";

TEST(LayoutDescription, StatementsBecomeSheetSectionAndElements)
{
    const TLayoutSheet sheet = ParseLayoutDescription(Sample, "sample.layout");
    EXPECT_EQ(sheet.Name, "献立レイアウト");
    // A4 is code 2, the value the sheet builder handles in its default case.
    EXPECT_EQ(sheet.PaperType, 2);
    EXPECT_EQ(sheet.Orientation, 1);
    EXPECT_EQ(sheet.PixelsPerInch, 254);
    ASSERT_EQ(sheet.Sections.size(), 1u);
    const TLayoutSection &s = sheet.Sections[0];
    EXPECT_EQ(s.Name, "Section");
    EXPECT_EQ(s.Type, 1);
    EXPECT_EQ(s.Properties, std::vector<std::string>{"NOMENU"});
    // Eight element statements give ten elements, because the repeat turns one into three;
    // property and font add none. It is an ASSERT since the indexing below would otherwise run
    // past the end.
    ASSERT_EQ(s.Elements.size(), 10u);

    const TLayoutElement &name = s.Elements[0];
    EXPECT_EQ(name.Name, "txtName");
    // The name comes from the font statement, which applies to the texts written after it.
    EXPECT_EQ(name.FontFace, "Noto Sans CJK JP");
    EXPECT_DOUBLE_EQ(name.Y, 8.5);
    EXPECT_EQ(name.FontSize, 16);
    EXPECT_TRUE(name.Bold);
    EXPECT_EQ(name.Align, TLayoutAlign::Right);
    EXPECT_EQ(name.Color, 0x996633u) << "#RRGGBB is stored blue-green-red";
    EXPECT_EQ(name.SourceLine, 6);

    const TLayoutElement &label = s.Elements[1];
    EXPECT_EQ(label.Name, "");
    // The raw string passes the backslashes on as typed, so it is the parser that turns \" into a
    // quote and \n into CR LF.
    EXPECT_EQ(label.Caption, "身長 \"cm\"\r\n2行目");

    struct Row { std::size_t index; const char *name; double y; };
    // repeat=1..3 replaces the # with 1, 2 and 3 and moves each copy 4.8 mm further down: 30,
    // 34.8, 39.6. X stays at 10.
    for (const Row &r : {Row{2, "txtCook1", 30}, Row{3, "txtCook2", 34.8}, Row{4, "txtCook3", 39.6}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(s.Elements[r.index].Name, r.name);
        // 4.8 has no exact binary form, so the sums are compared with a tolerance.
        EXPECT_NEAR(s.Elements[r.index].Y, r.y, 1e-9);
        EXPECT_DOUBLE_EQ(s.Elements[r.index].X, 10);
    }

    const TLayoutElement &frame = s.Elements[5];
    EXPECT_EQ(frame.Kind, TLayoutKind::Rect);
    EXPECT_FALSE(frame.Filled);
    EXPECT_EQ(frame.LineColor, 0x808080u);
    EXPECT_DOUBLE_EQ(frame.LineWidth, 0.3);
    EXPECT_FALSE(s.Elements[6].Outlined);
    // Pure red shows the byte order, #FF0000 becoming 0x0000FF, which the grey 0x808080 above
    // could not.
    EXPECT_EQ(s.Elements[6].Fill, 0x0000FFu);

    const TLayoutElement &rule = s.Elements[7];
    EXPECT_EQ(rule.Kind, TLayoutKind::Line);
    // The statement gives end points (10, 25) and (287, 25), so the offsets are 277 and 0.
    EXPECT_DOUBLE_EQ(rule.W, 277) << "a line keeps its end as an offset";
    EXPECT_DOUBLE_EQ(rule.H, 0);
    EXPECT_EQ(rule.LineStyle, TLayoutLineStyle::Dash);

    EXPECT_TRUE(s.Elements[8].KeepRatio);
    EXPECT_EQ(s.Elements[9].Kind, TLayoutKind::Chart);
    EXPECT_EQ(s.Elements[9].Name, "chartKoma");
}

TEST(LayoutDescription, MillimetresBecomeReportUnits)
{
    struct Case { double mm; int ppi; int units; };
    // Results round to the nearest unit: 4.85 mm at 254 ppi is 48.5 and becomes 49, and 297 mm at
    // 600 ppi is about 7015.7 and becomes 7016.
    for (const Case &c : {Case{210, 254, 2100}, Case{4.85, 254, 49}, Case{297, 600, 7016}, Case{0, 254, 0}}) {
        SCOPED_TRACE(c.mm);
        EXPECT_EQ(MmToUnits(c.mm, c.ppi), c.units);
    }
}

TEST(LayoutDescription, MalformedDescriptionsNameTheLineAndTheFault)
{
    const std::string head = "sheet name=x\nsection width=210 height=297\n";
    struct Case { const char *why; std::string text; const char *message; };
    const Case cases[] = {
        {"no sheet line", "section width=1 height=1\n", "t:1: sheet の行がありません。"},
        {"an element before any section", "sheet name=x\ntext a 1 2 3 4\n", "t:2: section の前に要素は書けません。"},
        {"an unknown statement", head + "circle 1 2 3 4\n", "t:3: 不明な命令です: circle"},
        {"a missing size", head + "text a 1 2 3\n", "t:3: text には位置と大きさ (mm) を4つ書いてください。"},
        {"a word where a number belongs", head + "rect 1 2 x 4\n", "t:3: 位置と大きさには数値を書いてください: x"},
        {"a zero width", head + "chart c 1 2 0 4\n", "t:3: 幅と高さは正の値にしてください。"},
        {"a bad colour", head + "text a 1 2 3 4 color=red\n", "t:3: 色は #RRGGBB の形で書いてください: red"},
        {"an open quote", head + "label 1 2 3 4 \"abc\n", "t:3: 引用符 \" が閉じられていません。"},
        {"a duplicate name", head + "text a 1 2 3 4\nchart a 1 2 3 4\n", "t:4: 要素名 a はこの section で既に使われています。"},
        {"a repeat that runs into a name", head + "text a1 1 2 3 4\ntext a# 1 2 3 4 repeat=1..2\n",
         "t:4: 要素名 a1 はこの section で既に使われています。"},
        {"a # without repeat", head + "text a# 1 2 3 4\n", "t:3: 名前に # のある text には repeat=最初..最後 が必要です。"},
        {"a backwards repeat", head + "text a# 1 2 3 4 repeat=5..1\n", "t:3: repeat は 最初..最後 の形で書いてください (例 1..40): 5..1"},
        {"an option of another kind", head + "rect 1 2 3 4 bold\n", "t:3: rect に不明な項目があります: bold"},
        {"a shape with neither fill nor outline", head + "rect 1 2 3 4 fill=none line=none\n",
         "t:3: fill=none と line=none は同時に指定できません。"},
        {"a font size between points", head + "text a 1 2 3 4 size=8.5\n", "t:3: size は 1〜200 の整数 (ポイント) です: 8.5"},
        {"an unknown paper", "sheet paper=Letter\n", "t:1: 用紙 Letter は使えません (A3, A4, A5, B4, B5, postcard)。"},
        {"a section without size", "sheet name=x\nsection name=Section\n", "t:2: section には正の width と height が必要です。"},
        {"a label without caption", head + "label 1 2 3 4 size=8\n", "t:3: label には \"文字列\" が必要です。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        try {
            ParseLayoutDescription(c.text, "t");
            // Reached only when the parser threw nothing, which fails the row; the loop still goes
            // on to the next one.
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            // The whole text is compared, including the "t" passed above as the source name, so
            // any change of wording in the parser must be made here as well.
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

} // namespace
} // namespace mirume

namespace mirume {
namespace {

// The shipped descriptions hold one section named "Section" with every element the sheet
// fills, and the portrait one enough menu lines for three days of ten dishes (a header, ten
// dishes and three blank lines a day).
TEST(ShippedLayouts, HoldEveryElementTheSheetFills)
{
    // The portrait minimum of 42 is three days of 1 + 10 + 3 lines; the landscape sheet is asked
    // for 30.
    struct Case { const char *file; int paper, orientation; double width, height; int minCookLines; };
    const Case cases[] = {
        {"ResultSheet.layout", 2, 0, 210, 297, 42},
        {"ResultSheetH.layout", 2, 1, 297, 210, 30},
    };
    // Both layouts must hold all of these; the two loops below add 10 and 30 numbered names to the
    // 16 written here.
    std::vector<std::string> required = {"txtName", "txtSex", "txtYearsOld", "txtHeight", "txtWeight",
                                         "txtNormalWeight", "txtCircum", "txtBMI", "txtRatio", "txtNutMethod",
                                         "txtNutMethodDetail", "txtDays", "txtAdvice", "chartKoma", "chartGraph",
                                         "PxImage3"};
    for (int g = 1; g <= 5; ++g) {
        required.push_back("txtTrgSrv" + std::to_string(g));
        required.push_back("txtEatSrv" + std::to_string(g));
    }
    for (int u = 1; u <= 10; ++u)
        for (const char *stem : {"txtNut", "txtNutValue", "txtNutUnit"})
            required.push_back(stem + std::to_string(u));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // LAYOUT_DIR has to be defined by the build as the folder of the layout files.
        const std::string path = std::string(LAYOUT_DIR) + "/" + c.file;
        const TLayoutSheet sheet = ParseLayoutDescription(ReadFileBytes(path), path);
        EXPECT_EQ(sheet.PaperType, c.paper);
        EXPECT_EQ(sheet.Orientation, c.orientation);
        ASSERT_EQ(sheet.Sections.size(), 1u);
        const TLayoutSection &s = sheet.Sections[0];
        EXPECT_EQ(s.Name, "Section");
        EXPECT_EQ(s.Width, c.width);
        EXPECT_EQ(s.Height, c.height);
        // Unnamed labels add only an empty string here, which matches no required name.
        std::set<std::string> names;
        int cookLines = 0;
        for (const TLayoutElement &e : s.Elements) {
            names.insert(e.Name);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (e.Name.rfind("txtCook", 0) == 0) ++cookLines;
            EXPECT_TRUE(e.FontFace == "Noto Sans CJK JP" || e.Kind != TLayoutKind::Text) << e.SourceLine;
            // Nothing lies off the page.
            EXPECT_GE(std::min(e.X, e.X + e.W), 0) << e.SourceLine;
            // Both ends are looked at because a line's offset can be negative: from y 25 to y 20,
            // H is -5 and the upper end is 20.
            EXPECT_GE(std::min(e.Y, e.Y + e.H), 0) << e.SourceLine;
            EXPECT_LE(std::max(e.X, e.X + e.W), c.width) << e.SourceLine;
            EXPECT_LE(std::max(e.Y, e.Y + e.H), c.height) << e.SourceLine;
        }
        // EXPECT lets the loop go on, so one run lists all the missing names.
        for (const std::string &name : required)
            EXPECT_TRUE(names.count(name)) << name;
        EXPECT_GE(cookLines, c.minCookLines);
        for (int k = 1; k <= cookLines; ++k)
            EXPECT_TRUE(names.count("txtCook" + std::to_string(k))) << "menu lines are numbered without gaps: " << k;
    }
}

} // namespace
} // namespace mirume
