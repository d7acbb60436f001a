// media/xlsx/newworkbook.h — a workbook made from nothing for a table the program writes: one
// sheet, a bold header row that stays in view while scrolling, text cells as strings and number
// cells as numbers shown with a fixed count of decimals. Qt-free.
#pragma once

// std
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

// The package's bytes. EXlsxError for a sheet name a spreadsheet program refuses, more rows or
// columns than a sheet holds, or a text longer than a cell holds (32767 characters).
std::string NewWorkbookBytes(const TNewSheet &sheet);
// NewWorkbookBytes written atomically: a failure leaves an existing file as it was.
void SaveNewWorkbook(const TNewSheet &sheet, const std::string &path);

} // namespace mirume
