// bench/benchclock.h — timing that reads a figure beside its reference from one run: the two
// are run alternately, so a machine shared with other work slows both alike, and the median of
// each is compared. Pin the process (taskset -c N) for figures worth comparing.
#pragma once

// std
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace mirume::bench {

inline double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double ThreadCpuSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }
inline double WallSeconds() { return Seconds(CLOCK_MONOTONIC); }

inline double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TPair
{
    double Reference = 0;   // median seconds
    double Own = 0;
    double Ratio() const { return Reference > 0 ? Own / Reference : 0; }
};

// Runs reference, own, reference, own, … `runs` times each after one warm-up of both, timed by
// the calling thread's CPU clock; the medians. untimed runs after each own run, outside the
// clock (freeing what it built, say).
inline TPair Alternate(int runs, const std::function<void()> &reference, const std::function<void()> &own,
                       const std::function<void()> &untimed = [] {})
{
    reference();
    own();
    untimed();
    std::vector<double> ref, mine;
    for (int i = 0; i < runs; ++i) {
        double start = ThreadCpuSeconds();
        reference();
        ref.push_back(ThreadCpuSeconds() - start);
        start = ThreadCpuSeconds();
        own();
        mine.push_back(ThreadCpuSeconds() - start);
        untimed();
    }
    return {Median(ref), Median(mine)};
}

inline void Print(const char *what, const char *referenceName, const TPair &p, int runs)
{
    std::printf("%-40s %9.3f ms   %-28s %9.3f ms   ratio %.2f×   (CPU, median of %d, alternating)\n", what,
                p.Own * 1e3, referenceName, p.Reference * 1e3, p.Ratio(), runs);
}

} // namespace mirume::bench
