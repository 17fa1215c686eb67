#pragma once

// machineSlowness: how many times longer than alone on a core a thread's work takes on this
// machine now, from 1 to 10: the real time a short stretch of the calling thread's own CPU work
// takes over that CPU time (the share of a core the machine's load leaves a thread), the median of
// a few stretches. For tests that run the program on the real clock (in its window) by a script
// whose gaps give each screen the time to come: they stretch the gaps by it, so a busy machine gets
// the room its load takes and an idle one runs as fast as before. Tests only.
//
//   const double k = machineSlowness();
//   script += format("%.2f tap 300 20\n", 1.5 * k);

#include "platform/testing/ThreadCpuTime.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace platform::testing {

inline double machineSlowness() {
    std::array<double, 5> ratios{};
    for (double& ratio : ratios) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        volatile unsigned spin = 0;
        while (threadCpuSeconds() - cpuStart < 0.03)
            for (int i = 0; i < 10000; ++i)
                spin = spin + 1;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        ratio = wall / (threadCpuSeconds() - cpuStart);
    }
    std::sort(ratios.begin(), ratios.end());
    return std::clamp(ratios[ratios.size() / 2], 1.0, 10.0);
}

} // namespace platform::testing
