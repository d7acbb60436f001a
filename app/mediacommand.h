// app/mediacommand.h — `mirume media [--data-dir DIR] TEMPLATE.xlsx FILE.mls -o OUT.xlsx`: a
// hand-out filled from a save file without a window, exactly as the media window's "出力" fills
// it (the overall result of all days, the 合計 tab's advice).
#pragma once

// std
#include <ostream>
#include <string>
#include <vector>

namespace mirume {

struct TMediaOptions
{
    std::string Template;   // .xlsx
    std::string File;       // the save file
    std::string Output;     // the filled workbook
};

// The arguments after "media". A missing template, save file or -o, a third file, an unknown
// option, or an output that is the template itself throws Exception with a Japanese message.
TMediaOptions ParseMediaOptions(const std::vector<std::string> &args);

// Loads the record, fills the template into the output and prints the output's path. A command
// error is written to err after the cells filled before it were saved. 0, or 1 after an error.
// Makes an offscreen QGuiApplication for a chart picture when there is none.
int RunMediaCommand(const TMediaOptions &options, const std::string &dataDirOption, std::ostream &out,
                    std::ostream &err);

} // namespace mirume
