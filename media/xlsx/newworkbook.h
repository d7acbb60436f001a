// media/xlsx/newworkbook.h — a workbook made from nothing for a table the program writes: one
// sheet, a bold header row that stays in view while scrolling, text cells as strings and number
// cells as numbers shown with a fixed count of decimals. Qt-free. Rows go to the file as they
// come (libxlsxwriter's constant-memory mode), so a long table needs no more memory than a row.
#pragma once

// lower layers
#include "core/stagedfile.h"

// std
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

struct TNewCell
{
    std::string Text;               // what a text cell holds; "" leaves the cell out
    std::optional<double> Number;   // makes it a number cell (a value that is not finite stays text)
    int Decimals = -1;              // shown with this many decimals (0..9); -1 as the program likes
};

struct TNewSheet
{
    std::string Name;                           // the tab; at most 31 characters, none of \ / ? * [ ] :
    std::vector<std::string> Header;            // row 1, bold and frozen; may be empty
    std::vector<std::vector<TNewCell>> Rows;    // from row 2 (row 1 without a header)
    std::vector<double> ColumnWidths;           // in characters, from column A; missing ones default
};

// Writes one sheet row by row into a staging file beside the target; Commit puts it in place.
// Until then (and after any error) an existing file at the path stays as it was. Refusals are
// EXlsxError: a sheet name a spreadsheet program refuses, more rows or columns than a sheet
// holds, or a text longer than a cell holds (32767 characters).
class TNewWorkbookWriter
{
public:
    // The header (row 1, bold, frozen; none when empty) and column widths in characters.
    TNewWorkbookWriter(const std::string &path, const std::string &sheetName, const std::vector<std::string> &header,
                       const std::vector<double> &columnWidths);
    ~TNewWorkbookWriter();
    TNewWorkbookWriter(const TNewWorkbookWriter &) = delete;
    TNewWorkbookWriter &operator=(const TNewWorkbookWriter &) = delete;

    void AddRow(const std::vector<TNewCell> &cells);
    void Commit();

private:
    struct TBook;
    std::string FPath;
    TStagedFile FStaged;
    std::unique_ptr<TBook> FBook;
    int FNextRow = 0;   // zero-based, as the library counts
};

// The whole sheet through TNewWorkbookWriter.
void SaveNewWorkbook(const TNewSheet &sheet, const std::string &path);

} // namespace mirume
