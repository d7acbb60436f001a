// Feeds arbitrary bytes to the template reader, then builds and draws what it read: every
// failure must be one of the system's own exceptions, never a crash, a hang or an allocation
// sized by the input.

// lower layers
#include "core/exceptions.h"
#include "report/output/pagefiles.h"
#include "report/output/pxscustompapyrexset.h"

// Qt
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

// std
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
QGuiApplication *Application = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Text layout needs fonts, and fonts need an application; no display is involved.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace mirume;
    try {
        TPXSCustomPapyrexSet document;
        document.LoadFromBytes(std::string_view(reinterpret_cast<const char *>(data), size));
        document.BuildPages();
        // A small picture of the first pages is enough to run every element's drawing.
        QImage image(64, 64, QImage::Format_RGB32);
        image.setDotsPerMeterX(400);
        image.setDotsPerMeterY(400);
        QPainter painter(&image);
        for (int i = 0; i < document.PageCount() && i < 3; ++i) document.Pages(i).Draw(painter, 0, 1.0, 0);
    } catch (const Exception &) {
    }
    return 0;
}
