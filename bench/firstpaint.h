// bench/firstpaint.h — ends a window program at its first paint and prints the CPU seconds the
// process has used since it was started (dynamic loading included) as "cpu=S rss=KB".
// Include it in one source of the program: it hooks into the application object's constructor.
#pragma once

// Qt
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

// std
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace mirume::bench {

class TFirstPaintExit : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // the first paint of a main window, once what it asked to paint is done
        if (!FDone && event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<QMainWindow *>(static_cast<QWidget *>(watched)->window())) {
            FDone = true;
            QTimer::singleShot(0, [] {
                timespec t{};
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("cpu=%.6f rss=%ld\n", double(t.tv_sec) + double(t.tv_nsec) / 1e9, usage.ru_maxrss);
                std::fflush(stdout);
                std::_Exit(0);   // the figure is taken: tearing down would only add noise
            });
        }
        return false;
    }

private:
    bool FDone = false;
};

} // namespace mirume::bench

static void InstallFirstPaintExit()
{
    qApp->installEventFilter(new mirume::bench::TFirstPaintExit);
}
Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintExit)
