// own
#include "media/xlsx/worksheet.h"
#include "media/xlsx/cellstyles.h"
#include "media/xlsx/opcpart.h"
#include "media/xlsx/xlsxerror.h"
#include "media/xlsx/xmlpart.h"
#include "media/xlsx/zippackage.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"

// std
#include <algorithm>
#include <optional>
#include <cmath>
#include <pugixml.hpp>

namespace mirume {

namespace {

// Loads one worksheet part as an XML tree, answers questions about its cells and layout, and edits
// the tree in place. The constructor indexes the row and cell nodes in FRows; lookups and SetText
// go through that index, so EnsureCell enters each node it creates there too. Layout is computed
// in points from the sheet's top left corner, and PointToAnchor turns such a point back into a
// cell and an offset. Image data and relationships go to the package at once, while the sheet and
// drawing trees stay in memory until Commit writes them.
constexpr const char *DrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
constexpr const char *DrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char *DrawingRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
constexpr const char *ImageRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr const char *DrawingContentType = "application/vnd.openxmlformats-officedocument.drawing+xml";
// An inch is 914400 EMU and 72 points, which gives 12700.
constexpr double EmuPerPoint = 12700;

// Column widths are kept in characters of the default font's widest digit; the usual 11-point
// default fonts have 7-pixel digits, and a pixel is 3/4 of a point at 96 dpi.
constexpr double DigitPixels = 7;
// Rounds down to whole pixels as spreadsheet programs do. A width of 10 gives (2560 + 18) / 256 *
// 7 = 70.49, so 70 pixels or 52.5 points.
double ColumnCharsToPoints(double width)
{
    const double pixels = std::trunc((256 * width + std::trunc(128 / DigitPixels)) / 256 * DigitPixels);
    return std::max(0.0, pixels) * 0.75;
}

// Children of a worksheet that come after its drawing element, in schema order.
bool ComesAfterDrawing(std::string_view name)
{
    // The schema fixes the order of a worksheet's children, so EnsureDrawing has to put a new
    // drawing element before the first of these.
    static const char *const after[] = {"legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects",
                                        "controls",      "webPublishItems", "tableParts", "extLst"};
    return std::any_of(std::begin(after), std::end(after), [&](const char *n) { return name == n; });
}

// Text sits either directly in a t element or in the t of each formatting run r. The pieces are
// joined in document order and their formatting is dropped.
std::string RichText(const pugi::xml_node &node)
{
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (LocalName(child) == "t") {
            text += child.text().get();
        } else if (LocalName(child) == "r") {
            if (const pugi::xml_node t = FirstChild(child, "t")) text += t.text().get();
        }
        // rPh holds the reading of the text above it, which the sheet does not show.
    }
    return DecodeXString(text);
}

// The prefix bound to uri on node, or "" when none is.
std::optional<std::string> PrefixBoundTo(const pugi::xml_node &node, const char *uri)
{
    // Looks at this node's own declarations only, not at those of its ancestors. A default xmlns
    // is passed over because attributes cannot use it. The result has no colon, unlike that of
    // PrefixOf.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        if (name.rfind("xmlns:", 0) == 0 && std::string_view(a.value()) == uri) return std::string(name.substr(6));
    }
    return std::nullopt;
}

// Takes the lowest number whose name the package does not hold yet. A name is not reserved by
// this, so a part must be written before another is named from the same stem.
std::string FreePartName(const TZipPackage &package, const std::string &stem, const std::string &extension)
{
    for (int n = 1;; ++n) {
        const std::string name = stem + std::to_string(n) + extension;
        if (!package.Contains(name)) return name;
    }
}

} // namespace

// The nodes are handles into FDoc, not copies: a change through them changes the tree. Cells is
// ordered by column, which UsedRange and EnsureCell rely on.
struct TWorksheet::TRowEntry
{
    pugi::xml_node Node;
    std::map<int, pugi::xml_node> Cells;
};

TWorksheet::TWorksheet(TZipPackage &package, TContentTypes &contentTypes, std::string partName, std::string sheetName,
                       const std::vector<std::string> &sharedStrings, const TCellStyles &styles)
    : FPackage(package), FContentTypes(contentTypes), FPartName(std::move(partName)), FName(std::move(sheetName)),
      FSharedStrings(sharedStrings), FStyles(styles), FDoc(std::make_unique<pugi::xml_document>())
{
    const std::string where = "「" + FPackage.DisplayName() + "」のシート「" + FName + "」";
    ParseXmlPart(*FDoc, FPackage.Read(FPartName), where);
    const pugi::xml_node root = FDoc->document_element();
    if (LocalName(root) != "worksheet") throw EXlsxError(where + " はワークシートではありません。");
    FPrefix = PrefixOf(root);
    // The index has to come first, because ReadGeometry takes the row heights from the rows in it.
    IndexCells();
    ReadGeometry();
    if (const pugi::xml_node merges = FirstChild(root, "mergeCells"))
        for (const pugi::xml_node m : Children(merges, "mergeCell")) {
            const std::optional<TCellRange> range = ParseCellRange(m.attribute("ref").value());
            if (!range)
                throw EXlsxError(where + " の結合セルの範囲「" + std::string(m.attribute("ref").value()) + "」が正しくありません。");
            FMerges.push_back(*range);
        }
    if (const pugi::xml_node drawing = FirstChild(root, "drawing")) {
        const TRelationships rels(FPackage, FPartName);
        // Only the part name is kept; EnsureDrawing parses the drawing when a picture needs it. An
        // external or unknown relationship leaves FDrawingPart empty, as if the sheet had no
        // drawing.
        if (const std::optional<TRelationship> r = rels.FindById(RelationshipIdAttribute(drawing).value()); r && !r->External)
            FDrawingPart = r->Target;
    }
}

TWorksheet::~TWorksheet() = default;

void TWorksheet::IndexCells()
{
    const std::string where = "「" + FPackage.DisplayName() + "」のシート「" + FName + "」";
    const pugi::xml_node data = FirstChild(FDoc->document_element(), "sheetData");
    if (!data) throw EXlsxError(where + " にセルの一覧 (sheetData) がありません。");
    std::size_t count = 0;
    int previousRow = 0;
    for (pugi::xml_node row : Children(data, "row")) {
        // The row number is optional in the file; a row without one follows the row before it, so
        // after row 5 comes 6.
        int r = previousRow + 1;
        if (const pugi::xml_attribute a = row.attribute("r")) {
            // A value that is no number reads as 0 and is refused by the range test.
            r = a.as_int(0);
            if (r < 1 || r > MaxSheetRows) throw EXlsxError(where + " の行番号「" + std::string(a.value()) + "」が正しくありません。");
        } else {
            // The implied number is written into the tree, because a row inserted later by
            // EnsureCell would otherwise shift it. FChanged stays unset, so this alone does not
            // cause the sheet to be written back.
            row.append_attribute("r") = r;
        }
        // Catches an implied number past the last row and a row number that occurs twice, which
        // would replace an entry in the index.
        if (r > MaxSheetRows || FRows.count(r)) throw EXlsxError(where + " の行 " + std::to_string(r) + " が正しくありません。");
        previousRow = r;
        auto entry = std::make_unique<TRowEntry>();
        entry->Node = row;
        int previousCol = 0;
        for (pugi::xml_node c : Children(row, "c")) {
            TCellRef ref{r, previousCol + 1};
            if (const pugi::xml_attribute a = c.attribute("r")) {
                const std::optional<TCellRef> parsed = ParseCellRef(a.value());
                // A cell must name the row it lies in; otherwise the index and the tree would
                // disagree about its place.
                if (!parsed || parsed->Row != r)
                    throw EXlsxError(where + " のセル番地「" + std::string(a.value()) + "」が正しくありません。");
                ref = *parsed;
            } else {
                if (ref.Col > MaxSheetColumns) throw EXlsxError(where + " の行 " + std::to_string(r) + " のセルが多すぎます。");
                // Written out for the same reason as the row number: cells inserted before it
                // would change what the missing address implies.
                c.append_attribute("r") = CellRefText(ref).c_str();
            }
            // The count runs across all rows, so the limit holds for the sheet as a whole.
            if (++count > MaxCells)
                throw EXlsxError(where + " のセルが多すぎます (上限 " + std::to_string(MaxCells) + " セル)。");
            previousCol = ref.Col;
            entry->Cells[ref.Col] = c;
        }
        FRows[r] = std::move(entry);
    }
}

void TWorksheet::ReadGeometry()
{
    const pugi::xml_node root = FDoc->document_element();
    if (const pugi::xml_node format = FirstChild(root, "sheetFormatPr")) {
        FDefaultRowPoints = format.attribute("defaultRowHeight").as_double(15);
        if (const pugi::xml_attribute width = format.attribute("defaultColWidth")) {
            FDefaultColumnPoints = ColumnCharsToPoints(width.as_double());
        } else {
            // The default width is the base width in digits plus the cell margins, rounded up
            // to a multiple of 8 pixels.
            const double base = format.attribute("baseColWidth").as_double(8);
            // With the usual base of 8: 8 * 7 + 5 = 61 pixels, rounded up to 64, which is 48
            // points.
            FDefaultColumnPoints = std::ceil((base * DigitPixels + 5) / 8) * 8 * 0.75;
        }
    }
    if (const pugi::xml_node cols = FirstChild(root, "cols"))
        for (const pugi::xml_node col : Children(cols, "col")) {
            const int min = std::clamp(col.attribute("min").as_int(1), 1, MaxSheetColumns);
            // The lower bound is min, so a span whose max lies before its min shrinks to the
            // single column min.
            const int max = std::clamp(col.attribute("max").as_int(min), min, MaxSheetColumns);
            const bool hidden = col.attribute("hidden").as_bool();
            // A hidden column takes no room whatever width it states. One without a width gets the
            // default, which is why the default is read before the columns.
            const double width = hidden ? 0 : col.attribute("width") ? ColumnCharsToPoints(col.attribute("width").as_double())
                                                                      : FDefaultColumnPoints;
            FColumns.push_back({min, max, width});
        }
    // Only hidden rows and rows with a height of their own are entered; RowHeightPoints and
    // OffsetOfRow treat the others as default rows.
    for (const auto &[r, entry] : FRows) {
        if (entry->Node.attribute("hidden").as_bool())
            FRowHeights[r] = 0;
        else if (const pugi::xml_attribute ht = entry->Node.attribute("ht"))
            FRowHeights[r] = std::max(0.0, ht.as_double(FDefaultRowPoints));
    }
}

std::vector<TCellRef> TWorksheet::Cells() const
{
    std::vector<TCellRef> cells;
    // Both maps are ordered, so the result runs row by row and from left to right. It holds every
    // cell the tree lists, including those with a style but no value.
    for (const auto &[r, entry] : FRows)
        for (const auto &[c, node] : entry->Cells) cells.push_back({r, c});
    return cells;
}

std::optional<TCellRange> TWorksheet::UsedRange() const
{
    // Rows come in rising order, so the first one with cells fixes the top and each later one
    // moves the bottom; only the columns need min and max. Cells C2, D2 and A5 give A2:D5. Without
    // cells the result is nullopt.
    std::optional<TCellRange> range;
    for (const auto &[r, entry] : FRows) {
        if (entry->Cells.empty()) continue;
        const int first = entry->Cells.begin()->first, last = entry->Cells.rbegin()->first;
        if (!range) {
            range = TCellRange{{r, first}, {r, last}};
        } else {
            range->First.Col = std::min(range->First.Col, first);
            range->Last.Col = std::max(range->Last.Col, last);
            range->Last.Row = r;
        }
    }
    return range;
}

pugi::xml_node TWorksheet::CellNode(TCellRef cell) const
{
    const auto row = FRows.find(cell.Row);
    // A missing row or cell gives a null node, which callers can test like a bool.
    if (row == FRows.end()) return {};
    const auto c = row->second->Cells.find(cell.Col);
    return c == row->second->Cells.end() ? pugi::xml_node() : c->second;
}

std::string TWorksheet::CellText(TCellRef cell) const
{
    const pugi::xml_node c = CellNode(cell);
    if (!c) return {};
    const std::string_view type = c.attribute("t").value();
    const pugi::xml_node v = FirstChild(c, "v");
    const std::string value = v ? v.text().get() : "";
    if (type == "s") {
        if (!v) return {};
        // Only digits name a shared string: "abc" is no index 0.
        const std::optional<int> index = TryParseInt(value);
        // The index is checked against the table before use, and anything but plain digits is
        // refused even where TryParseInt would accept it.
        if (!index || *index < 0 || static_cast<std::size_t>(*index) >= FSharedStrings.size() ||
            value.find_first_not_of("0123456789") != std::string::npos)
            throw EXlsxError("「" + FPackage.DisplayName() + "」のシート「" + FName + "」のセル " + CellRefText(cell) +
                             " が存在しない共有文字列 (" + QuotedExcerpt(value) + ") を指しています。");
        return FSharedStrings[static_cast<std::size_t>(*index)];
    }
    if (type == "inlineStr") return RichText(FirstChild(c, "is"));
    if (type == "str") return DecodeXString(value);
    // A cell marked as boolean but without a value shows as empty, not as FALSE.
    if (type == "b") return value == "1" ? "TRUE" : value.empty() ? "" : "FALSE";
    if (type == "e") return value;
    if (value.empty()) return {};
    // What remains is a number. Its s attribute picks the style that decides how it is shown; a
    // cell without one uses style 0.
    return FStyles.DisplayNumber(value, c.attribute("s").as_int(0));
}

bool TWorksheet::HasFormula(TCellRef cell) const
{
    const pugi::xml_node c = CellNode(cell);
    return c && FirstChild(c, "f");
}

TCellRange TWorksheet::MergeAreaOf(TCellRef cell) const
{
    for (const TCellRange &m : FMerges)
        if (m.Contains(cell)) return m;
    // A cell outside all merges is its own one-cell area, so callers need no special case.
    return {cell, cell};
}

double TWorksheet::ColumnWidthPoints(int col) const
{
    // The first span that holds the column decides; columns in no span have the default width.
    for (const TColumnSpan &span : FColumns)
        if (col >= span.Min && col <= span.Max) return span.WidthPoints;
    return FDefaultColumnPoints;
}

double TWorksheet::RowHeightPoints(int row) const
{
    const auto it = FRowHeights.find(row);
    return it == FRowHeights.end() ? FDefaultRowPoints : it->second;
}

double TWorksheet::OffsetOfColumn(int col) const
{
    // Starts as if every column before col had the default width, then corrects for the part of
    // each span left of col. With a default of 48 and columns 2 to 4 at 60, column 4 starts at 3 *
    // 48 + 2 * 12 = 168. This avoids a walk over all columns.
    double offset = (col - 1) * FDefaultColumnPoints;
    for (const TColumnSpan &span : FColumns) {
        const int covered = std::min(span.Max, col - 1) - span.Min + 1;
        if (covered > 0) offset += covered * (span.WidthPoints - FDefaultColumnPoints);
    }
    return offset;
}

double TWorksheet::OffsetOfRow(int row) const
{
    // Same method as for columns. With a default of 15 and row 2 at 30, row 4 starts at 45 + 15 =
    // 60; a hidden row takes its 15 points off again.
    double offset = (row - 1) * FDefaultRowPoints;
    for (auto it = FRowHeights.begin(); it != FRowHeights.end() && it->first < row; ++it)
        offset += it->second - FDefaultRowPoints;
    return offset;
}

TPointRect TWorksheet::RangeRect(const TCellRange &range) const
{
    // The far edges are the offsets of the column and row just past the range, so hidden ones
    // inside it add nothing. Last + 1 may lie one past the sheet's end, which the offset
    // arithmetic allows.
    const double left = OffsetOfColumn(range.First.Col), top = OffsetOfRow(range.First.Row);
    return {left, top, OffsetOfColumn(range.Last.Col + 1) - left, OffsetOfRow(range.Last.Row + 1) - top};
}

pugi::xml_node TWorksheet::EnsureCell(TCellRef cell)
{
    auto rowIt = FRows.find(cell.Row);
    if (rowIt == FRows.end()) {
        pugi::xml_node data = FirstChild(FDoc->document_element(), "sheetData");
        // Finds the next existing row below the new one. Inserting before its node keeps the rows
        // in rising order: with rows 3 and 7 present, row 4 goes in front of 7.
        const auto next = FRows.upper_bound(cell.Row);
        const std::string name = FPrefix + "row";
        pugi::xml_node row = next == FRows.end() ? data.append_child(name.c_str())
                                                 : data.insert_child_before(name.c_str(), next->second->Node);
        row.append_attribute("r") = cell.Row;
        auto entry = std::make_unique<TRowEntry>();
        entry->Node = row;
        // The new row must be in the index as well, or the next call for it would add a second row
        // element with the same number.
        rowIt = FRows.emplace(cell.Row, std::move(entry)).first;
    }
    TRowEntry &entry = *rowIt->second;
    if (const auto c = entry.Cells.find(cell.Col); c != entry.Cells.end()) return c->second;
    // Column spans are only a reading hint; a new cell outside them would make it wrong.
    entry.Node.remove_attribute("spans");
    // Cells within a row are kept in rising column order in the same way.
    const auto next = entry.Cells.upper_bound(cell.Col);
    const std::string name = FPrefix + "c";
    pugi::xml_node c = next == entry.Cells.end() ? entry.Node.append_child(name.c_str())
                                                 : entry.Node.insert_child_before(name.c_str(), next->second);
    c.append_attribute("r") = CellRefText(cell).c_str();
    // A new cell takes the style of its row when the row has one, as typing into it would.
    if (entry.Node.attribute("customFormat").as_bool() && entry.Node.attribute("s"))
        c.append_attribute("s") = entry.Node.attribute("s").value();
    entry.Cells[cell.Col] = c;
    return c;
}

void TWorksheet::SetText(TCellRef cell, const std::string &text)
{
    // The s attribute is not touched below, so the cell keeps its formatting while its content is
    // replaced.
    pugi::xml_node c = EnsureCell(cell);
    c.remove_attribute("t");
    // These attributes point to metadata of the old formula and value, which no longer apply to
    // plain text.
    c.remove_attribute("cm");
    c.remove_attribute("vm");
    // Each kind is removed until none is left. A formula left behind would let a spreadsheet
    // program recalculate the cell and overwrite the text.
    for (const char *local : {"f", "v", "is"})
        while (const pugi::xml_node child = FirstChild(c, local)) {
            if (std::string_view(local) == "f") FFormulaRemoved = true;
            c.remove_child(child);
        }
    // Empty text leaves the cell in place with its style and no value.
    if (!text.empty()) {
        // An inline string leaves the shared string table alone, whose entries other cells may use
        // too.
        c.append_attribute("t") = "inlineStr";
        pugi::xml_node t = c.append_child((FPrefix + "is").c_str()).append_child((FPrefix + "t").c_str());
        // Without this, readers may drop spaces at the start and end of the text.
        t.append_attribute("xml:space") = "preserve";
        t.text().set(EncodeXString(text).c_str());
    }
    FChanged = true;
}

void TWorksheet::EnsureDrawing()
{
    // One drawing tree collects the pictures of all InsertPicture calls.
    if (FDrawing) return;
    FDrawing = std::make_unique<pugi::xml_document>();
    if (!FDrawingPart.empty() && FPackage.Contains(FDrawingPart)) {
        ParseXmlPart(*FDrawing, FPackage.Read(FDrawingPart), "「" + FPackage.DisplayName() + "」の " + FDrawingPart);
        return;
    }
    // The name lives only in FDrawingPart until Commit writes the part. Until then the content
    // type and the relationship set up below already refer to it.
    FDrawingPart = FreePartName(FPackage, "xl/drawings/drawing", ".xml");
    pugi::xml_node decl = FDrawing->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node root = FDrawing->append_child("xdr:wsDr");
    root.append_attribute("xmlns:xdr") = DrawingNs;
    root.append_attribute("xmlns:a") = DrawingMainNs;
    FContentTypes.EnsureOverride(FDrawingPart, DrawingContentType);

    TRelationships rels(FPackage, FPartName);
    const std::string id = rels.Add(DrawingRelType, FDrawingPart);
    // Committed at once because rels is local: the addition would be lost on return, and the sheet
    // would then name an id that does not exist.
    rels.Commit();
    pugi::xml_node sheet = FDoc->document_element();
    std::string prefix;
    if (const std::optional<std::string> bound = PrefixBoundTo(sheet, RelationshipsNs)) {
        prefix = *bound;
    } else {
        // The sheet may have bound "r" to another namespace, and declaring it twice on one element
        // is malformed XML; "rel" is used then.
        prefix = sheet.attribute("xmlns:r") ? "rel" : "r";
        sheet.append_attribute(("xmlns:" + prefix).c_str()) = RelationshipsNs;
    }
    pugi::xml_node before;
    // Stops at the first child that must follow the drawing; when there is none, the element goes
    // at the end.
    for (pugi::xml_node child = sheet.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && ComesAfterDrawing(LocalName(child))) {
            before = child;
            break;
        }
    const std::string name = FPrefix + "drawing";
    pugi::xml_node drawing = before ? sheet.insert_child_before(name.c_str(), before) : sheet.append_child(name.c_str());
    drawing.append_attribute((prefix + ":id").c_str()) = id.c_str();
    FChanged = true;
}

void TWorksheet::PointToAnchor(double x, double y, pugi::xml_node anchorPoint) const
{
    const std::string p = PrefixOf(anchorPoint);
    int col = 1;
    // Walks over whole columns while they end at or before x, so a point on a border belongs to
    // the next column and hidden columns are stepped over. With columns of 48 points, x = 100
    // passes two and leaves an offset of 4 points, or 50800 EMU. Rows below work alike.
    double left = 0;
    while (col < MaxSheetColumns && left + ColumnWidthPoints(col) <= x) left += ColumnWidthPoints(col++);
    int row = 1;
    double top = 0;
    while (row < MaxSheetRows && top + RowHeightPoints(row) <= y) top += RowHeightPoints(row++);
    // Anchors count columns and rows from 0, the rest of this class from 1.
    anchorPoint.append_child((p + "col").c_str()).text().set(col - 1);
    anchorPoint.append_child((p + "colOff").c_str()).text().set(static_cast<long long>(std::llround((x - left) * EmuPerPoint)));
    anchorPoint.append_child((p + "row").c_str()).text().set(row - 1);
    anchorPoint.append_child((p + "rowOff").c_str()).text().set(static_cast<long long>(std::llround((y - top) * EmuPerPoint)));
}

void TWorksheet::InsertPicture(const std::string &png, const TPointRect &rect, const std::string &name)
{
    EnsureDrawing();
    const std::string media = FreePartName(FPackage, "xl/media/image", ".png");
    // Writing the image now also makes its name taken, so the next picture gets another number.
    FPackage.Write(media, png, false);
    FContentTypes.EnsureDefault("png", "image/png");
    // Built anew for each picture from what the package holds, so the commit below is what lets
    // the next call see this id as used.
    TRelationships drawingRels(FPackage, FDrawingPart);
    const std::string imageId = drawingRels.Add(ImageRelType, media);
    drawingRels.Commit();

    pugi::xml_node root = FDrawing->document_element();
    const std::string p = PrefixOf(root);
    // Shape ids must be unique within a drawing. The new one is one above the highest found: ids 2
    // and 5 give 6, an empty drawing gives 2. The search goes by local name because an existing
    // drawing may use another prefix.
    int shapeId = 1;
    for (const pugi::xpath_node n : root.select_nodes(".//*[local-name()='cNvPr']"))
        shapeId = std::max(shapeId, n.node().attribute("id").as_int());
    ++shapeId;
    // This prefix carries no colon, so it is added at each use, while p from PrefixOf already ends
    // in one when it is not empty.
    const std::string a = PrefixBoundTo(root, DrawingMainNs).value_or("a");

    // One cell and a size: the picture keeps its square shape in every program, whatever
    // width it gives the columns it lies over.
    pugi::xml_node anchor = root.append_child((p + "oneCellAnchor").c_str());
    // An existing drawing may not declare this namespace on its root; the anchor then declares it
    // for its own content.
    if (!PrefixBoundTo(root, DrawingMainNs)) anchor.append_attribute("xmlns:a") = DrawingMainNs;
    // The order of the children from here on, from, ext, pic and clientData, is fixed by the
    // schema.
    PointToAnchor(rect.Left, rect.Top, anchor.append_child((p + "from").c_str()));
    pugi::xml_node size = anchor.append_child((p + "ext").c_str());
    size.append_attribute("cx") = static_cast<long long>(std::llround(rect.Width * EmuPerPoint));
    size.append_attribute("cy") = static_cast<long long>(std::llround(rect.Height * EmuPerPoint));
    pugi::xml_node pic = anchor.append_child((p + "pic").c_str());
    pugi::xml_node nv = pic.append_child((p + "nvPicPr").c_str());
    pugi::xml_node cNvPr = nv.append_child((p + "cNvPr").c_str());
    cNvPr.append_attribute("id") = shapeId;
    cNvPr.append_attribute("name") = name.c_str();
    nv.append_child((p + "cNvPicPr").c_str()).append_child((a + ":picLocks").c_str()).append_attribute("noChangeAspect") = "1";
    pugi::xml_node fill = pic.append_child((p + "blipFill").c_str());
    pugi::xml_node blip = fill.append_child((a + ":blip").c_str());
    // Declared on the element itself, so r:embed resolves whatever the root binds.
    blip.append_attribute("xmlns:r") = RelationshipsNs;
    blip.append_attribute("r:embed") = imageId.c_str();
    fill.append_child((a + ":stretch").c_str()).append_child((a + ":fillRect").c_str());
    pugi::xml_node spPr = pic.append_child((p + "spPr").c_str());
    pugi::xml_node xfrm = spPr.append_child((a + ":xfrm").c_str());
    pugi::xml_node off = xfrm.append_child((a + ":off").c_str());
    // The shape's own position and size repeat the anchor's in absolute EMU. Both come from rect
    // and have to stay in step.
    off.append_attribute("x") = static_cast<long long>(std::llround(rect.Left * EmuPerPoint));
    off.append_attribute("y") = static_cast<long long>(std::llround(rect.Top * EmuPerPoint));
    pugi::xml_node ext = xfrm.append_child((a + ":ext").c_str());
    ext.append_attribute("cx") = static_cast<long long>(std::llround(rect.Width * EmuPerPoint));
    ext.append_attribute("cy") = static_cast<long long>(std::llround(rect.Height * EmuPerPoint));
    pugi::xml_node geom = spPr.append_child((a + ":prstGeom").c_str());
    geom.append_attribute("prst") = "rect";
    geom.append_child((a + ":avLst").c_str());
    anchor.append_child((p + "clientData").c_str());
    ++FPictureCount;
}

bool TWorksheet::Commit()
{
    // Does not depend on FChanged, since a picture added to an existing drawing changes the
    // drawing tree but not the sheet's.
    if (FDrawing) FPackage.Write(FDrawingPart, SaveXmlPart(*FDrawing));
    if (FChanged) {
        // New cells may lie outside the recorded extent, so it is recomputed before the sheet is
        // saved. A sheet without the element does not get one.
        if (pugi::xml_node dimension = FirstChild(FDoc->document_element(), "dimension")) {
            const std::optional<TCellRange> used = UsedRange();
            std::string ref = "A1";
            if (used) {
                ref = CellRefText(used->First);
                // A single cell is written as "B3", not "B3:B3"; a sheet without cells keeps "A1".
                if (used->First != used->Last) ref.append(":").append(CellRefText(used->Last));
            }
            if (!dimension.attribute("ref")) dimension.append_attribute("ref");
            dimension.attribute("ref").set_value(ref.c_str());
        }
        FPackage.Write(FPartName, SaveXmlPart(*FDoc));
        FChanged = false;
    }
    // Stays true once SetText has removed a formula, also on later calls, so the caller can act on
    // formulas that are gone.
    return FFormulaRemoved;
}

} // namespace mirume
