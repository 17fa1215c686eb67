#pragma once

// HtmlSandbox: runs work on untrusted input (parsing a page with gumbo and writing it again) in a
// child process, so that whatever the input does to the code (a failed assertion, a crash, a loop
// or memory without end) ends the child, never the program. The child is forked, limited in CPU
// time and address space (setrlimit), and hands its result back through a pipe, length first; the
// parent waits for it no longer than a wall-clock limit and kills the child past it. A child
// outlives neither its parent nor the thread that forked it (PR_SET_PDEATHSIG).
//
//   auto outcome = HtmlSandbox::run([&] { return prepare(html); });
//   if (!outcome.result) Log::warning("... " + outcome.failure);
//
// The work must do only what is safe in the child of a threaded process: allocate, compute and
// return; no threads, no logging, no locks another thread may hold (glibc's fork keeps malloc's
// usable). The child ends with exit_group, so no atexit handler or sanitizer's leak check runs in it.
// Any thread; each call forks its own child.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace platform::detail {

class HtmlSandbox {
public:
    // childProcess: the work runs in the child only. childThenInProcess: in the child, then (when it
    // succeeded there) once more in this process, for tools that observe the code (fuzzers' coverage).
    // inProcess: in this process only, unguarded.
    enum class Isolation { childProcess, childThenInProcess, inProcess };

    // Under a sanitizer the time limits are four times longer.
    struct Limits {
        double cpuSeconds = 10;
        // Only for a child that waits without working: the CPU limit bounds the work, and a busy
        // machine must not end a page that is still being prepared.
        double wallSeconds = 120;
        std::size_t memoryBytes = std::size_t(1) << 30; // address space; not set under AddressSanitizer
        // A child that uses no CPU this long is stuck, not working (a sanitized build's allocator
        // is not safe across fork: a lock another thread held then holds the child for good): it
        // is ended and the work forked again, three times in all before it fails as "stalled".
        double stallSeconds = 10;
    };

    struct Outcome {
        std::optional<std::string> result;
        std::string failure; // why there is none: "crashed (signal 11)", "ran out of time", ...
    };

    // Within the default Limits, as isolation() says.
    static Outcome run(const std::function<std::string()>& work);
    static Outcome run(const std::function<std::string()>& work, Isolation isolation, const Limits& limits);

    // The isolation run() uses without one; childProcess unless set (the fuzz harnesses set it).
    static void setIsolation(Isolation isolation);
    static Isolation isolation();
};

} // namespace platform::detail
