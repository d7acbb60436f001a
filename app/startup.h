// app/startup.h — the windows' side of the program: the start-up order and the event loop.
#pragma once

// std
#include <string>
#include <vector>

namespace mirume {

struct TCommandLine;

// Options only the windows use, taken out of the command line's remaining arguments.
struct TWindowOptions
{
    std::string Screenshot;   // --screenshot FILE: save a picture of the main window, then quit
    std::string OpenFile;     // --open FILE: load a save file once the window is up
};

// Removes the options above from rest (Qt's own options stay for QApplication). Throws
// Exception with a Japanese message for an option without its value.
TWindowOptions TakeWindowOptions(std::vector<std::string> &rest);

// Fixes the data folder (creating and filling a new one) and reads the settings, installs
// the help handler, sets the title, creates the windows (main window first) and runs the
// event loop until the main window closes. Returns the exit code.
int RunWindows(const TCommandLine &commandLine, int &argc, char **argv);

} // namespace mirume
