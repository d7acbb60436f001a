// own
#include "app/headlessgui.h"

// Qt
#include <QFontDatabase>
#include <QGuiApplication>

// std
#include <pthread.h>
#include <sched.h>

namespace mirume {

namespace {

// Linux starts a thread on its parent's CPU and spreads it only at a later load balancing,
// which is most of the few milliseconds this thread works (measured: the record loaded 7 ms
// slower beside it); it is put on another CPU the process may use. With one CPU it stays.
void PutOnAnotherCpu(std::thread &thread)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    const int own = sched_getcpu();
    if (own < 0)
        return;
    // The next allowed CPU after its own, so that runs started on different CPUs spread.
    for (int step = 1; step < CPU_SETSIZE; ++step) {
        const int cpu = (own + step) % CPU_SETSIZE;
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        cpu_set_t other;
        CPU_ZERO(&other);
        CPU_SET(cpu, &other);
        pthread_setaffinity_np(thread.native_handle(), sizeof other, &other);
        return;
    }
}

} // namespace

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
