// app/sheetcommand.h — `mirume sheet [--data-dir DIR] FILE.mls [--day N] [--layout 0|1]
// -o OUT.pdf|OUT.png|OUT.jpg`: the result sheet of a save file, built exactly as F10 on the
// result screen's tab N builds it, and written without a display.
#pragma once

// std
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mirume {

struct TSheetOptions
{
    std::string File;              // the save file
    int Day = 0;                   // the result tab: 0 合計 (all days), k day k
    std::optional<int> Layout;     // ResultSheetLayout for this run; none: the setting's
    std::string Output;            // .pdf, .png, .jpg or .jpeg
};

// The arguments after "sheet". A missing or second file, a missing -o, an output whose
// extension is not .pdf, .png, .jpg or .jpeg, a day or layout that is not a whole number from
// 0, or an unknown option throws Exception with a Japanese message. A layout number that names
// no template is left to the sheet, which refuses it as the result screen does.
TSheetOptions ParseSheetOptions(const std::vector<std::string> &args);

// Loads the record, evaluates the tab as the result screen does (its stored advice included),
// builds the sheet of the layout and writes it: every page into one PDF whose text stays text,
// or the first page as a picture at 96 pixels per inch (a second page, which the shipped
// sheets never have, goes to OUT-2.png and so on). Needs a Qt application; the caller makes
// one. Writes the output's path to out; 0, or 1 after an error written to err.
int RunSheetCommand(const TSheetOptions &options, const std::string &dataDirOption, std::ostream &out,
                    std::ostream &err);

} // namespace mirume
