// Timing of the 3D spinning top with the OpenGL at hand (Mesa's software renderer under
// xvfb-run): 600 frames drawn off-screen at the result screen's 3D panel size, then the real
// window shown for as long as 600 timer periods take, and hidden for a while.
//
//   xvfb-run -a bench_koma3d [--unbalanced | --ratios R1,R2,R3,R4,R5 --tilt T] [--size WxH]
//                            [--picture FILE.png] [--result-screen FILE.mls]
//
// Prints milliseconds per frame and the share of one core the process used, the whole frame
// drawn each time beside only its changed part. --picture saves the last frame as the window
// shows it (changed parts over the frames before), to look at. --result-screen measures the program's own result screen
// on a save file instead of the window alone.

// own
#include "anim/komascene.h"
#include "anim/vk4koma3dform.h"

// lower layers
#include "app/mainform.h"
#include "app/startup.h"
#include "diagnosis/forms/resultdayform.h"
#include "ui/commandguard.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dialogs/qtdialogs.h"

// Qt
#include <QApplication>
#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// std
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Times the drawing of the top in two stages and prints the results. main turns the options into
// one parameter set, makes an OpenGL context current on an off-screen surface and draws 600 frames
// into a framebuffer. It then either opens a window holding the form or, given a save file, hands
// its measuring lambda to MeasureResultScreen, so both paths print the same figures. CPU use is
// the difference between two CpuSeconds readings taken around the work. The off-screen stage runs
// in both cases, and a failed step ends the program with exit code 1.
double CpuSeconds()
{
    timespec t{};
    // The process clock adds up the time of all threads, so a renderer working in several threads
    // is counted whole and the share can pass 100 % of one core. Time spent sleeping adds nothing.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The real result screen of the program on a save file, its first tab, with what start-up
// installs: shown, then minimised.
template <typename TMeasure>
int MeasureResultScreen(const QString &workFile, const TMeasure &measure)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
    mirume::TMessageDisplay::SetHandler([](QWidget *, mirume::TMessageDisplay::TKind, const QString &text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    mirume::TQtDialogs dialogs;
    const std::unique_ptr<mirume::TStartedWindows> started =
        mirume::CreateWindows(dir.filePath(QStringLiteral("data")).toStdString(), dialogs);
    if (!started)
        return 1;
    started->MainForm->OpenWorkFile(workFile);
    mirume::TResultDayForm *form = nullptr;
    if (!mirume::RunGuarded(nullptr, [&] { form = started->MainForm->CreateResultScreen(); }))
        return 1;
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return 1;
    QTest::qWait(500);
    const auto *top = qobject_cast<mirume::TVK4Koma3dForm *>(form->Top3D());
    if (!top) {
        std::fprintf(stderr, "%s\n", qPrintable(mirume::TVK4Koma3dForm::UnavailableMessage()));
        return 1;
    }
    std::printf("result screen %dx%d, its 3D panel %dx%d\n", form->width(), form->height(), top->width(),
                top->height());
    measure(*top, "result screen open", 600 * 20);
    form->showMinimized();
    measure(*top, "result screen minimised", 3000);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QSize size(380, 260);
    bool unbalanced = false;
    QString picture;
    QString resultScreen;
    std::optional<mirume::TKomaParams> given;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--unbalanced")) {
            unbalanced = true;
        } else if (args[i] == QStringLiteral("--size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            if (wh.size() == 2)
                size = QSize(wh[0].toInt(), wh[1].toInt());
        } else if (args[i] == QStringLiteral("--picture") && i + 1 < args.size()) {
            picture = args[++i];
        } else if (args[i] == QStringLiteral("--ratios") && i + 1 < args.size()) {
            const QStringList ratios = args[++i].split(QLatin1Char(','));
            given = given.value_or(mirume::TKomaParams{{1, 1, 1, 1, 1}, 0});
            for (int g = 0; g < 5 && g < ratios.size(); ++g)
                given->Ratios[g] = ratios[g].toDouble();
        } else if (args[i] == QStringLiteral("--result-screen") && i + 1 < args.size()) {
            resultScreen = args[++i];
        } else if (args[i] == QStringLiteral("--tilt") && i + 1 < args.size()) {
            given = given.value_or(mirume::TKomaParams{{1, 1, 1, 1, 1}, 0});
            given->Tilt = args[++i].toInt();
        }
    }
    if (size.isEmpty()) {
        std::fprintf(stderr, "大きさは 幅x高さ で指定してください。\n");
        return 1;
    }
    const mirume::TKomaParams params = given      ? *given
                                       : unbalanced ? mirume::TKomaParams{{0.8, 1.7, 0.5, 0, 1}, 120}
                                                    : mirume::TKomaParams{{1, 1, 1, 1, 1}, 0};

    QOpenGLContext context;
    QOffscreenSurface surface;
    if (!context.create() || (surface.setFormat(context.format()), surface.create(), !context.makeCurrent(&surface))) {
        std::fprintf(stderr, "OpenGL を使えません。\n");
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER)));
    {
        QOpenGLFramebufferObject target(size, QOpenGLFramebufferObject::Depth);
        target.bind();
        QElapsedTimer setUp;
        setUp.start();
        mirume::TKomaScene scene(params, size);
        std::printf("scene set up (pictures drawn, textures made) in %.1f ms\n", double(setUp.nsecsElapsed()) / 1e6);
        setUp.restart();
        mirume::TKomaScene again(params, size);
        std::printf("set up again, as every result tab does, in %.1f ms\n", double(setUp.nsecsElapsed()) / 1e6);
        mirume::TKomaAnimation animation(params);
        constexpr int Frames = 600;
        // Whole frames, as the window drew them before; then only the changed part of each, as
        // the window draws now, followed by the read-back of that part into the picture shown.
        QImage shown(size, QImage::Format_RGB32);
        std::vector<uchar> rows;
        const auto run = [&](bool changesOnly) {
            long long pixels = 0;
            const double cpuStart = CpuSeconds();
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < Frames; ++i) {
                animation.Advance(1);
                QRect part(QPoint(0, 0), size);
                if (changesOnly)
                    part = scene.RenderChanges(animation);
                else
                    scene.Render(animation);
                rows.resize(std::size_t(part.width()) * part.height() * 4);
                context.functions()->glReadPixels(part.x(), size.height() - part.bottom() - 1, part.width(),
                                                  part.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
                for (int y = 0; y < part.height(); ++y)
                    std::memcpy(shown.scanLine(part.bottom() - y) + part.x() * 4, rows.data() + y * part.width() * 4,
                                std::size_t(part.width()) * 4);
                pixels += part.width() * part.height();
            }
            const double wallMs = double(clock.nsecsElapsed()) / 1e6;
            const double cpuMs = (CpuSeconds() - cpuStart) * 1000 / Frames;
            std::printf("off-screen, %dx%d, %d %s: %.2f ms per frame (wall), %.2f ms CPU per frame, %.0f %% of the "
                        "pixels drawn\n",
                        size.width(), size.height(), Frames, changesOnly ? "frames, changed parts" : "whole frames",
                        wallMs / Frames, cpuMs, double(pixels) * 100 / Frames / (size.width() * size.height()));
            std::printf("  at one frame per 20 ms period that is %.1f %% of one core\n", cpuMs / 20 * 100);
        };
        run(false);
        run(true);
        target.release();
        if (!picture.isEmpty())
            shown.save(picture);
    }
    context.doneCurrent();

    const auto measure = [](const mirume::TVK4Koma3dForm &form, const char *what, int ms) {
        const long long frames = form.FramesRendered();
        const double cpuStart = CpuSeconds();
        QTest::qWait(ms);
        const double cpu = CpuSeconds() - cpuStart;
        std::printf("%s, %d ms: %lld frames drawn, %.1f %% of one core\n", what, ms, form.FramesRendered() - frames,
                    cpu * 1000 / ms * 100);
    };
    if (!resultScreen.isEmpty())
        return MeasureResultScreen(resultScreen, measure);

    QWidget window;
    window.resize(size);
    mirume::TVK4Koma3dForm *form = mirume::TVK4Koma3dForm::Mount(&window, params);
    if (!form) {
        std::fprintf(stderr, "%s\n", qPrintable(mirume::TVK4Koma3dForm::UnavailableMessage()));
        return 1;
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(500);
    measure(*form, "window shown", 600 * 20);
    form->hide();
    measure(*form, "window hidden", 3000);
    return 0;
}
