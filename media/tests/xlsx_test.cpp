// The spreadsheet layer on real zip packages: what a sheet shows, where its cells lie, what a
// write changes (and what it leaves byte for byte), and hostile packages refused with a message.

// own
#include "media/tests/packagebuilder.h"
#include "media/xlsx/cellref.h"
#include "media/xlsx/workbook.h"
#include "media/xlsx/worksheet.h"
#include "media/xlsx/xlsxerror.h"
#include "media/xlsx/zippackage.h"

// std
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace mirume {
namespace {

using test::BuildZip;
using test::TParts;
using test::WorkbookParts;

// Raw (still compressed) bytes of every entry: what "copied byte for byte" is checked on.
std::map<std::string, std::string> RawEntries(const std::string &zipBytes)
{
    std::map<std::string, std::string> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from zipBytes and does not
    // free it, so the string must live until the archive is closed.
    zip_source_t *src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    zip_t *archive = zip_open_from_source(src, ZIP_RDONLY, &error);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        // ZIP_FL_COMPRESSED hands out the data as stored, which is why the buffer has comp_size
        // bytes. An entry that was unpacked and packed again could differ here even with equal
        // content.
        zip_file_t *f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED);
        std::string data(static_cast<std::size_t>(st.comp_size), '\0');
        zip_fread(f, data.data(), data.size());
        zip_fclose(f);
        entries[st.name] = data;
    }
    // Closes without writing anything and also releases the source, which the archive took over
    // when it was opened.
    zip_discard(archive);
    zip_error_fini(&error);
    return entries;
}

// A cell's s attribute is a position in cellXfs, not a format number: s="1" leads to the custom
// format 164, s="2" to 4, s="3" to 10 and s="4" to 14. The last three are built-in formats, so
// they have no numFmt entry.
const char *const Styles =
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.0\"/></numFmts>"
    "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/><xf numFmtId=\"10\"/><xf numFmtId=\"14\"/></cellXfs>";

TEST(XlsxSheet, CellTextsReadAsTheSheetShowsThem)
{
    // Cells refer to these entries by position, counted from 0, so their order must match the <v>
    // values of A1 to E1 below.
    const std::string shared =
        "<si><t>**名前</t></si>"
        "<si><r><t>太</t></r><r><rPr><b/></rPr><t>字</t></r><rPh sb=\"0\" eb=\"1\"><t>フトジ</t></rPh></si>"
        "<si><t xml:space=\"preserve\">一行目\n二行目</t></si>"
        "<si><t>a_x000D_b</t></si>"
        "<si><t xml:space=\"preserve\"> </t></si>";
    // Each cell of row 1 stands for one way to store a value; the table below names them. N1 has a
    // formula with a stored result, and it is the stored result that is read. K1 carries 17
    // significant digits, which 15 digits round to 0.3.
    const std::string sheet =
        "<sheetData><row r=\"1\">"
        "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c>"
        "<c r=\"F1\" t=\"inlineStr\"><is><t>**SV1</t></is></c>"
        "<c r=\"G1\"><v>25</v></c><c r=\"H1\" s=\"1\"><v>25</v></c><c r=\"I1\" s=\"2\"><v>1234.5</v></c>"
        "<c r=\"J1\" s=\"3\"><v>0.125</v></c><c r=\"K1\"><v>0.30000000000000004</v></c>"
        "<c r=\"L1\" t=\"b\"><v>1</v></c><c r=\"M1\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c r=\"N1\" t=\"str\"><f>A1</f><v>**名前</v></c><c r=\"O1\" s=\"4\"><v>45000</v></c><c r=\"P1\" s=\"1\"/>"
        "</row></sheetData>";
    TWorkbook book(BuildZip(WorkbookParts({{1, sheet}}, shared, Styles)), "texts.xlsx");
    TWorksheet &s = book.ActiveSheet();
    struct Case { const char *why; const char *cell; std::string text; };
    const Case cases[] = {
        {"a shared string", "A1", "**名前"},
        {"rich-text runs joined, the reading run left out", "B1", "太字"},
        {"a line break kept", "C1", "一行目\n二行目"},
        {"an escaped carriage return decoded", "D1", "a\rb"},
        {"a text of one blank", "E1", " "},
        {"an inline string", "F1", "**SV1"},
        {"a number in the general form", "G1", "25"},
        {"a custom one-decimal format", "H1", "25.0"},
        {"thousands and two decimals", "I1", "1,234.50"},
        {"a percent format", "J1", "12.50%"},
        {"general form keeps 15 digits", "K1", "0.3"},
        {"a truth value", "L1", "TRUE"},
        {"an error code", "M1", "#DIV/0!"},
        {"a formula's string result", "N1", "**名前"},
        {"a date format falls back to the number", "O1", "45000"},
        {"a styled cell without value", "P1", ""},
        {"a cell that does not exist", "Z9", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The optional is dereferenced unchecked, so every address in the table must be valid. Z9
        // is valid too, it just has no cell, and reads as empty text.
        EXPECT_EQ(s.CellText(*ParseCellRef(c.cell)), c.text);
    }
}

TEST(XlsxSheet, ActiveSheetAndUsedRange)
{
    const std::string first = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>1</t></is></c></row></sheetData>";
    // The dimension claims the whole sheet, but cells exist only at B2, C2 and D10. The used range
    // must come from these: rows 2 to 10, columns 2 to 4.
    const std::string second =
        "<dimension ref=\"A1:XFD1048576\"/><sheetData>"
        "<row r=\"2\" spans=\"2:3\"><c r=\"B2\" t=\"inlineStr\"><is><t>x</t></is></c><c r=\"C2\"/></row>"
        "<row r=\"10\"><c r=\"D10\" t=\"inlineStr\"><is><t>y</t></is></c></row></sheetData>";
    // activeTab counts from 0, so 1 means Sheet2. With -1 the workbook gets no view at all.
    struct Case { const char *why; int activeTab; std::string sheet; std::optional<TCellRange> used; };
    const Case cases[] = {
        {"no workbook view: the first sheet", -1, "Sheet1", TCellRange{{1, 1}, {1, 1}}},
        {"the view's active tab, whatever the dimension claims", 1, "Sheet2", TCellRange{{2, 2}, {10, 4}}},
        {"an active tab beyond the sheets: the first", 7, "Sheet1", TCellRange{{1, 1}, {1, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TWorkbook book(BuildZip(WorkbookParts({{1, first}, {2, second}}, "", "", c.activeTab)), "tabs.xlsx");
        EXPECT_EQ(book.ActiveSheet().Name(), c.sheet);
        EXPECT_EQ(book.ActiveSheet().UsedRange(), c.used);
    }
}

TEST(XlsxSheet, GeometryInPointsAndMergedBlocks)
{
    // Columns B and C share one width, E is hidden, and A has no entry and takes the default. Row
    // 2 has its own height, row 4 is hidden, and the others take defaultRowHeight. The merged
    // block B2:C5 runs over both kinds of rows.
    const std::string sheet =
        "<sheetFormatPr baseColWidth=\"8\" defaultRowHeight=\"18\"/>"
        "<cols><col min=\"2\" max=\"3\" width=\"14.28515625\" customWidth=\"1\"/><col min=\"5\" max=\"5\" width=\"9\" hidden=\"1\"/></cols>"
        "<sheetData><row r=\"2\" ht=\"30\" customHeight=\"1\"><c r=\"B2\"/></row><row r=\"4\" hidden=\"1\"/></sheetData>"
        "<mergeCells count=\"1\"><mergeCell ref=\"B2:C5\"/></mergeCells>";
    TWorkbook book(BuildZip(WorkbookParts({{1, sheet}})), "geometry.xlsx");
    const TWorksheet &s = book.ActiveSheet();
    EXPECT_DOUBLE_EQ(s.ColumnWidthPoints(1), 48);    // 64 px default
    // A pixel is 0.75 pt at 96 dpi: 64 px make the 48 pt above, 100 px the 75 pt here.
    EXPECT_DOUBLE_EQ(s.ColumnWidthPoints(2), 75);    // 13.71 characters are 100 px
    EXPECT_DOUBLE_EQ(s.ColumnWidthPoints(5), 0);     // hidden
    EXPECT_DOUBLE_EQ(s.RowHeightPoints(1), 18);
    EXPECT_DOUBLE_EQ(s.RowHeightPoints(2), 30);
    EXPECT_DOUBLE_EQ(s.RowHeightPoints(4), 0);
    // Any cell of a merged block yields the whole block. C6, just below it, belongs to none and
    // yields itself as a range of one cell.
    EXPECT_EQ(s.MergeAreaOf({3, 3}), (TCellRange{{2, 2}, {5, 3}}));
    EXPECT_EQ(s.MergeAreaOf({6, 3}), (TCellRange{{6, 3}, {6, 3}}));
    // The left edge is the width of column A (48), the top the height of row 1 (18). The width
    // adds B and C, 75 + 75, and the height adds rows 2 to 5, where the hidden row 4 contributes
    // nothing.
    const TPointRect r = s.RangeRect(s.MergeAreaOf({2, 2}));
    EXPECT_DOUBLE_EQ(r.Left, 48);
    EXPECT_DOUBLE_EQ(r.Top, 18);
    EXPECT_DOUBLE_EQ(r.Width, 150);
    EXPECT_DOUBLE_EQ(r.Height, 30 + 18 + 0 + 18);
}

TEST(XlsxSheet, WritesReachOnlyTheSheetAndKeepEverythingElse)
{
    const std::string sheet =
        "<dimension ref=\"B2:C3\"/><sheetData>"
        "<row r=\"2\" spans=\"2:3\"><c r=\"B2\" s=\"1\" t=\"inlineStr\"><is><t>**名前</t></is></c><c r=\"C2\"><f>1+1</f><v>2</v></c></row>"
        "<row r=\"3\"><c r=\"C3\" t=\"s\"><v>0</v></c></row></sheetData>";
    TParts parts = WorkbookParts({{1, sheet}}, "<si><t>固定</t></si>", Styles);
    // A part that has nothing to do with cells; it has to pass through the save untouched.
    parts["docProps/app.xml"] = "<Properties>kept as it is</Properties>";
    const std::string original = BuildZip(parts);
    TWorkbook book(original, "write.xlsx");
    TWorksheet &s = book.ActiveSheet();
    // Addresses are {row, column}, so this is B2. It replaces a text in a styled cell, and the
    // style must survive, as checked on the XML at the end.
    s.SetText({2, 2}, "山田 花子");
    s.SetText({1, 4}, "上の行\n二行目");     // a new row before the others, a column beyond them
    s.SetText({3, 1}, "");                    // a new empty cell at the row's start
    s.SetText({2, 6}, "右");                  // beyond the row's column spans
    const std::string saved = book.SaveToBytes();

    // Raw entries are compared, so a part that was merely packed again could be noticed. Only the
    // sheet's own part may differ. The shared strings are among the parts compared, which means
    // that the new texts must be stored in the sheet itself.
    const auto before = RawEntries(original), after = RawEntries(saved);
    for (const auto &[name, data] : before) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(after.count(name));
        if (name != "xl/worksheets/sheet1.xml") {
            EXPECT_EQ(after.at(name), data);
        }
    }
    // Reading the saved bytes back shows that old and new cells stand side by side: C3 still finds
    // its shared string and C2 keeps its formula.
    TWorkbook again(saved, "write.xlsx");
    const TWorksheet &t = again.ActiveSheet();
    EXPECT_EQ(t.CellText({2, 2}), "山田 花子");
    EXPECT_EQ(t.CellText({1, 4}), "上の行\n二行目");
    EXPECT_EQ(t.CellText({3, 3}), "固定");
    EXPECT_TRUE(t.HasFormula({2, 3}));
    // Cells come row by row, and by column within a row, wherever they were inserted. A3 counts
    // although its text is empty.
    const std::vector<TCellRef> order{{1, 4}, {2, 2}, {2, 3}, {2, 6}, {3, 1}, {3, 3}};
    EXPECT_EQ(t.Cells(), order);

    // What the cell interface does not show is checked on the sheet's XML.
    TZipPackage package(saved, "write.xlsx");
    pugi::xml_document doc;
    doc.load_string(package.Read("xl/worksheets/sheet1.xml").c_str());
    EXPECT_STREQ(doc.select_node("//c[@r='B2']").node().attribute("s").value(), "1");
    // The range grew from B2:C3 on three sides: D1 adds row 1, A3 adds column A and F2 adds column
    // F.
    EXPECT_STREQ(doc.select_node("//dimension").node().attribute("ref").value(), "A1:F3");
    // The old hint "2:3" no longer covers F2, so it has to be gone from the row.
    EXPECT_FALSE(doc.select_node("//row[@r='2']").node().attribute("spans"));
}

// The calculation chain lists the cells that hold formulas. If it still named A1 after the formula
// was overwritten, Excel would find the workbook inconsistent. The part and the relationship that
// points to it must go together, since a relationship to a part that is gone is an error too.
TEST(XlsxSheet, OverwritingAFormulaDropsTheCalculationChain)
{
    const std::string sheet = "<sheetData><row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c></row></sheetData>";
    TParts parts = WorkbookParts({{1, sheet}});
    parts["xl/calcChain.xml"] = "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"A1\" i=\"1\"/></calcChain>";
    // A reference into the map, so the insertion changes the part that BuildZip packs later. The
    // closing tag must be present, or insert throws on the npos that find returns.
    std::string &rels = parts["xl/_rels/workbook.xml.rels"];
    rels.insert(rels.find("</Relationships>"),
                "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/>");
    TWorkbook book(BuildZip(parts), "chain.xlsx");
    book.ActiveSheet().SetText({1, 1}, "値");
    TZipPackage saved(book.SaveToBytes(), "chain.xlsx");
    EXPECT_FALSE(saved.Contains("xl/calcChain.xml"));
    EXPECT_EQ(saved.Read("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
}

TEST(XlsxSheet, APictureGetsItsDrawingRelationshipsAndContentTypes)
{
    // The worksheet format prescribes the order of its child elements: a drawing comes after
    // pageMargins and before tableParts. Both are present here so that the place of the new
    // element can be checked from either side.
    const std::string sheet = "<sheetData><row r=\"1\"><c r=\"A1\"/></row></sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/><tableParts count=\"0\"/>";
    TWorkbook book(BuildZip(WorkbookParts({{1, sheet}})), "picture.xlsx");
    TWorksheet &s = book.ActiveSheet();
    // The rectangle is left, top, width and height in points. The picture data is no real PNG, so
    // inserting must store the bytes as they are and must not need to decode them.
    s.InsertPicture("PNGDATA1", {10, 20, 100, 100}, "こま 1");
    s.InsertPicture("PNGDATA2", {200, 20, 50, 50}, "こま 2");
    TZipPackage saved(book.SaveToBytes(), "picture.xlsx");
    EXPECT_EQ(saved.Read("xl/media/image1.png"), "PNGDATA1");
    EXPECT_EQ(saved.Read("xl/media/image2.png"), "PNGDATA2");
    const std::string sheetXml = saved.Read("xl/worksheets/sheet1.xml");
    // If the drawing element were missing, find would return npos, the largest value, and this
    // comparison would fail.
    EXPECT_LT(sheetXml.find("<drawing r:id=\"rId1\"/>"), sheetXml.find("<tableParts"));
    EXPECT_GT(sheetXml.find("<drawing"), sheetXml.find("<pageMargins"));
    // Relationship targets are relative to the folder of the part that owns them, hence the step
    // up from worksheets to drawings.
    EXPECT_NE(saved.Read("xl/worksheets/_rels/sheet1.xml.rels").find("Target=\"../drawings/drawing1.xml\""), std::string::npos);
    const std::string drawingRels = saved.Read("xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_NE(drawingRels.find("Target=\"../media/image2.png\""), std::string::npos);
    const std::string types = saved.Read("[Content_Types].xml");
    // A package must declare the type of each part: pictures are covered by one entry for the
    // extension png, the drawing by an entry for its own name.
    EXPECT_NE(types.find("Extension=\"png\""), std::string::npos);
    EXPECT_NE(types.find("/xl/drawings/drawing1.xml"), std::string::npos);
    pugi::xml_document drawing;
    drawing.load_string(saved.Read("xl/drawings/drawing1.xml").c_str());
    // The second anchor belongs to the second picture, the one placed at 200 pt from the left and
    // 20 pt from the top.
    const pugi::xml_node from = drawing.select_node("//xdr:oneCellAnchor[2]/xdr:from").node();
    // 200 pt from the left with 48-pt columns: column E (index 4) and 8 pt into it.
    EXPECT_STREQ(from.child_value("xdr:col"), "4");
    // Offsets are stored in EMU, 12700 to the point: 200 - 4 × 48 = 8 pt become 101600.
    EXPECT_STREQ(from.child_value("xdr:colOff"), std::to_string(8 * 12700).c_str());
    EXPECT_STREQ(from.child_value("xdr:row"), "1");
    // Vertically, 20 pt go past row 1 with its default 15 pt, so the anchor is row index 1 with 5
    // pt left over.
    EXPECT_STREQ(from.child_value("xdr:rowOff"), std::to_string(5 * 12700).c_str());

    TWorkbook again(saved.Save(), "picture.xlsx");   // a second run adds to the same drawing
    again.ActiveSheet().InsertPicture("PNGDATA3", {0, 0, 10, 10}, "こま 3");
    TZipPackage third(again.SaveToBytes(), "picture.xlsx");
    EXPECT_FALSE(third.Contains("xl/drawings/drawing2.xml"));
    // Ids within one drawing must be unique, so the added picture has to continue the numbering of
    // those already there.
    EXPECT_NE(third.Read("xl/drawings/drawing1.xml").find("id=\"4\""), std::string::npos);
}

// A package whose first entry claims another inflated size than it has, in both headers.
std::string WithClaimedSize(std::string zipBytes, std::uint32_t claimed)
{
    // Zip headers store numbers with the lowest byte first, so 100 is written as 64 00 00 00 in
    // hex.
    const auto patch = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) zipBytes[at + i] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
    };
    // The first entry's local header starts at byte 0 of the package, so the field's offset within
    // the header is also its offset in the file.
    patch(22);   // local header: uncompressed size
    // The first central record describes the same entry. Both places get the same number, so the
    // headers agree with each other and only the data contradicts them.
    const std::size_t central = zipBytes.find(std::string("PK\x01\x02", 4));
    patch(central + 24);
    return zipBytes;
}

TEST(XlsxPackage, DamagedAndHostileWorkbooksAreRefusedWithAMessage)
{
    const std::string cell = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row></sheetData>";
    // A workbook that opens without error. Most cases change or remove a single part of it, so the
    // refusal can be traced to that part.
    TParts good = WorkbookParts({{1, cell}});
    const auto without = [&](const std::string &name) { TParts p = good; p.erase(name); return BuildZip(p); };
    const auto with = [&](const std::string &name, const std::string &xml) { TParts p = good; p[name] = xml; return BuildZip(p); };
    // 1000 rows of 1000 cells, five times the limit of 200000. The cells carry no address, so they
    // have to be counted as they are met.
    std::string million = "<sheetData>";
    for (int r = 1; r <= 1000; ++r) {
        million += "<row r=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < 1000; ++c) million += "<c/>";
        million += "</row>";
    }
    million += "</sheetData>";
    TParts bomb = good;
    // 40 MiB of blanks shrink to a small zip entry, so the size of the file gives no hint; only
    // the inflated size exceeds the 16 MB limit.
    bomb["xl/worksheets/sheet1.xml"] = std::string(test::XmlHead()) + "<worksheet>" + std::string(40u << 20, ' ') + "</worksheet>";
    const std::string small = BuildZip({{"[Content_Types].xml", std::string(1u << 20, ' ')}});
    // Claims 100 bytes but inflates to 1048576, so a reader that trusts the header would get a
    // cut-off part.
    const std::string lying = WithClaimedSize(small, 100);
    // Really only 1 MiB and thus below the limit, so the "too large" message can only come from
    // the claimed size, before anything is inflated.
    const std::string gigabytes = WithClaimedSize(small, 0xFFFFFF00u);

    // "message" is a fragment that must occur somewhere in the error text, not the whole text.
    struct Case { const char *why; std::string bytes; std::string message; };
    const Case cases[] = {
        {"not a zip", "これはExcelブックではありません", "zip形式ではないか、壊れています"},
        {"an empty file", "", "空のファイルです"},
        {"no content types", without("[Content_Types].xml"), "[Content_Types].xml がありません"},
        {"no workbook part", without("xl/workbook.xml"), "xl/workbook.xml がありません"},
        {"the sheet part missing", without("xl/worksheets/sheet1.xml"), "ワークシートとして読めません"},
        {"malformed XML", with("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row></sheetData>"), "のXMLが壊れています"},
        {"an entity declaration",
         with("xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                                          "<worksheet><sheetData/></worksheet>"),
         "文書型宣言 (DOCTYPE)"},
        {"a cell address beyond the sheet", with("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"XFE1\"/></row></sheetData></worksheet>"),
         "セル番地「XFE1」が正しくありません"},
        {"a row number beyond the sheet", with("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1048577\"/></sheetData></worksheet>"),
         "行番号「1048577」が正しくありません"},
        {"a million cells", with("xl/worksheets/sheet1.xml", "<worksheet>" + million + "</worksheet>"), "セルが多すぎます (上限 200000 セル)"},
        {"a part that inflates beyond the limit", BuildZip(bomb), "展開すると大きすぎます (上限 16MB)"},
        {"a part longer than its headers claim", lying, "が壊れています"},
        {"a part that claims to inflate to four gigabytes", gigabytes, "展開すると大きすぎます (上限 16MB)"},
        {"a shared string that is not there",
         with("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row></sheetData></worksheet>"),
         "存在しない共有文字列"},
        {"a shared-string index that is no number (not index 0)",
         with("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>abc</v></c></row></sheetData></worksheet>"),
         "存在しない共有文字列 (abc)"},
        {"a megabyte index is quoted by its beginning",
         with("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + std::string(1 << 20, '7') +
                                              "</v></c></row></sheetData></worksheet>"),
         "(" + std::string(40, '7') + "…)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Opening and reading stand in one try block, as a damaged package may be noticed when the
        // book is opened, when the sheet is fetched or only when a cell's text is asked for.
        // Visiting every cell makes sure the last kind is reached. If nothing is thrown,
        // ADD_FAILURE reports the case; an exception of another type is not caught here and fails
        // the test.
        try {
            TWorkbook book(c.bytes, "bad.xlsx");
            TWorksheet &sheet = book.ActiveSheet();
            for (const TCellRef ref : sheet.Cells()) (void)sheet.CellText(ref);
            ADD_FAILURE() << "no error";
        } catch (const EXlsxError &e) {
            // The message must say what is wrong and, checked next, in which file.
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("bad.xlsx"), std::string::npos) << e.Message();
        }
    }
}

TEST(XlsxCellRef, ColumnLettersAndAddresses)
{
    struct Case { int col; const char *letters; };
    // The pairs sit where the number of letters or the leading letter changes. There is no letter
    // for zero: 26 is Z, 27 starts again with AA, and 702 = 26 × 26 + 26 is ZZ, so 703 needs a
    // third letter. 16384 is the last column allowed.
    const Case cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(ColumnLetters(c.col), c.letters);
        // The row 7 is appended to check the way back from letters to the same column number.
        EXPECT_EQ(ParseCellRef(std::string(c.letters) + "7"), (TCellRef{7, c.col}));
    }
    // Missing letters or digits, row 0, one column past XFD, one row past 1048576, letters after
    // the digits, and a "$" with no address: all must yield nothing rather than a nearby cell.
    for (const char *bad : {"", "A", "7", "A0", "XFE1", "A1048577", "A1B", "$"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseCellRef(bad));
    }
    // Corners in the wrong order and a small letter: D5 is {5, 4} and b2 is {2, 2}, so the range
    // must come out as B2:D5.
    EXPECT_EQ(ParseCellRange("D5:b2"), (TCellRange{{2, 2}, {5, 4}}));
}

} // namespace
} // namespace mirume
