// media/mediarun.h — one output run over a template: the command cells collected from the
// active sheet before anything is written, then run row by row, left to right, and the filled
// workbook written to a new file. The template itself is only read. Widget-free.
#pragma once

// own
#include "media/funcs.h"
#include "media/xlsx/cellref.h"

// std
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirume {

class TWorkbook;
class TWorksheet;

struct TCommandCell
{
    TCellRef Cell;
    std::string Text;
};

// Every cell of the sheet (wherever its used range starts) whose text begins with "**".
std::vector<TCommandCell> CollectCommandCells(const TWorksheet &sheet);

// done of total cells run; called before each command and once at the end.
using TMediaProgress = std::function<void(std::size_t done, std::size_t total)>;

// What a run left: the written file and, when a command failed, its message (the run stopped
// there; the cells filled before it are in the file).
struct TMediaRunResult
{
    std::string Output;
    std::string Error;
    std::size_t Commands = 0;   // command cells found
};

// An old binary workbook (.xls) cannot be filled: Exception naming the file and what to do.
void CheckTemplateFormat(const std::string &templatePath);

// A template read and its command cells collected, before any of them runs: a caller can see
// what the run will need (the chart picture) while it prepares the rest.
class TMediaTemplate
{
public:
    // A template that cannot be opened (or an old .xls) throws, and nothing is written.
    explicit TMediaTemplate(const std::string &templatePath);
    ~TMediaTemplate();
    TMediaTemplate(const TMediaTemplate &) = delete;
    TMediaTemplate &operator=(const TMediaTemplate &) = delete;

    // Whether a command cell draws the chart picture.
    bool DrawsChart() const;
    // Runs the command cells once and writes the workbook to outputPath.
    TMediaRunResult Fill(const std::string &outputPath, const TMediaSource &source, const TChartPicture &picture,
                         const TMediaProgress &progress = {});

private:
    std::unique_ptr<TWorkbook> FBook;
    std::vector<TCommandCell> FCells;
};

// Opens the template, runs its command cells and writes the workbook to outputPath. A template
// that cannot be opened throws, and nothing is written.
TMediaRunResult FillTemplate(const std::string &templatePath, const std::string &outputPath, const TMediaSource &source,
                             const TChartPicture &picture, const TMediaProgress &progress = {});

} // namespace mirume
