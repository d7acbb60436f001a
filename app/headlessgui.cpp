// own
#include "app/headlessgui.h"

// Qt
#include <QGuiApplication>

namespace mirume {

THeadlessGui::THeadlessGui() = default;
THeadlessGui::~THeadlessGui() = default;

void THeadlessGui::Ensure()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
}

} // namespace mirume
