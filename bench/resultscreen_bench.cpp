// 診断 → the result screen painted with its 3D top, and F10 → the preview of the result sheet
// painted, timed from the command to the painted window (CPU of the process and wall time),
// beside the main window's first paint (CPU from exec); then the memory the process holds
// before the result screen opens, while it is open and after it closes, over the openings, and
// whether closing gives the 3D top's renderer and its memory back or keeps them.
//
//   xvfb-run -a taskset -c N bench_resultscreen [RUNS] [FILE.mls]     (default 7, the shipped sample)

// own
#include "benchclock.h"

// lower layers
#include "anim/vk4koma3dform.h"
#include "app/mainform.h"
#include "app/mainmodel.h"
#include "app/sheetpreview.h"
#include "app/startup.h"
#include "diagnosis/forms/resultdayform.h"
#include "report/preview/pxspreviewform.h"
#include "sheet/resultsheetday.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dialogs/qtdialogs.h"

// Qt
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// std
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using namespace mirume;

double ProcessCpuSeconds() { return bench::Seconds(CLOCK_PROCESS_CPUTIME_ID); }

// Resident memory from /proc/self/status: what the process allocated (anonymous pages) and
// pages of files it has mapped (libraries' code, which the kernel can drop and read again).
struct TResident
{
    double AnonMb = 0, FileMb = 0;
};

TResident Resident()
{
    TResident r;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long kb = 0;
            if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1)
                r.AnonMb = double(kb) / 1024;
            else if (std::sscanf(line, "RssFile: %ld kB", &kb) == 1)
                r.FileMb = double(kb) / 1024;
        }
        std::fclose(f);
    }
    return r;
}

// Notes the paint events of one window's widgets.
class TPaintWatch : public QObject
{
public:
    explicit TPaintWatch(QWidget *window) : FWindow(window) { qApp->installEventFilter(this); }
    ~TPaintWatch() override { qApp->removeEventFilter(this); }
    bool Painted() const { return FPainted; }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == FWindow)
            FPainted = true;
        return false;
    }

private:
    QWidget *FWindow;
    bool FPainted = false;
};

struct TTimes
{
    std::vector<double> Cpu, Wall;
    void Add(double cpu, double wall) { Cpu.push_back(cpu), Wall.push_back(wall); }
};

// Runs show, then waits until the window and whatever else ready says has been painted; the
// CPU and wall seconds it took.
template <typename TShow, typename TReady>
bool Timed(TTimes &times, const TShow &show, const TReady &ready)
{
    const double cpu = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QWidget *window = show();
    if (!window)
        return false;
    TPaintWatch watch(window);
    if (!QTest::qWaitFor([&] { return watch.Painted() && ready(); }, 20000))
        return false;
    times.Add(ProcessCpuSeconds() - cpu, double(wall.nsecsElapsed()) / 1e9);
    return true;
}

void PrintLine(const char *what, const TTimes &t, double reference)
{
    const double cpu = bench::Median(t.Cpu);
    std::printf("  %-44s CPU %7.1f ms (%.2f× the main window)   wall %7.1f ms\n", what, cpu * 1e3, cpu / reference,
                bench::Median(t.Wall) * 1e3);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                  : QStringLiteral(MIRUME_SAMPLE_FILE);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
    TMessageDisplay::SetHandler([](QWidget *, TMessageDisplay::TKind, const QString &text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    TQtDialogs dialogs;
    TTimes mainWindow, resultScreen, preview;
    const std::unique_ptr<TStartedWindows> started = CreateWindows(dir.filePath(QStringLiteral("data")).toStdString(), dialogs);
    if (!started)
        return 1;
    TMainForm &main = *started->MainForm;
    {
        TPaintWatch watch(&main);
        main.show();
        if (!QTest::qWaitFor([&] { return watch.Painted(); }, 20000))
            return 1;
        mainWindow.Add(ProcessCpuSeconds(), 0);   // from exec: dynamic loading included
    }
    main.OpenWorkFile(file);
    QTest::qWait(200);
    const TResident before = Resident();
    std::vector<TResident> open, closed;
    int released = 0;   // closings after which the 3D top held no renderer
    for (int i = 0; i < runs; ++i) {
        TResultDayForm *form = nullptr;
        const bool shown = Timed(
            resultScreen,
            [&]() -> QWidget * {
                form = main.CreateResultScreen();
                form->show();
                return form;
            },
            [&] {
                const auto *top = qobject_cast<const TVK4Koma3dForm *>(form->Top3D());
                return top && top->FramesRendered() > 0;
            });
        if (!shown) {
            std::fprintf(stderr, "the result screen with its 3D top was not painted\n");
            return 1;
        }
        std::unique_ptr<TResultSheetDay> sheet;
        TPXSPreviewForm *window = nullptr;
        if (!Timed(
                preview,
                [&]() -> QWidget * {
                    sheet = BuildScreenSheet(*form, main.Model());
                    window = new TPXSPreviewForm(dialogs, form);
                    window->SetReportSet(*sheet);
                    window->show();
                    return window;
                },
                [] { return true; })) {
            std::fprintf(stderr, "the preview was not painted\n");
            return 1;
        }
        QTest::qWait(300);
        open.push_back(Resident());
        delete window;
        sheet.reset();
        form->hide();   // as the screen's modal run ends: the main window keeps it until the next
        QTest::qWait(1500);
        closed.push_back(Resident());
        const auto *top = qobject_cast<const TVK4Koma3dForm *>(form->Top3D());
        released += top && !top->HoldsRenderer();
    }
    const double reference = mainWindow.Cpu.front();
    std::printf("result screen and preview of %s, median of %d openings (platform %s)\n", qPrintable(file), runs,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %-44s CPU %7.1f ms (from exec)\n", "main window, first paint", reference * 1e3);
    PrintLine("診断: result screen painted with its 3D top", resultScreen, reference);
    PrintLine("F10: preview of the result sheet painted", preview, reference);
    std::printf("  resident memory, allocated + mapped files (MB): %.1f + %.1f before the first opening; open:", before.AnonMb,
                before.FileMb);
    for (const TResident &r : open)
        std::printf(" %.1f+%.1f", r.AnonMb, r.FileMb);
    std::printf("; after closing:");
    for (const TResident &r : closed)
        std::printf(" %.1f+%.1f", r.AnonMb, r.FileMb);
    std::printf("\n");
    // What the open screen adds to the allocated memory, and how much of it closing gives back.
    std::vector<double> added, givenBack;
    for (std::size_t i = 0; i < open.size(); ++i) {
        added.push_back(open[i].AnonMb - before.AnonMb);
        givenBack.push_back(open[i].AnonMb - closed[i].AnonMb);
    }
    std::printf("  after closing, the 3D top's renderer is %s (%d of %d closings); allocated memory given back: "
                "%.1f of the %.1f MB the open screen adds (medians)\n",
                released == runs ? "given back" : released == 0 ? "kept" : "sometimes given back", released, runs,
                bench::Median(givenBack), bench::Median(added));
    return 0;
}
