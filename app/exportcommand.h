// app/exportcommand.h — `mirume export [--data-dir DIR] FILE.mls -o OUT.csv|OUT.xlsx`: the
// record as a table, written without a window exactly as the file menu's export writes it.
#pragma once

// std
#include <ostream>
#include <string>
#include <vector>

namespace mirume {

struct TExportOptions
{
    std::string File;     // the save file
    std::string Output;   // .csv or .xlsx
};

// The arguments after "export". A missing or second file, a missing -o, or an unknown option
// throws Exception with a Japanese message.
TExportOptions ParseExportOptions(const std::vector<std::string> &args);

// Loads the record, writes the table; 0, or 1 after an error written to err.
int RunExportCommand(const TExportOptions &options, const std::string &dataDirOption, std::ostream &out,
                     std::ostream &err);

} // namespace mirume
