// own
#include "media/xlsx/newworkbook.h"
#include "media/xlsx/cellref.h"
#include "media/xlsx/xlsxerror.h"
#include "media/xlsx/xmlpart.h"
#include "media/xlsx/zippackage.h"

// lower layers
#include "core/fileutils.h"
#include "core/numberformat.h"

// std
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace mirume {

namespace {

constexpr const char *MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char *PackageRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char *OfficeRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char *SheetMl = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
// StylesPart writes one number style for each count of decimals from 0 to this, and SheetPart caps
// a cell's decimals at it, so both have to use the same constant.
constexpr int MaxDecimals = 9;
constexpr std::size_t MaxCellCharacters = 32767;
// cellXfs: 0 plain, 1 the header's bold, 2 + d a number with d decimals.
constexpr int HeaderStyle = 1;
// A cell names its style by position in cellXfs, so StylesPart has to append its entries in just
// this order: three decimals are style 2 + 3 = 5.
constexpr int FirstNumberStyle = 2;

// An empty zip archive: only its end-of-central-directory record. The package layer fills it.
std::string EmptyZip()
{
    // The record is 22 bytes long: the four of the signature and 18 zeros, which say no entries,
    // an empty directory and no comment.
    std::string bytes = "PK\x05\x06";
    bytes.append(18, '\0');
    return bytes;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A cell's text for a shared string. Spreadsheet programs read "_xHHHH_" as an escape, so a
// literal one gets its underscore escaped; XML 1.0 cannot carry the other control characters
// at all, so they go in that escape. A CR stays a CR: see CarriageReturns.
std::string CellText(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The bound makes sure that all seven characters of an escape are there before they are
        // read. Only the first underscore is replaced: a literal "_x000D_" becomes
        // "_x005F_x000D_", which a reader turns back into "_x000D_".
        if (c == '_' && i + 6 < text.size() && text[i + 1] == 'x' && IsHex(text[i + 2]) && IsHex(text[i + 3]) &&
            IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == '_') {
            out += "_x005F_";
        } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            // The escape is seven characters and the closing null fills the eighth. The value is
            // below 0x20, so four hex digits are always enough: 0x0B gives "_x000B_".
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "_x%04X_", c);
            out += escaped;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A CR written as it is would be read back as LF, as XML reads line ends; as a character
// reference every reader keeps it. The writer puts no CR of its own after the declaration,
// so every CR there is from a text.
std::string CarriageReturns(std::string xml)
{
    const std::size_t body = xml.find("?>");
    // The search starts after the declaration and the line ends that follow it. If nothing
    // follows, pos is npos, the loop's find returns npos as well, and the text stays as it is.
    std::size_t pos = body == std::string::npos ? 0 : xml.find_first_not_of("\r\n", body + 2);
    while ((pos = xml.find('\r', pos)) != std::string::npos) {
        xml.replace(pos, 1, "&#13;");
        // The reference is five characters long, so the search goes on right behind it.
        pos += 5;
    }
    return xml;
}

std::size_t CodePoints(const std::string &text)
{
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Leaving them out
    // counts characters instead of bytes: 名前 is six bytes and counts as 2.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void CheckSheetName(const std::string &name)
{
    // The check for an empty name has to stay first, as front() and back() need at least one
    // character.
    if (name.empty() || CodePoints(name) > 31 || name.find_first_of("\\/?*[]:") != std::string::npos ||
        name.front() == '\'' || name.back() == '\'')
        throw EXlsxError("シート名「" + name + "」は使えません (1～31文字、\\ / ? * [ ] : を含まない名前にしてください)。");
}

// Gives every different text one number and remembers the order in which they were first used.
// Part writes the texts in that order, so the numbers already put into cells stay right.
class TSharedStrings
{
public:
    int IndexOf(const std::string &text)
    {
        // The length is checked before the text is entered, so a refused text leaves the table
        // unchanged.
        if (CodePoints(text) > MaxCellCharacters)
            throw EXlsxError("セルに入る文字数 (" + std::to_string(MaxCellCharacters) + " 文字) を超える文字列があります: 「" +
                             text.substr(0, 30) + "…」");
        // The new number is the present size of FTexts; for a text already known emplace adds
        // nothing and returns the old number. Using a, b, a gives 0, 1, 0.
        const auto [it, added] = FIndex.emplace(text, static_cast<int>(FTexts.size()));
        if (added)
            FTexts.push_back(text);
        // Counts each use, repeats included: after a, b, a the count attribute is 3 and
        // uniqueCount 2.
        ++FCount;
        return it->second;
    }
    std::string Part() const
    {
        pugi::xml_document doc;
        pugi::xml_node sst = doc.append_child("sst");
        sst.append_attribute("xmlns") = MainNs;
        sst.append_attribute("count") = FCount;
        sst.append_attribute("uniqueCount") = static_cast<unsigned long long>(FTexts.size());
        for (const std::string &text : FTexts) {
            pugi::xml_node t = sst.append_child("si").append_child("t");
            // Without this, spreadsheet programs may drop blanks at the start or end of a text.
            t.append_attribute("xml:space") = "preserve";
            t.text().set(CellText(text).c_str());
        }
        // The carriage returns are replaced in the finished XML. Put into the text beforehand, the
        // reference's ampersand would itself be escaped and the reader would see "&#13;" as
        // letters.
        return CarriageReturns(SaveXmlPart(doc));
    }

private:
    std::map<std::string, int> FIndex;
    std::vector<std::string> FTexts;
    long long FCount = 0;
};

// The node returned is only a handle into doc, so it can be used no longer than the document
// lives.
pugi::xml_node Root(pugi::xml_document &doc, const char *name, const char *ns)
{
    pugi::xml_node root = doc.append_child(name);
    root.append_attribute("xmlns") = ns;
    return root;
}

void AddRelationship(pugi::xml_node rels, const char *id, const std::string &type, const char *target)
{
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id") = id;
    rel.append_attribute("Type") = (OfficeRel + type).c_str();
    rel.append_attribute("Target") = target;
}

std::string ContentTypesPart()
{
    pugi::xml_document doc;
    pugi::xml_node types = Root(doc, "Types", "http://schemas.openxmlformats.org/package/2006/content-types");
    const auto add = [&](const char *element, const char *key, const char *value, const std::string &type) {
        pugi::xml_node node = types.append_child(element);
        node.append_attribute(key) = value;
        node.append_attribute("ContentType") = type.c_str();
    };
    // The defaults go by file extension, and "xml" alone says nothing about a part's role. Each
    // spreadsheet part therefore needs its own override, and a part added to NewWorkbookBytes
    // needs one here as well.
    add("Default", "Extension", "rels", "application/vnd.openxmlformats-package.relationships+xml");
    add("Default", "Extension", "xml", "application/xml");
    add("Override", "PartName", "/xl/workbook.xml", std::string(SheetMl) + "sheet.main+xml");
    add("Override", "PartName", "/xl/worksheets/sheet1.xml", std::string(SheetMl) + "worksheet+xml");
    add("Override", "PartName", "/xl/styles.xml", std::string(SheetMl) + "styles+xml");
    add("Override", "PartName", "/xl/sharedStrings.xml", std::string(SheetMl) + "sharedStrings+xml");
    return SaveXmlPart(doc);
}

std::string PackageRelsPart()
{
    pugi::xml_document doc;
    // This relationship is where a reader starts: it leads from the package to the workbook part.
    AddRelationship(Root(doc, "Relationships", PackageRelsNs), "rId1", "officeDocument", "xl/workbook.xml");
    return SaveXmlPart(doc);
}

std::string WorkbookRelsPart()
{
    pugi::xml_document doc;
    pugi::xml_node rels = Root(doc, "Relationships", PackageRelsNs);
    // The id has to match the r:id that WorkbookPart gives its sheet. Targets are relative to the
    // xl folder, where the workbook lies.
    AddRelationship(rels, "rId1", "worksheet", "worksheets/sheet1.xml");
    AddRelationship(rels, "rId2", "styles", "styles.xml");
    AddRelationship(rels, "rId3", "sharedStrings", "sharedStrings.xml");
    return SaveXmlPart(doc);
}

std::string WorkbookPart(const std::string &sheetName)
{
    pugi::xml_document doc;
    pugi::xml_node workbook = Root(doc, "workbook", MainNs);
    workbook.append_attribute("xmlns:r") = RelationshipsNs;
    // The format wants bookViews ahead of sheets, so the order of these appends matters.
    workbook.append_child("bookViews").append_child("workbookView").append_attribute("activeTab") = 0;
    pugi::xml_node sheet = workbook.append_child("sheets").append_child("sheet");
    sheet.append_attribute("name") = sheetName.c_str();
    sheet.append_attribute("sheetId") = 1;
    sheet.append_attribute("r:id") = "rId1";
    return SaveXmlPart(doc);
}

std::string StylesPart()
{
    pugi::xml_document doc;
    pugi::xml_node styles = Root(doc, "styleSheet", MainNs);
    // One number format per count of decimals, custom ids from 164 as the format requires.
    pugi::xml_node formats = styles.append_child("numFmts");
    // Counts 0 to 9 make ten formats, with ids 164 to 173; two decimals, for example, are id 166
    // with the code "0.00".
    formats.append_attribute("count") = MaxDecimals + 1;
    for (int d = 0; d <= MaxDecimals; ++d) {
        pugi::xml_node format = formats.append_child("numFmt");
        format.append_attribute("numFmtId") = 164 + d;
        format.append_attribute("formatCode") = (d == 0 ? std::string("0") : "0." + std::string(static_cast<std::size_t>(d), '0')).c_str();
    }
    pugi::xml_node fonts = styles.append_child("fonts");
    fonts.append_attribute("count") = 2;
    // The order gives the font numbers used below: 0 is plain and 1 is bold.
    for (const bool bold : {false, true}) {
        pugi::xml_node font = fonts.append_child("font");
        if (bold)
            font.append_child("b");
        font.append_child("sz").append_attribute("val") = 11;
        font.append_child("name").append_attribute("val") = "Noto Sans CJK JP";
        font.append_child("charset").append_attribute("val") = 128;   // Japanese
    }
    pugi::xml_node fills = styles.append_child("fills");
    fills.append_attribute("count") = 2;
    // Spreadsheet programs reserve the first two fills for "none" and "gray125", so both are
    // written although the cells here only use fill 0.
    fills.append_child("fill").append_child("patternFill").append_attribute("patternType") = "none";
    fills.append_child("fill").append_child("patternFill").append_attribute("patternType") = "gray125";
    pugi::xml_node borders = styles.append_child("borders");
    borders.append_attribute("count") = 1;
    pugi::xml_node border = borders.append_child("border");
    for (const char *side : {"left", "right", "top", "bottom", "diagonal"})
        border.append_child(side);
    // The xfId 0 of every cell format, and of the "Normal" style at the end, points at this one
    // entry.
    pugi::xml_node base = styles.append_child("cellStyleXfs");
    base.append_attribute("count") = 1;
    pugi::xml_node normal = base.append_child("xf");
    for (const char *attribute : {"numFmtId", "fontId", "fillId", "borderId"})
        normal.append_attribute(attribute) = 0;

    pugi::xml_node xfs = styles.append_child("cellXfs");
    // Two fixed styles and ten for numbers make 12; the count has to match the xf calls below.
    xfs.append_attribute("count") = FirstNumberStyle + MaxDecimals + 1;
    const auto xf = [&](int numFmtId, int fontId) {
        pugi::xml_node node = xfs.append_child("xf");
        node.append_attribute("numFmtId") = numFmtId;
        node.append_attribute("fontId") = fontId;
        node.append_attribute("fillId") = 0;
        node.append_attribute("borderId") = 0;
        node.append_attribute("xfId") = 0;
        if (fontId != 0)
            node.append_attribute("applyFont") = 1;
        if (numFmtId != 0)
            node.append_attribute("applyNumberFormat") = 1;
    };
    // These calls fill the positions the style constants stand for: 0 plain, 1 with the bold font,
    // then 2 to 11 for zero to nine decimals. An entry put in between would shift the style of
    // every number cell.
    xf(0, 0);
    xf(0, 1);
    for (int d = 0; d <= MaxDecimals; ++d)
        xf(164 + d, 0);
    pugi::xml_node cellStyles = styles.append_child("cellStyles");
    cellStyles.append_attribute("count") = 1;
    pugi::xml_node style = cellStyles.append_child("cellStyle");
    style.append_attribute("name") = "Normal";
    style.append_attribute("xfId") = 0;
    style.append_attribute("builtinId") = 0;
    return SaveXmlPart(doc);
}

void AddTextCell(pugi::xml_node row, TCellRef ref, int styleIndex, const std::string &text, TSharedStrings &strings)
{
    pugi::xml_node c = row.append_child("c");
    c.append_attribute("r") = CellRefText(ref).c_str();
    // Style 0 is what a cell without the attribute has anyway, so it is left out.
    if (styleIndex != 0)
        c.append_attribute("s") = styleIndex;
    c.append_attribute("t") = "s";
    // The cell stores only the text's number in the shared table. Asking for it also enters the
    // text, so writing the cells is what fills the table.
    c.append_child("v").text().set(strings.IndexOf(text));
}

// Builds the sheet in the order the format prescribes for its children: dimension, sheetViews,
// sheetFormatPr, cols, sheetData. New elements have to be put in at their place, not at the end.
std::string SheetPart(const TNewSheet &sheet, TSharedStrings &strings)
{
    const int firstBodyRow = sheet.Header.empty() ? 1 : 2;
    std::size_t columns = sheet.Header.size();
    // Rows may differ in length; the widest one, or the header, decides how many columns the sheet
    // has.
    for (const auto &row : sheet.Rows)
        columns = std::max(columns, row.size());
    // The sizes are compared as size_t, before anything is turned into int, so a huge table cannot
    // wrap round and pass. The header takes one of the rows allowed.
    if (columns > static_cast<std::size_t>(MaxSheetColumns) ||
        sheet.Rows.size() + static_cast<std::size_t>(firstBodyRow - 1) > static_cast<std::size_t>(MaxSheetRows))
        throw EXlsxError("表が大きすぎてシートに入りません (" + std::to_string(sheet.Rows.size()) + " 行、" +
                         std::to_string(columns) + " 列)。");
    // Three rows below a header end in row 3 + 2 - 1 = 4, and without a header in row 3. With
    // neither rows nor header this is 0, and no dimension is written.
    const int lastRow = static_cast<int>(sheet.Rows.size()) + firstBodyRow - 1;

    pugi::xml_document doc;
    pugi::xml_node worksheet = Root(doc, "worksheet", MainNs);
    worksheet.append_attribute("xmlns:r") = RelationshipsNs;
    if (columns > 0 && lastRow > 0)
        worksheet.append_child("dimension").append_attribute("ref") =
            (CellRefText({1, 1}) + ":" + CellRefText({lastRow, static_cast<int>(columns)})).c_str();
    pugi::xml_node view = worksheet.append_child("sheetViews").append_child("sheetView");
    view.append_attribute("tabSelected") = 1;
    view.append_attribute("workbookViewId") = 0;
    if (!sheet.Header.empty()) {
        // Freezes row 1, so the header stays in view while the rows from A2 on scroll.
        pugi::xml_node pane = view.append_child("pane");
        pane.append_attribute("ySplit") = 1;
        pane.append_attribute("topLeftCell") = "A2";
        pane.append_attribute("activePane") = "bottomLeft";
        pane.append_attribute("state") = "frozen";
        pugi::xml_node selection = view.append_child("selection");
        selection.append_attribute("pane") = "bottomLeft";
        selection.append_attribute("activeCell") = "A2";
        selection.append_attribute("sqref") = "A2";
    }
    worksheet.append_child("sheetFormatPr").append_attribute("defaultRowHeight") = 15;
    if (!sheet.ColumnWidths.empty()) {
        pugi::xml_node cols = worksheet.append_child("cols");
        // Widths may be fewer or more than the table's columns; those beyond the sheet's last
        // column are ignored. Each is held between 1 and 255 characters.
        for (std::size_t i = 0; i < sheet.ColumnWidths.size() && i < static_cast<std::size_t>(MaxSheetColumns); ++i) {
            pugi::xml_node col = cols.append_child("col");
            col.append_attribute("min") = static_cast<unsigned long long>(i + 1);
            col.append_attribute("max") = static_cast<unsigned long long>(i + 1);
            col.append_attribute("width") = std::clamp(sheet.ColumnWidths[i], 1.0, 255.0);
            col.append_attribute("customWidth") = 1;
        }
    }
    pugi::xml_node data = worksheet.append_child("sheetData");
    if (!sheet.Header.empty()) {
        pugi::xml_node row = data.append_child("row");
        row.append_attribute("r") = 1;
        // Empty header cells are not written, but the column comes from the loop's position, so
        // the cells after a gap stay in their columns.
        for (std::size_t col = 0; col < sheet.Header.size(); ++col)
            if (!sheet.Header[col].empty())
                AddTextCell(row, {1, static_cast<int>(col) + 1}, HeaderStyle, sheet.Header[col], strings);
    }
    for (std::size_t r = 0; r < sheet.Rows.size(); ++r) {
        // With a header, the first entry of Rows goes to row 2, otherwise to row 1.
        const int rowNumber = static_cast<int>(r) + firstBodyRow;
        pugi::xml_node row = data.append_child("row");
        row.append_attribute("r") = rowNumber;
        for (std::size_t col = 0; col < sheet.Rows[r].size(); ++col) {
            const TNewCell &cell = sheet.Rows[r][col];
            const TCellRef ref{rowNumber, static_cast<int>(col) + 1};
            // XML numbers in a sheet have no form for infinity or NaN, so such a value falls
            // through to the cell's text, and a cell with neither is left out.
            if (cell.Number && std::isfinite(*cell.Number)) {
                pugi::xml_node c = row.append_child("c");
                c.append_attribute("r") = CellRefText(ref).c_str();
                // A negative count means no style, so the number shows in the general form. More
                // than nine decimals share the last style: 12 gives 2 + 9 = 11.
                if (cell.Decimals >= 0)
                    c.append_attribute("s") = FirstNumberStyle + std::min(cell.Decimals, MaxDecimals);
                // The value without exponent or trailing zeros; the style gives its decimals.
                c.append_child("v").text().set(ShortestDecimal(*cell.Number).c_str());
            } else if (!cell.Text.empty()) {
                AddTextCell(row, ref, 0, cell.Text, strings);
            }
        }
    }
    return SaveXmlPart(doc);
}

} // namespace

std::string NewWorkbookBytes(const TNewSheet &sheet)
{
    // The name is checked first, so a bad one is refused before any part is built.
    CheckSheetName(sheet.Name);
    TSharedStrings strings;
    // The sheet has to be built before strings.Part() is called below: only writing the cells
    // enters their texts, and an earlier call would give a table without them.
    const std::string sheetXml = SheetPart(sheet, strings);
    TZipPackage package(EmptyZip(), sheet.Name);
    package.Write("[Content_Types].xml", ContentTypesPart());
    package.Write("_rels/.rels", PackageRelsPart());
    package.Write("xl/workbook.xml", WorkbookPart(sheet.Name));
    package.Write("xl/_rels/workbook.xml.rels", WorkbookRelsPart());
    package.Write("xl/styles.xml", StylesPart());
    package.Write("xl/sharedStrings.xml", strings.Part());
    package.Write("xl/worksheets/sheet1.xml", sheetXml);
    return package.Save();
}

void SaveNewWorkbook(const TNewSheet &sheet, const std::string &path)
{
    // The bytes are complete before the file is touched, so a refused name, text or table size
    // throws without changing what is at path.
    WriteFileAtomic(path, NewWorkbookBytes(sheet));
}

} // namespace mirume
