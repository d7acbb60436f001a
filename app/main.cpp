// own
#include "app/commandline.h"
#include "app/startup.h"

// lower layers
#include "core/exceptions.h"

// std
#include <iostream>

// Parses the arguments and takes the first path that applies: a usage error, the version, the help
// text, a sub-command, and otherwise the windows. A usage error prints to the error stream and
// returns ExitUsage, while requested help prints to standard output and returns 0. An exception
// caught from a sub-command becomes a message and exit code 1.
int main(int argc, char *argv[])
{
    using namespace mirume;
    const TCommandLine cmd = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cmd.UsageError.empty()) {
        std::cerr << cmd.UsageError << "\n\n";
        PrintUsage(std::cerr, ScreenshotWindowNames());
        return ExitUsage;
    }
    if (cmd.Version) {
        std::cout << VersionText() << '\n';
        return 0;
    }
    if (cmd.Help) {
        PrintUsage(std::cout, ScreenshotWindowNames());
        return 0;
    }
    // Sub-commands run before any QApplication exists, so they need no display.
    if (cmd.Command) {
        try {
            return cmd.Command->Run(cmd, std::cout, std::cerr);
        } catch (const Exception &e) {
            std::cerr << e.Message() << '\n';
            return 1;
        } catch (const std::exception &e) {
            std::cerr << e.what() << '\n';
            return 1;
        }
    }
    return RunWindows(cmd, argc, argv);
}
