// own
#include "media/mediarun.h"
#include "media/xlsx/workbook.h"
#include "media/xlsx/worksheet.h"

// lower layers
#include "core/asciicase.h"
#include "core/exceptions.h"

// std
#include <algorithm>
#include <filesystem>

namespace mirume {

// Reads the sheet without changing it. The returned cells keep the order of sheet.Cells(), and
// Fill later runs them in that order.
std::vector<TCommandCell> CollectCommandCells(const TWorksheet &sheet)
{
    std::vector<TCommandCell> cells;
    for (const TCellRef cell : sheet.Cells()) {
        std::string text = sheet.CellText(cell);
        // Searching backwards from position 0 can match at the very start alone, so "a**b" is no
        // command, while a cell holding just "**" is one and fails later when it runs.
        if (text.rfind("**", 0) == 0) cells.push_back({cell, std::move(text)});
    }
    return cells;
}

void CheckTemplateFormat(const std::string &templatePath)
{
    const std::filesystem::path path(templatePath);
    // The whole extension is compared after lowering its case: "A.XLS" is refused, "a.xlsx"
    // passes.
    if (AsciiLowerCopy(path.extension().string()) == ".xls")
        throw Exception("「" + path.filename().string() +
                        "」は古い形式 (.xls) のExcelブックなので記入できません。表計算ソフトで .xlsx 形式 (Excelブック) として保存し直してください。");
}

TMediaTemplate::TMediaTemplate(const std::string &templatePath)
{
    // Checked before opening, so an old workbook is refused with advice on how to convert it.
    CheckTemplateFormat(templatePath);
    FBook = TWorkbook::Open(templatePath);
    // Collected first: a list written over a later command cell does not stop that command.
    FCells = CollectCommandCells(FBook->ActiveSheet());
}

TMediaTemplate::~TMediaTemplate() = default;

bool TMediaTemplate::DrawsChart() const
{
    return std::any_of(FCells.begin(), FCells.end(), [](const TCommandCell &cell) { return TFuncs::DrawsChart(cell.Text); });
}

TMediaRunResult TMediaTemplate::Fill(const std::string &outputPath, const TMediaSource &source,
                                     const TChartPicture &picture, const TMediaProgress &progress)
{
    TWorksheet &sheet = FBook->ActiveSheet();
    TMediaRunResult result;
    result.Output = outputPath;
    // Counts the commands found, not those run, so it keeps its value when the loop stops early.
    result.Commands = FCells.size();
    TFuncs funcs(source, picture);
    for (std::size_t i = 0; i < FCells.size(); ++i) {
        if (progress) progress(i, FCells.size());
        try {
            // Runs the text stored at collection; the cell itself may have been overwritten by an
            // earlier command.
            funcs.Execute(FCells[i].Text, {FCells[i].Cell.Col, FCells[i].Cell.Row, sheet});
        } catch (const Exception &e) {
            result.Error = e.Message();
            break;
        }
    }
    // Also reached after a failed command, which is how the cells filled so far get into the file.
    // An exception of another type leaves Fill before this line.
    FBook->SaveAs(outputPath);
    // Reports total of total after an error too, so a progress display can close.
    if (progress) progress(FCells.size(), FCells.size());
    return result;
}

TMediaRunResult FillTemplate(const std::string &templatePath, const std::string &outputPath, const TMediaSource &source,
                             const TChartPicture &picture, const TMediaProgress &progress)
{
    return TMediaTemplate(templatePath).Fill(outputPath, source, picture, progress);
}

} // namespace mirume
