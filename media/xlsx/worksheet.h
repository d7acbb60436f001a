// media/xlsx/worksheet.h — one worksheet of an open workbook: the cells that exist with their
// texts as shown, merged areas, the geometry of columns and rows in points, writing text cells
// and placing pictures. Qt-free; changes reach the package on Commit.
#pragma once

// own
#include "media/xlsx/cellref.h"

// std
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pugi { class xml_document; class xml_node; }

namespace mirume {

class TZipPackage;
class TContentTypes;
class TCellStyles;

// A rectangle in points from the sheet's top-left corner, as the spreadsheet program reports
// ranges and shapes.
struct TPointRect
{
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

class TWorksheet
{
public:
    // The most cells a sheet may hold: templates have a few hundred; a sheet beyond this is
    // refused rather than held in memory.
    static constexpr std::size_t MaxCells = 200000;

    // sharedStrings and styles outlive the sheet. Throws EXlsxError for a malformed sheet.
    TWorksheet(TZipPackage &package, TContentTypes &contentTypes, std::string partName, std::string sheetName,
               const std::vector<std::string> &sharedStrings, const TCellStyles &styles);
    ~TWorksheet();
    TWorksheet(const TWorksheet &) = delete;
    TWorksheet &operator=(const TWorksheet &) = delete;

public: // queries
    const std::string &Name() const { return FName; }
    const std::string &PartName() const { return FPartName; }
    // Every cell the sheet holds, row by row, left to right, empty ones included.
    std::vector<TCellRef> Cells() const;
    // The block from the first to the last row and column that hold a cell; none when empty.
    std::optional<TCellRange> UsedRange() const;
    // The text as the sheet shows it: strings with their line breaks, numbers in the cell's
    // number format, TRUE/FALSE, error codes; "" for an empty or missing cell.
    std::string CellText(TCellRef cell) const;
    bool HasFormula(TCellRef cell) const;
    const std::vector<TCellRange> &MergedAreas() const { return FMerges; }
    // The merged block containing the cell, or the cell itself.
    TCellRange MergeAreaOf(TCellRef cell) const;
    double ColumnWidthPoints(int col) const;
    double RowHeightPoints(int row) const;
    TPointRect RangeRect(const TCellRange &range) const;
    int PictureCount() const { return FPictureCount; }

public: // commands
    // Replaces the cell's value and formula by the text (kept with its line breaks), its style
    // stays; an empty text leaves an empty cell. Creates the row and cell when missing.
    void SetText(TCellRef cell, const std::string &text);
    // A PNG picture stretched over rect (points): a one-cell anchor that moves
    // with the cells, in the sheet's drawing part (made when the sheet has none).
    void InsertPicture(const std::string &png, const TPointRect &rect, const std::string &name);
    // Writes the changed parts into the package. True when a formula was overwritten, so the
    // workbook's calculation chain must go.
    bool Commit();

private:
    struct TRowEntry;
    pugi::xml_node CellNode(TCellRef cell) const;
    pugi::xml_node EnsureCell(TCellRef cell);
    void IndexCells();
    void ReadGeometry();
    double OffsetOfColumn(int col) const;   // left edge of column col, points
    double OffsetOfRow(int row) const;
    void PointToAnchor(double x, double y, pugi::xml_node anchorPoint) const;
    void EnsureDrawing();

    TZipPackage &FPackage;
    TContentTypes &FContentTypes;
    std::string FPartName;
    std::string FName;
    const std::vector<std::string> &FSharedStrings;
    const TCellStyles &FStyles;
    std::unique_ptr<pugi::xml_document> FDoc;
    std::string FPrefix;   // the sheet's element prefix, usually ""
    std::map<int, std::unique_ptr<TRowEntry>> FRows;
    std::vector<TCellRange> FMerges;
    struct TColumnSpan { int Min, Max; double WidthPoints; };
    std::vector<TColumnSpan> FColumns;
    std::map<int, double> FRowHeights;   // rows with their own height
    double FDefaultColumnPoints = 48;
    double FDefaultRowPoints = 15;
    bool FChanged = false;
    bool FFormulaRemoved = false;
    int FPictureCount = 0;
    // The drawing part, once a picture goes in.
    std::string FDrawingPart;
    std::unique_ptr<pugi::xml_document> FDrawing;
    std::vector<std::pair<std::string, std::string>> FNewMedia;   // part name, bytes
    std::vector<std::pair<std::string, std::string>> FDrawingRels;   // id, media part
};

} // namespace mirume
