// own
#include "app/export/recordfile.h"
#include "app/export/recordtable.h"

// lower layers
#include "core/asciicase.h"
#include "core/exceptions.h"
#include "media/xlsx/newworkbook.h"

// std
#include <filesystem>

namespace mirume {

namespace {

// The decimals a number's text shows: "12.30" → 2, "-3" → 0.
int DecimalsOf(const std::string &text)
{
    // The count runs from the first point to the end of the text; a text without one is a whole
    // number.
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

} // namespace

void WriteRecordTable(const TRecordTable &table, const std::string &path)
{
    const std::string extension = AsciiLowerCopy(std::filesystem::path(path).extension().string());
    if (extension == ".csv")
        return WriteRecordCsv(table, path);
    if (extension == ".xlsx")
        return WriteRecordXlsx(table, path);
    // The extension is read again from the path so that the message shows it as typed, not in
    // lower case. A path without an extension ends here too, with nothing between the brackets.
    throw Exception("書き出し先の拡張子「" + std::filesystem::path(path).extension().string() +
                    "」には対応していません。.csv または .xlsx を指定してください。");
}

void WriteRecordXlsx(const TRecordTable &table, const std::string &path)
{
    TNewWorkbookWriter writer(path, table.SheetName(), table.Header(), table.Widths());
    // One row of cells, refilled: its strings keep their room from row to row. A number cell
    // needs no text, only the decimals its text shows.
    std::vector<TNewCell> cells;
    for (const auto &row : table.Rows()) {
        cells.resize(row.size());
        for (std::size_t i = 0; i < row.size(); ++i) {
            const TRecordCell &cell = row[i];
            TNewCell &out = cells[i];
            out.Number = cell.Number;
            if (cell.Number) {
                out.Text.clear();
                out.Decimals = DecimalsOf(cell.Text);
            } else {
                out.Text = cell.Text;
                out.Decimals = -1;
            }
        }
        writer.AddRow(cells);
    }
    writer.Commit();
}

} // namespace mirume
