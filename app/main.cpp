// own
#include "app/commandline.h"
#include "app/mainform.h"
#include "core/exceptions.h"

// Qt
#include <QApplication>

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

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirume"));
    QApplication::setApplicationDisplayName(QStringLiteral("ミルメ"));
    QApplication::setApplicationVersion(QString::fromUtf8(VersionText().substr(7)));
    TMainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}
