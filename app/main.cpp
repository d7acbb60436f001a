// own
#include "app/commandline.h"
#include "app/diagnosecommand.h"
#include "app/exportcommand.h"
#include "app/startup.h"
#include "core/exceptions.h"

// std
#include <iostream>

int main(int argc, char *argv[])
{
    using namespace mirume;
    std::vector<std::string> args(argv + 1, argv + argc);
    TCommandLine cmd;
    try {
        cmd = ParseCommandLine(args);
    } catch (const Exception &e) {
        std::cerr << e.Message() << '\n';
        return 1;
    }
    if (cmd.Version) {
        std::cout << VersionText() << '\n';
        return 0;
    }
    if (cmd.Help) {
        PrintUsage(std::cout);
        return 0;
    }
    // Sub-commands run before any QApplication exists, so they need no display.
    if (IsDiagnoseCommand(cmd)) {
        try {
            const TDiagnoseOptions options =
                ParseDiagnoseOptions(std::vector<std::string>(cmd.Rest.begin() + 1, cmd.Rest.end()));
            return RunDiagnoseCommand(options, cmd.DataDir, std::cout, std::cerr);
        } catch (const Exception &e) {
            std::cerr << e.Message() << '\n';
            return 1;
        }
    }
    if (!cmd.Rest.empty() && cmd.Rest.front() == "export") {
        try {
            const TExportOptions options =
                ParseExportOptions(std::vector<std::string>(cmd.Rest.begin() + 1, cmd.Rest.end()));
            return RunExportCommand(options, cmd.DataDir, std::cout, std::cerr);
        } catch (const Exception &e) {
            std::cerr << e.Message() << '\n';
            return 1;
        }
    }

    return RunWindows(cmd, argc, argv);
}
