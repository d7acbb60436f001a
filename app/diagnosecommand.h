// app/diagnosecommand.h — `mirume diagnose`: the diagnosis of a save file without a window,
// loaded and computed by the same models the windows use.
#pragma once

// std
#include <ostream>
#include <string>
#include <vector>

namespace mirume {

// mirume diagnose FILE.mls [--day N] [--json]
struct TDiagnoseOptions
{
    std::string File;
    int Day = 0;          // 0: the average day over all days; k: day k
    bool Json = false;
};

// The arguments after "diagnose". A missing or second file, an unknown option, or a day that
// is not a whole number from 0 throws Exception with a Japanese message.
TDiagnoseOptions ParseDiagnoseOptions(const std::vector<std::string> &args);

// Prepares the data folder as start-up does (the command line's folder, or the default one),
// reads its settings and SV target master and the nutrient-target table of the resource
// folder, loads the save file as the main window does and evaluates the scope. The report:
// the details text (LF line ends) and one line per nutrient, name TAB intake TAB target TAB
// unit; or, with Json, one JSON object. Throws Exception with a Japanese message; warnings of
// the load (a recalculation that failed) go to warnings, one per line.
std::string DiagnoseReport(const TDiagnoseOptions &options, const std::string &dataDirOption, std::ostream &warnings);

// DiagnoseReport to out; an error to err. The exit code: 0, or 1 after an error.
int RunDiagnoseCommand(const TDiagnoseOptions &options, const std::string &dataDirOption, std::ostream &out,
                       std::ostream &err);

} // namespace mirume
