// Start-up of the program to its painted main window against a minimal Qt Widgets window
// (bench_minimal_window: menu bar, tab widget, tree view), with the shipped masters and with a
// dish master of 20,000 dishes. Each run is a whole process, timed by its own CPU clock from
// exec (dynamic loading included) to its first paint; the three kinds run in turn.
//
//   taskset -c N bench_startup [RUNS]     (default 9; QT_QPA_PLATFORM=offscreen unless set)
//   bench_startup --child MIRUME-ARGUMENTS   (one start of the program, as the runs use it)
//   bench_startup --folders DIR   (makes the two data folders in DIR and keeps them, for a profiler)

// own
#include "benchclock.h"
#include "bigmaster.h"
#include "firstpaint.h"

// lower layers
#include "app/commandline.h"
#include "app/startup.h"

// std
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct TFigure
{
    double Cpu = 0;
    long RssKb = 0;
};

// Runs a program to its end; the figure it printed.
TFigure Run(const std::vector<std::string> &args)
{
    int out[2];
    if (::pipe(out) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);   // the platform's chatter
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    TFigure f;
    if (std::sscanf(text.c_str(), "cpu=%lf rss=%ld", &f.Cpu, &f.RssKb) != 2) {
        std::fprintf(stderr, "%s printed no figure:\n%s\n", args[0].c_str(), text.c_str());
        std::exit(1);
    }
    return f;
}

std::string SelfDir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

} // namespace

int main(int argc, char **argv)
{
    using namespace mirume;
    if (argc > 1 && std::string(argv[1]) == "--child") {
        const TCommandLine cmd = ParseCommandLine(std::vector<std::string>(argv + 2, argv + argc));
        int qtArgc = 1;
        return RunWindows(cmd, qtArgc, argv);
    }
    const bool keep = argc > 2 && std::string(argv[1]) == "--folders";
    const int runs = argc > 1 && !keep ? std::max(1, std::atoi(argv[1])) : 9;
    ::setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
    char pattern[] = "/tmp/mirume-startup-XXXXXX";
    if (!keep && !::mkdtemp(pattern))
        return 1;
    const std::string folder = keep ? std::string(argv[2]) : std::string(pattern);
    if (keep)
        std::filesystem::create_directories(folder);
    const std::string self = SelfDir() + "/bench_startup";
    const std::string minimal = SelfDir() + "/bench_minimal_window";
    const std::string shipped = folder + "/shipped", large = folder + "/large";
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    Run({self, "--child", "--data-dir", shipped});   // fills the data folder from the defaults
    std::filesystem::copy(shipped, large, std::filesystem::copy_options::recursive);
    bench::WriteLargeCookMaster(std::string(MIRUME_RESOURCE_DIR) + "/defaults", large + "/" + CookMasterFileName, 20000);
    if (keep) {
        std::printf("%s\n%s\n(XDG_CONFIG_HOME=%s/config)\n", shipped.c_str(), large.c_str(), folder.c_str());
        return 0;
    }

    std::vector<double> reference, withShipped, withLarge;
    std::vector<double> rssReference, rssShipped, rssLarge;
    Run({minimal});
    Run({self, "--child", "--data-dir", large});
    for (int i = 0; i < runs; ++i) {
        TFigure f = Run({minimal});
        reference.push_back(f.Cpu), rssReference.push_back(double(f.RssKb));
        f = Run({self, "--child", "--data-dir", shipped});
        withShipped.push_back(f.Cpu), rssShipped.push_back(double(f.RssKb));
        f = Run({self, "--child", "--data-dir", large});
        withLarge.push_back(f.Cpu), rssLarge.push_back(double(f.RssKb));
    }
    const double ref = bench::Median(reference);
    std::printf("start-up to the first paint, CPU from exec, median of %d runs in turn (platform %s)\n", runs,
                std::getenv("QT_QPA_PLATFORM"));
    std::printf("  minimal Qt window                %8.1f ms  %6.1f MB\n", ref * 1e3, bench::Median(rssReference) / 1024);
    std::printf("  program, shipped masters         %8.1f ms  %6.1f MB   ratio %.2f×\n", bench::Median(withShipped) * 1e3,
                bench::Median(rssShipped) / 1024, bench::Median(withShipped) / ref);
    std::printf("  program, 20,000-dish master      %8.1f ms  %6.1f MB   ratio %.2f×\n", bench::Median(withLarge) * 1e3,
                bench::Median(rssLarge) / 1024, bench::Median(withLarge) / ref);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
