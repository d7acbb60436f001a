// own
#include "media/xlsx/newworkbook.h"
#include "media/xlsx/cellref.h"
#include "media/xlsx/xlsxerror.h"

// lower layers
#include "core/exceptions.h"

// std
#include <algorithm>
#include <cmath>
#include <utility>

#include <xlsxwriter.h>

namespace mirume {

namespace {

// Writes a table as a new one-sheet workbook through libxlsxwriter, into a staging file that
// reaches the target path only when Commit succeeds. The constructor makes the checks that need no
// file, opens the library's workbook, prepares the shared formats and writes the header. AddRow
// then appends one row per call, and Commit closes the workbook before it commits the staging
// file. SaveNewWorkbook runs that sequence for a table already in memory, after checking its full
// size.
constexpr int MaxDecimals = 9;
constexpr std::size_t MaxCellCharacters = 32767;
constexpr const char *FontName = "Noto Sans CJK JP";

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A cell's text as the package stores it. A line break in a cell is LF in every spreadsheet
// program (a CR shows as a stray mark, and inline texts cannot carry one that every reader
// keeps), so CR LF and a lone CR become LF. Spreadsheet programs read "_xHHHH_" as an escape,
// so a literal one gets its underscore escaped; the library puts the control characters XML
// cannot carry in that escape.
std::string CellText(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only the leading underscore is replaced and the loop goes on at the x: "_x0041_" becomes
        // "_x005F_x0041_". The closing underscore is therefore still tested as the possible start
        // of another escape.
        if (c == '_' && i + 6 < text.size() && text[i + 1] == 'x' && IsHex(text[i + 2]) && IsHex(text[i + 3]) &&
            IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == '_') {
            out += "_x005F_";
        } else if (c == '\r') {
            out += '\n';
            // Skipping the LF of a CR LF pair keeps it one line break instead of two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Most texts hold neither a CR nor an underscore, and go to the library as they are.
bool NeedsCellText(const std::string &text)
{
    // Any underscore counts here, although CellText changes only those that start an escape. The
    // wider test may cost a needless copy but cannot miss a text that needs converting.
    for (const char c : text)
        if (c == '\r' || c == '_')
            return true;
    return false;
}

std::size_t CodePoints(const std::string &text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so this counts the first byte of each
    // character: "表" has three bytes and counts as one.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void CheckSheetName(const std::string &name)
{
    // The test for an empty name must come first, because front and back need at least one
    // character.
    if (name.empty() || CodePoints(name) > 31 || name.find_first_of("\\/?*[]:") != std::string::npos ||
        name.front() == '\'' || name.back() == '\'')
        throw EXlsxError("シート名「" + name + "」は使えません (1～31文字、\\ / ? * [ ] : を含まない名前にしてください)。");
}

void CheckText(const std::string &text)
{
    if (CodePoints(text) > MaxCellCharacters)
        throw EXlsxError("セルに入る文字数 (" + std::to_string(MaxCellCharacters) + " 文字) を超える文字列があります: 「" +
                         QuotedExcerpt(text, 30) + "」");
}

void CheckColumns(std::size_t columns)
{
    // The callers cast column indexes to lxw_col_t, which is narrower than std::size_t; past this
    // limit an index could wrap to a wrong column.
    if (columns > static_cast<std::size_t>(MaxSheetColumns))
        throw EXlsxError("表が大きすぎてシートに入りません (" + std::to_string(columns) + " 列、シートは " +
                         std::to_string(MaxSheetColumns) + " 列まで)。");
}

// The refusals that need no file: made before the staging file is, so they leave nothing behind.
const std::string &CheckedTarget(const std::string &path, const std::string &sheetName,
                                 const std::vector<std::string> &header)
{
    CheckSheetName(sheetName);
    CheckColumns(header.size());
    for (const std::string &text : header) CheckText(text);
    // Handing the path back lets the initializer of FStaged call this function, which puts the
    // checks ahead of its construction.
    return path;
}

} // namespace

// Keeps the library's types out of the header. Only Workbook is owned; the sheet and the formats
// belong to it and are freed with it.
struct TNewWorkbookWriter::TBook
{
    lxw_workbook *Workbook = nullptr;
    lxw_worksheet *Sheet = nullptr;
    lxw_format *Text = nullptr;
    lxw_format *Header = nullptr;
    // Indexed by the number of decimals, 0 to MaxDecimals inclusive, hence the extra slot.
    lxw_format *Numbers[MaxDecimals + 1] = {};

    ~TBook()
    {
        if (Workbook) lxw_workbook_free(Workbook);   // abandoned: nothing is written
    }

    // The path passed in is the target, so the message names the file the user asked for and not
    // the staging file.
    void Check(lxw_error error, const std::string &path) const
    {
        if (error != LXW_NO_ERROR)
            throw EXlsxError(path + " を書けません: " + lxw_strerror(error));
    }
};

TNewWorkbookWriter::TNewWorkbookWriter(const std::string &path, const std::string &sheetName,
                                       const std::vector<std::string> &header, const std::vector<double> &columnWidths)
    : FPath(path), FStaged(CheckedTarget(path, sheetName, header)), FBook(std::make_unique<TBook>())
{
    lxw_workbook_options options{};
    // In this mode the library writes a row out once a later one begins, so rows must come in
    // rising order and a finished row cannot be changed.
    options.constant_memory = LXW_TRUE;
    // FBook owns the workbook from here on, so it is freed if a later step of this constructor
    // throws.
    FBook->Workbook = workbook_new_opt(FStaged.Path().c_str(), &options);
    if (!FBook->Workbook) throw EXlsxError(path + " を書くための準備ができません (メモリ不足)。");
    FBook->Sheet = workbook_add_worksheet(FBook->Workbook, sheetName.c_str());
    if (!FBook->Sheet) throw EXlsxError("シート名「" + sheetName + "」は使えません。");

    lxw_workbook *book = FBook->Workbook;
    const auto format = [book](bool bold, const char *numberFormat) {
        lxw_format *f = workbook_add_format(book);
        format_set_font_name(f, FontName);
        format_set_font_charset(f, 128);   // Japanese
        if (bold) format_set_bold(f);
        if (numberFormat) format_set_num_format(f, numberFormat);
        return f;
    };
    FBook->Text = format(false, nullptr);
    FBook->Header = format(true, nullptr);
    for (int d = 0; d <= MaxDecimals; ++d) {
        // For d = 0 the code is "0", for d = 2 it is "0.00".
        const std::string code = d == 0 ? std::string("0") : "0." + std::string(static_cast<std::size_t>(d), '0');
        FBook->Numbers[d] = format(false, code.c_str());
    }

    // Widths past the last sheet column are ignored, not refused.
    for (std::size_t i = 0; i < columnWidths.size() && i < static_cast<std::size_t>(MaxSheetColumns); ++i)
        FBook->Check(worksheet_set_column(FBook->Sheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                                          std::clamp(columnWidths[i], 1.0, 255.0), nullptr),
                     FPath);
    if (!header.empty()) {
        worksheet_freeze_panes(FBook->Sheet, 1, 0);
        for (std::size_t col = 0; col < header.size(); ++col)
            if (!header[col].empty())
                FBook->Check(worksheet_write_string(FBook->Sheet, 0, static_cast<lxw_col_t>(col),
                                                    CellText(header[col]).c_str(), FBook->Header),
                             FPath);
        // Without a header FNextRow stays 0 and the first AddRow fills the top row.
        FNextRow = 1;
    }
}

// Defined here because deleting FBook needs the complete TBook. FBook is declared after FStaged
// and so is destroyed first: an abandoned workbook is freed before its staging file is dealt with.
TNewWorkbookWriter::~TNewWorkbookWriter() = default;

void TNewWorkbookWriter::AddRow(const std::vector<TNewCell> &cells)
{
    if (FNextRow >= MaxSheetRows)
        throw EXlsxError("表が大きすぎてシートに入りません (シートは " + std::to_string(MaxSheetRows) + " 行まで)。");
    CheckColumns(cells.size());
    const auto row = static_cast<lxw_row_t>(FNextRow);
    // A cell with nothing to show is not written but still takes up its column, so the cells after
    // it keep their places.
    for (std::size_t col = 0; col < cells.size(); ++col) {
        const TNewCell &cell = cells[col];
        const auto c = static_cast<lxw_col_t>(col);
        if (cell.Number && std::isfinite(*cell.Number)) {
            // More than 9 decimals are shown as 9. A negative count takes the text format, which
            // sets no number format and leaves the display to the program.
            lxw_format *format = cell.Decimals >= 0 ? FBook->Numbers[std::min(cell.Decimals, MaxDecimals)] : FBook->Text;
            FBook->Check(worksheet_write_number(FBook->Sheet, row, c, *cell.Number, format), FPath);
        } else if (!cell.Text.empty()) {
            CheckText(cell.Text);
            const char *text = cell.Text.c_str();
            std::string converted;
            // The converted string is declared outside this statement because text points into it
            // until the write below is done.
            if (NeedsCellText(cell.Text)) text = (converted = CellText(cell.Text)).c_str();
            FBook->Check(worksheet_write_string(FBook->Sheet, row, c, text, FBook->Text), FPath);
        }
    }
    ++FNextRow;
}

void TNewWorkbookWriter::Commit()
{
    // Ownership leaves FBook before the close, so ~TBook cannot free the workbook a second time
    // when the error below is thrown.
    lxw_workbook *book = std::exchange(FBook->Workbook, nullptr);
    // workbook_close frees the workbook whatever it returns.
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) throw EXlsxError(FPath + " を書けません: " + lxw_strerror(error));
    // Reached only once the library has finished the file; a failed close leaves the target as it
    // was.
    FStaged.Commit();
}

void SaveNewWorkbook(const TNewSheet &sheet, const std::string &path)
{
    std::size_t columns = 0;
    // The widest row counts, since rows may differ in length. Checking here refuses an oversized
    // table before any staging file is made, where AddRow would find out only midway.
    for (const auto &row : sheet.Rows) columns = std::max(columns, row.size());
    CheckColumns(columns);
    const std::size_t headerRows = sheet.Header.empty() ? 0 : 1;
    if (sheet.Rows.size() + headerRows > static_cast<std::size_t>(MaxSheetRows))
        throw EXlsxError("表が大きすぎてシートに入りません (" + std::to_string(sheet.Rows.size()) + " 行)。");
    TNewWorkbookWriter writer(path, sheet.Name, sheet.Header, sheet.ColumnWidths);
    for (const auto &row : sheet.Rows) writer.AddRow(row);
    writer.Commit();
}

} // namespace mirume
