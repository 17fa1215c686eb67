// The program's start as a user waits for it, each round a fresh process:
//  - cold start: `tuftin --headless --home HOME --seconds 0.05` on a home a first run prepared (the
//    page cache is warm: the same files were just read), from spawn to exit, so to its first
//    frames and its end (wall time, and the processor time a busy machine moves less);
//  - first launch: the same on an empty home, which extracts and converts the bundle first,
//    against `bsdtar -xf` of the bundle's animation archive alone (the goal is 1.2 or less);
//  - the first launch again, run on to 2 s of its clock so that its page helper is started (once
//    the scene is up), against the same launch with none (the helper named is no program);
//  - the program at rest in a window (SDL's offscreen driver, the real clock, a prepared home, no
//    page opened) 10 s after its start: its resident memory and its page helpers', against the
//    same program with no helper;
//  - the shared objects a cold start loads (LD_DEBUG's initialised objects, dlopened ones too).
// The two sides of each pair alternate, so a busy machine slows both alike. The cold start runs
// against OTHER (another build of the program, e.g. the last one) when `--against OTHER` is given,
// else against a process that loads nothing (`/bin/true`), the floor of any start.
// `startup_bench [ROUNDS] [--against OTHER]` (11 rounds by default). Prints, never fails.

#include "bench/common/PairedRounds.h"

#include "platform/testing/ChildProcess.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = TUFTIN_PROGRAM;
const std::string kArchive = std::string(TUFTIN_BUNDLE_DIR) + "/AnimationsTuftin.7z";
const std::string kBsdtar = TUFTIN_BSDTAR;
constexpr int kRounds = 11;

std::string freshFolder() {
    std::string pattern = (fs::temp_directory_path() / "tuftin-startup-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// The processor time (user and system) of the children that have ended, in milliseconds.
double childrenCpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs the command with its output dropped and `env` added: wall milliseconds, or -1 when it
// could not start or did not exit with 0. `cpuMs`, when given, receives its processor time, which
// a busy machine moves less than the wall time.
double timedRun(const std::vector<std::string>& command, const std::vector<std::string>& env = {},
                std::vector<double>* cpuMs = nullptr) {
    const double cpuBefore = childrenCpuMs();
    const auto start = std::chrono::steady_clock::now();
    platform::testing::ChildProcess child(command, env);
    const int status = child.wait();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (cpuMs)
        cpuMs->push_back(childrenCpuMs() - cpuBefore);
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

std::vector<std::string> coldStart(const std::string& program, const std::string& home) {
    return {program, "--headless", "--home", home, "--device", "iphone", "--retina", "--seconds", "0.05"};
}

// A first launch on a fresh home that runs on long enough for its page helper to start.
std::vector<std::string> launchWithHelper(const std::string& home) {
    return {kProgram, "--headless", "--home", home, "--device", "iphone", "--retina", "--seconds", "2"};
}
const std::string kNoHelper = "TUFTIN_PAGE_HELPER=/nonexistent/tuftin-page";

long residentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// The program in a window at rest for 10 s: its resident memory, and each of its children's.
std::pair<long, std::vector<long>> atRest(const std::string& home, const std::vector<std::string>& env) {
    std::vector<std::string> all = env;
    all.insert(all.end(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    platform::testing::ChildProcess child({kProgram, "--home", home, "--device", "iphone", "--retina", "--seconds", "12"},
                                          all);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    std::pair<long, std::vector<long>> found{residentKb(child.pid()), {}};
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, comm, state;
        pid_t parent = 0;
        if (stat >> pid >> comm >> state >> parent && parent == child.pid())
            found.second.push_back(residentKb(std::stoi(pid)));
    }
    child.wait();
    return found;
}

// The objects the dynamic loader initialised in one cold start, or -1.
int sharedObjects(const std::string& home) {
    const std::string folder = freshFolder();
    if (folder.empty())
        return -1;
    const std::string log = folder + "/ld";
    int count = -1;
    if (timedRun(coldStart(kProgram, home), {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + log}) >= 0) {
        count = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
                count += line.find("calling init:") != std::string::npos;
        }
    }
    fs::remove_all(folder);
    return count;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = kRounds;
    std::string other = "/bin/true";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--against" && i + 1 < argc)
            other = argv[++i];
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    const std::string home = freshFolder();
    const std::string otherHome = freshFolder();
    if (home.empty() || otherHome.empty() || timedRun(coldStart(kProgram, home)) < 0) {
        std::printf("startup_bench: cannot prepare a home with %s\n", kProgram.c_str());
        return 0;
    }
    const bool otherIsProgram = other != "/bin/true";
    if (otherIsProgram && timedRun(coldStart(other, otherHome)) < 0) {
        std::printf("startup_bench: cannot prepare a home with %s\n", other.c_str());
        return 0;
    }

    std::printf("shared objects at a cold start: %d\n", sharedObjects(home));

    std::vector<double> cpu[2];
    bench::PairedRounds cold(
        "cold start", [&] { return timedRun(coldStart(kProgram, home), {}, &cpu[0]); },
        otherIsProgram ? "other build" : "/bin/true",
        [&] {
            return timedRun(otherIsProgram ? coldStart(other, otherHome) : std::vector<std::string>{other},
                            {}, &cpu[1]);
        });
    cold.run(rounds);
    cold.print("ms");
    std::printf("cold start median: %.2f x 50 ms\n", bench::PairedRounds::median(cold.times(0)) / 50);
    std::printf(
        "processor time, median: cold start %.2f ms, %s %.2f ms, ratio %.2f\n",
        bench::PairedRounds::median(cpu[0]), otherIsProgram ? "other build" : "/bin/true",
        bench::PairedRounds::median(cpu[1]),
        bench::PairedRounds::ratio(bench::PairedRounds::median(cpu[0]), bench::PairedRounds::median(cpu[1])));

    if (kBsdtar.empty() || !fs::exists(kArchive)) {
        std::printf("first launch: no bsdtar or no archive at %s\n", kArchive.c_str());
    } else {
        auto inFreshFolder = [](auto run) {
            const std::string folder = freshFolder();
            const double ms = folder.empty() ? -1 : run(folder);
            fs::remove_all(folder);
            return ms;
        };
        bench::PairedRounds first(
            "first launch",
            [&] {
                return inFreshFolder([](const std::string& f) { return timedRun(coldStart(kProgram, f)); });
            },
            "bsdtar",
            [&] {
                return inFreshFolder([](const std::string& f) {
                    return timedRun({kBsdtar, "-xf", kArchive, "-C", f});
                });
            });
        first.run(std::max(1, rounds / 2));
        first.print("ms");
        bench::PairedRounds spare(
            "first launch, run on to 2 s: with its page helper",
            [&] { return inFreshFolder([](const std::string& f) { return timedRun(launchWithHelper(f)); }); },
            "with none",
            [&] { return inFreshFolder([](const std::string& f) { return timedRun(launchWithHelper(f), {kNoHelper}); }); });
        spare.run(std::max(1, rounds / 2));
        spare.print("ms");
    }
    // At rest: the program alone against the program and its helpers, twice each, interleaved.
    for (int round = 0; round < 2; ++round) {
        const auto alone = atRest(home, {kNoHelper});
        const auto helped = atRest(home, {});
        long helpers = 0;
        for (const long kb : helped.second)
            helpers += kb;
        std::printf("at rest 10 s after a start in a window: the program alone %.1f MB; with its helpers %.1f MB "
                    "(the program %.1f MB, %zu helper(s):",
                    alone.first / 1024.0, (helped.first + helpers) / 1024.0, helped.first / 1024.0,
                    helped.second.size());
        for (const long kb : helped.second)
            std::printf(" %.1f MB", kb / 1024.0);
        std::printf("), %+.1f MB\n", (helped.first + helpers - alone.first) / 1024.0);
    }
    fs::remove_all(home);
    fs::remove_all(otherHome);
    return 0;
}
