// own
#include "app/headlessgui.h"

// lower layers
#include "core/cpuplacement.h"

// Qt
#include <QFontDatabase>
#include <QGuiApplication>

namespace mirume {

THeadlessGui::THeadlessGui() = default;

THeadlessGui::~THeadlessGui()
{
    if (FFonts.joinable())
        FFonts.join();
}

void THeadlessGui::MakeApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
}

void THeadlessGui::Prepare()
{
    MakeApplication();
    // Qt's font database is shared by all threads and guarded by its own lock; listing the
    // families fills it once for the whole process.
    if (!FFonts.joinable()) {
        FFonts = std::thread([] { (void)QFontDatabase::families(); });
        PutOnAnotherCpu(FFonts);
    }
}

void THeadlessGui::Ensure()
{
    MakeApplication();
    if (FFonts.joinable())
        FFonts.join();
}

} // namespace mirume
