// app/commandline.h — the command line beside the windows: global options, the sub-commands
// (a table, one row per command) and the options only the windows use.
#pragma once

// std
#include <ostream>
#include <string>
#include <vector>

namespace mirume {

// Options only the windows use.
struct TWindowOptions
{
    std::string Screenshot;   // --screenshot FILE: save a picture of a window once it is up, then quit
    std::string Window;       // --window NAME: which window --screenshot photographs (main by default)
    std::string OpenFile;     // --open FILE, or FILE.mls alone: load a save file once the window is up
    std::string RestoreFile;  // FILE.mlb alone (what a file manager passes): restore it after a question
};

struct TSubCommand;

// What main does with its arguments: start the windows, or run a command and exit.
struct TCommandLine
{
    bool Version = false;        // --version
    bool Help = false;           // --help
    std::string DataDir;         // --data-dir DIR
    const TSubCommand *Command = nullptr;   // the sub-command, or null for the windows
    std::vector<std::string> CommandArgs;   // the sub-command's own arguments
    TWindowOptions Window;                  // without a sub-command
    std::vector<std::string> QtArgs;        // Qt's own options, for QApplication
    // Set when the arguments cannot be run: an unknown sub-command or option, an option
    // without its value. main prints it with the usage and exits with ExitUsage.
    std::string UsageError;
};

// The exit code of a command line that cannot be run, as the shell's own tools use it.
inline constexpr int ExitUsage = 2;

// One sub-command: "mirume NAME ARGS…". Run gets the arguments after NAME without the global
// options, writes its result to out and its messages to err, and returns the exit code;
// an Exception it throws is printed to err and ends the run with 1.
struct TSubCommand
{
    const char *Name;
    const char *Usage;        // "diagnose [--data-dir フォルダ] 保存ファイル.mls [--day 日] [--json]"
    const char *Description;  // lines after the usage, each starting with the name
    int (*Run)(const TCommandLine &commandLine, std::ostream &out, std::ostream &err);
};

// Every sub-command, in the order the usage lists them.
const std::vector<TSubCommand> &SubCommands();

// Never throws; a problem is in UsageError.
TCommandLine ParseCommandLine(const std::vector<std::string> &args);

// "mirume 0.1.0"
std::string VersionText();

// The usage: the window options with the names --window knows, then every sub-command.
void PrintUsage(std::ostream &out, const std::vector<std::string> &windowNames);

} // namespace mirume
