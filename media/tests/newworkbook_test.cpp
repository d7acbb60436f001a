// A workbook made from nothing: read back by the layer's own reader (sheet, texts as shown with
// their decimals, line breaks), its parts checked node by node (numbers as numbers, the frozen
// bold header), and the tables a spreadsheet program would refuse refused with a message.

// own
#include "media/xlsx/newworkbook.h"
#include "media/xlsx/workbook.h"
#include "media/xlsx/worksheet.h"
#include "media/xlsx/xlsxerror.h"
#include "media/xlsx/xmlpart.h"
#include "media/xlsx/zippackage.h"

// lower layers
#include "core/fileutils.h"
#include "testsupport/tempfolder.h"

// std
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>

namespace mirume {
namespace {

// A cell is given as its text, optionally followed by a number and its count of decimals. The rows
// mix the awkward cases: a CRLF inside a name, empty texts, NaN, a count of -1 for no fixed
// decimals, a control character, and a last row shorter than the header.
TNewSheet RecordLike()
{
    TNewSheet sheet;
    sheet.Name = "食事記録";
    sheet.Header = {"区分", "料理名", "割合", "エネルギー (kcal)", "ビタミンB1 (mg)"};
    sheet.ColumnWidths = {6, 30};
    sheet.Rows = {
        {{"料理"}, {"鮭, \"塩\"\r\n焼き"}, {"0.5", 0.5, 1}, {"120", 120, 0}, {"0.10", 0.1, 2}},
        {{"差"}, {""}, {""}, {"-35", -35, 0}, {"", std::numeric_limits<double>::quiet_NaN(), 2}},
        {{"平均"}, {"_x0041_ そのまま"}, {"1", 1, -1}, {"ベル\a"}},
    };
    return sheet;
}

// The workbook as its file holds it.
std::string WorkbookBytes(const TNewSheet &sheet)
{
    test::TTempFolder folder;
    const std::string path = folder / "new.xlsx";
    SaveNewWorkbook(sheet, path);
    // Read before the temporary folder goes out of scope, so callers get bytes that do not depend
    // on the file.
    return ReadFileBytes(path);
}

// Returns the document itself because pugixml nodes are mere handles into it. Callers have to keep
// it in a variable for as long as they use its nodes.
pugi::xml_document Part(const std::string &bytes, const char *name)
{
    TZipPackage package(bytes, "new.xlsx");
    pugi::xml_document doc;
    ParseXmlPart(doc, package.Read(name), name);
    return doc;
}

TEST(NewWorkbook, ReadsBackAsWritten)
{
    const std::string bytes = WorkbookBytes(RecordLike());
    TWorkbook book(bytes, "new.xlsx");
    ASSERT_EQ(book.SheetNames(), std::vector<std::string>{"食事記録"});
    TWorksheet &sheet = book.ActiveSheet();
    struct Case { const char *why; TCellRef cell; const char *shown; };
    // The header takes row 1, so data row n is sheet row n + 1. In the Office escape, "_x0041_"
    // stands for the letter A; a user's text that happens to look like this must come back
    // unchanged, while the bell character relies on that same escape to get through XML.
    const Case cases[] = {
        {"the header is row 1", {1, 4}, "エネルギー (kcal)"},
        {"a name keeps its comma, quote and line break, the sheet's LF", {2, 2}, "鮭, \"塩\"\n焼き"},
        {"a ratio with one decimal", {2, 3}, "0.5"},
        {"a vitamin with its two decimals, trailing zero shown", {2, 5}, "0.10"},
        {"a negative whole number", {3, 4}, "-35"},
        {"a value that is no number leaves the cell out", {3, 5}, ""},
        {"an empty text leaves the cell out", {3, 2}, ""},
        {"an Office escape typed by the user stays literal", {4, 2}, "_x0041_ そのまま"},
        {"a number without fixed decimals", {4, 3}, "1"},
        {"a control character XML cannot carry goes in the Office escape", {4, 4}, "ベル\a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(sheet.CellText(c.cell), c.shown);
    }
    // An assertion that ends the test, because the next lines dereference the range.
    ASSERT_TRUE(sheet.UsedRange());
    // The last row has four cells, so column 5 comes from the rows above it. The extra parentheses
    // keep the macro from splitting the braces at the comma.
    EXPECT_EQ(sheet.UsedRange()->Last, (TCellRef{4, 5}));
    // Thirty characters at 5.25 pt are 157.5 pt; the tolerance of 30 leaves room for padding and
    // rounding.
    EXPECT_NEAR(sheet.ColumnWidthPoints(2), 30 * 5.25, 30) << "the name column is wide";
}

TEST(NewWorkbook, NumbersAreNumberCellsUnderAFrozenBoldHeader)
{
    const std::string bytes = WorkbookBytes(RecordLike());
    const pugi::xml_document sheet = Part(bytes, "xl/worksheets/sheet1.xml");
    const pugi::xml_node root = sheet.document_element();
    const pugi::xml_node pane = root.child("sheetViews").child("sheetView").child("pane");
    EXPECT_STREQ(pane.attribute("state").value(), "frozen");
    EXPECT_EQ(pane.attribute("ySplit").as_int(), 1);
    EXPECT_STREQ(pane.attribute("topLeftCell").value(), "A2");

    const auto cell = [&](const char *ref) {
        // Matches on the local name, so the search works whether or not the element carries a
        // namespace prefix. A cell that is absent gives an empty node, which tests as false.
        return root.select_node((std::string("//*[local-name()='c'][@r='") + ref + "']").c_str()).node();
    };
    EXPECT_FALSE(cell("E2").attribute("t")) << "a number cell has no type";
    // The stored value stays 0.1; the trailing zero seen in "0.10" comes from the cell's number
    // format, checked below.
    EXPECT_STREQ(cell("E2").child_value("v"), "0.1");
    EXPECT_STREQ(cell("B2").attribute("t").value(), "inlineStr") << "rows are written as they come";
    EXPECT_FALSE(cell("E3")) << "NaN is no number and no text";

    // The header's style has the bold font; E2's style the format "0.00".
    const pugi::xml_document styles = Part(bytes, "xl/styles.xml");
    const pugi::xml_node sroot = styles.document_element();
    // A cell's s attribute is a position in cellXfs, and fontId a position in fonts, both from 0,
    // so the elements are copied into vectors to be indexed. at() throws on a position that does
    // not exist, which fails the test.
    std::vector<pugi::xml_node> xfs, fonts;
    for (pugi::xml_node xf : sroot.child("cellXfs").children("xf"))
        xfs.push_back(xf);
    for (pugi::xml_node font : sroot.child("fonts").children("font"))
        fonts.push_back(font);
    const pugi::xml_node headerXf = xfs.at(cell("A1").attribute("s").as_uint());
    EXPECT_TRUE(fonts.at(headerXf.attribute("fontId").as_uint()).child("b"));
    // Unlike fontId, numFmtId is an identifier and no position, so the format is looked up by its
    // attribute.
    const int formatId = xfs.at(cell("E2").attribute("s").as_uint()).attribute("numFmtId").as_int();
    const pugi::xml_node format =
        sroot.child("numFmts").find_child_by_attribute("numFmt", "numFmtId", std::to_string(formatId).c_str());
    EXPECT_STREQ(format.attribute("formatCode").value(), "0.00");
}

TEST(NewWorkbook, TablesASpreadsheetProgramWouldRefuseAreRefused)
{
    struct Case { const char *why; TNewSheet sheet; const char *says; };
    const auto named = [](std::string name) {
        TNewSheet sheet;
        sheet.Name = std::move(name);
        return sheet;
    };
    TNewSheet longText = named("記録");
    // One character more than the 32767 a cell can hold.
    longText.Rows = {{{std::string(32768, 'a')}}};
    TNewSheet tooWide = named("記録");
    // One column past the limit, in the header alone: the width check has to look at the header
    // and not just at the rows.
    tooWide.Header.resize(MaxSheetColumns + 1, "x");
    const Case cases[] = {
        {"an empty sheet name", named(""), "シート名"},
        {"a name with a slash", named("1/2"), "シート名"},
        {"a name of 32 characters", named(std::string(32, 'x')), "シート名"},
        {"a text longer than a cell holds", longText, "32767"},
        {"more columns than a sheet has", tooWide, "大きすぎ"},
    };
    test::TTempFolder folder;
    const std::string path = folder / "keep.xlsx";
    // An older file stands at the target, so each refusal can also be checked for leaving it
    // untouched.
    WriteFileAtomic(path, "old");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        try {
            SaveNewWorkbook(c.sheet, path);
            // Reached when nothing was thrown. It records the failure without ending the test, so
            // the file checks and remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const EXlsxError &e) {
            EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.Message();
        }
        EXPECT_EQ(ReadFileBytes(path), "old") << "the file there stays as it was";
        // Counts the folder's entries; the empty braces stand for the end iterator. The one entry
        // is keep.xlsx itself.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no staging file is left";
    }
    // The other side of the limit: 31 characters are accepted, so the refusal at 32 is exact.
    EXPECT_NO_THROW(WorkbookBytes(named(std::string(31, 'x'))));
}

} // namespace
} // namespace mirume
