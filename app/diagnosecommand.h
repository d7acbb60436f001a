// app/diagnosecommand.h — `mirume diagnose`: the diagnosis of a save file without a window,
// loaded and computed by the same models the windows use.
#pragma once

// std
#include <ostream>
#include <string>

namespace mirume {

struct TDiagnoseOptions;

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
