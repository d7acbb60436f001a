// tools/sheetgen — turns a reviewable template description into a result-sheet template.
//   sheetgen <description.layout> <template.pxs>

// own
#include "tools/sheetgen/layoutdescription.h"
#include "tools/sheetgen/sheetbuilder.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "report/output/pxreportset.h"

// Qt
#include <QGuiApplication>

// std
#include <cstdlib>
#include <iostream>

int main(int argc, char *argv[])
{
    using namespace mirume;
    if (argc != 3) {
        std::cerr << "使い方: sheetgen <レイアウトの記述 (UTF-8)> <出力する .pxs>\n";
        return 2;
    }
    // Fonts are measured while the template is built; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    try {
        RegisterReportSetClasses();
        const TLayoutSheet sheet = ParseLayoutDescription(ReadFileBytes(argv[1]), argv[1]);
        BuildReportSet(sheet)->SaveToFile(argv[2]);
    } catch (const Exception &e) {
        std::cerr << e.Message() << '\n';
        return 1;
    }
    return 0;
}
