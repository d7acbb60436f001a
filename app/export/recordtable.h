// app/export/recordtable.h — the record as one table for other programs: a row per served
// dish, then each day's totals, the average day as the diagnosis counts it, the targets and the
// difference to them. Qt-free; the file menu's export and `mirume export` both write it.
#pragma once

// lower layers
#include "core/currency.h"
#include "model/dietcodes.h"
#include "model/menumodel.h"
#include "model/yearsoldservbean.h"

// std
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

class TInterviewModel;

// One cell: its text as shown (numbers with the display decimals) and, for a number, its value.
struct TRecordCell
{
    std::string Text;
    std::optional<double> Number;
};

class TRecordTable
{
public:
    // Column order: 区分, 日, 食事, 料理コード, 料理名, 割合, the five groups, the fourteen
    // nutrients.
    static constexpr int FixedColumns = 6;
    static constexpr int ColumnCount = FixedColumns + SvCount + NutritionCount;

    // Every figure comes from the same sums as the diagnosis; a day without dishes gives a
    // total row of zeros. Throws when the target servings cannot be found (a faulty master).
    static TRecordTable Build(const TMenuModel &menu, const TInterviewModel &interview,
                              const TYearsOldServList &yearsOldServs);

    // Any other table written the same way (the client register's trend): a sheet name, the
    // header and rows of as many cells, and column widths in characters (12 where none given).
    TRecordTable(std::string sheetName, std::vector<std::string> header, std::vector<std::vector<TRecordCell>> rows,
                 std::vector<double> widths = {});

public: // queries
    const std::string &SheetName() const { return FSheetName; }
    const std::vector<std::string> &Header() const { return FHeader; }
    const std::vector<std::vector<TRecordCell>> &Rows() const { return FRows; }
    const std::vector<double> &Widths() const { return FWidths; }

private:
    TRecordTable() = default;
    std::string FSheetName;
    std::vector<std::string> FHeader;
    std::vector<std::vector<TRecordCell>> FRows;
    std::vector<double> FWidths;
};

// Writes the table as CSV: UTF-8 with a byte-order mark, CR LF line ends, comma-separated,
// fields quoted where they hold a comma, a quote or a line break (quotes doubled); a text that
// starts with =, +, -, @, a tab or a CR gets an apostrophe before it so that a spreadsheet
// program shows it as text and runs no formula (numbers are written as they are). Replaces
// the file atomically; a failure leaves an existing file as it was.
void WriteRecordCsv(const TRecordTable &table, const std::string &path);
// The CSV text itself, for tests and for callers that write elsewhere.
std::string RecordCsvText(const TRecordTable &table);

} // namespace mirume
