#pragma once

// threadCpuSeconds: the CPU time the calling thread has used so far. What a stretch of a test
// cost its own thread (the main thread's turn with its frame), which a busy machine does not
// stretch the way it stretches real time. Tests only.
//
//   const double start = threadCpuSeconds();
//   Compositor::renderView(*window(), 2);
//   EXPECT_LT(threadCpuSeconds() - start, 10) << "the frame did the page's work";

#include <ctime>

namespace platform::testing {

inline double threadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace platform::testing
