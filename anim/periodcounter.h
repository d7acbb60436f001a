// anim/periodcounter.h — how many whole timer periods have passed since the last call, so an
// animation keeps its speed when timer events come late or are merged. Qt-free: it is given
// the time in milliseconds.
#pragma once

// std
#include <cstdint>

namespace mirume {

class TPeriodCounter
{
public:
    explicit TPeriodCounter(int periodMs = 20) : FPeriodMs(periodMs > 0 ? periodMs : 1) {}

    void Start(std::int64_t nowMs) { FCountedMs = nowMs; }
    // The periods elapsed since the time counted so far, at least 1; an early call counts one
    // period and starts counting again from now.
    int Take(std::int64_t nowMs);

private:
    int FPeriodMs;
    std::int64_t FCountedMs = 0;
};

} // namespace mirume
