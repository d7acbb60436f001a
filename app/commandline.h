// app/commandline.h — the command line beside the windows.
#pragma once

// std
#include <ostream>
#include <string>
#include <vector>

namespace mirume {

// What main does with its arguments: start the windows, or run a command and exit.
struct TCommandLine
{
    bool Version = false;        // --version
    bool Help = false;           // --help
    std::string DataDir;         // --data-dir DIR
    std::vector<std::string> Rest;   // a sub-command and its arguments, and Qt's own options
};

// Throws Exception with a Japanese message for an option that lacks its value.
TCommandLine ParseCommandLine(const std::vector<std::string> &args);

// mirume diagnose FILE.mls [--day N] [--json]
struct TDiagnoseOptions
{
    std::string File;
    int Day = 0;          // 0: the average day over all days; k: day k
    bool Json = false;
};

// True when Rest starts with a sub-command, which then runs instead of the windows.
bool IsDiagnoseCommand(const TCommandLine &commandLine);
// The arguments after "diagnose". A missing or second file, an unknown option, or a day that
// is not a whole number from 0 throws Exception with a Japanese message.
TDiagnoseOptions ParseDiagnoseOptions(const std::vector<std::string> &args);

// "mirume 0.1.0"
std::string VersionText();

void PrintUsage(std::ostream &out);

} // namespace mirume
