// own
#include "media/mediarun.h"
#include "media/xlsx/workbook.h"
#include "media/xlsx/worksheet.h"

// lower layers
#include "core/asciicase.h"
#include "core/exceptions.h"

// std
#include <filesystem>

namespace mirume {

// Finds the command cells of a template's active sheet, runs them in order through one dispatcher
// and saves the result under another path. Cell texts are copied before the first write, so
// handlers may change the sheet freely. The first failing command ends the loop, but the workbook
// is still saved.
std::vector<TCommandCell> CollectCommandCells(const TWorksheet &sheet)
{
    std::vector<TCommandCell> cells;
    for (const TCellRef cell : sheet.Cells()) {
        std::string text = sheet.CellText(cell);
        if (text.rfind("**", 0) == 0) cells.push_back({cell, std::move(text)});
    }
    return cells;
}

void CheckTemplateFormat(const std::string &templatePath)
{
    const std::filesystem::path path(templatePath);
    // Judges by the extension alone, in either letter case; the content is not opened here.
    if (AsciiLowerCopy(path.extension().string()) == ".xls")
        throw Exception("「" + path.filename().string() +
                        "」は古い形式 (.xls) のExcelブックなので記入できません。表計算ソフトで .xlsx 形式 (Excelブック) として保存し直してください。");
}

TMediaRunResult FillTemplate(const std::string &templatePath, const std::string &outputPath, const TMediaSource &source,
                             const TChartPicture &picture, const TMediaProgress &progress)
{
    CheckTemplateFormat(templatePath);
    const std::unique_ptr<TWorkbook> book = TWorkbook::Open(templatePath);
    TWorksheet &sheet = book->ActiveSheet();
    // Collected first: a list written over a later command cell does not stop that command.
    const std::vector<TCommandCell> cells = CollectCommandCells(sheet);
    TMediaRunResult result;
    result.Output = outputPath;
    result.Commands = cells.size();
    TFuncs funcs(source, picture);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (progress) progress(i, cells.size());
        // Only Exception and its subclasses become a result; anything else leaves the function
        // before the save.
        try {
            funcs.Execute(cells[i].Text, {cells[i].Cell.Col, cells[i].Cell.Row, sheet});
        } catch (const Exception &e) {
            result.Error = e.Message();
            break;
        }
    }
    book->SaveAs(outputPath);
    // Reports completion even after an early stop, so a caller must read Error to tell the two
    // apart.
    if (progress) progress(cells.size(), cells.size());
    return result;
}

} // namespace mirume
