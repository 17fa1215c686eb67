#include "FuzzSupport.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/foundation/data/Uuid.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/ProcessStat.h"
#include "platform/testing/ScratchFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The font and text libraries keep process-wide caches that are never freed; only our own leaks
// count (read by LeakSanitizer in the sanitizer build, unused elsewhere).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:libcairo\nleak:libharfbuzz\n";
}

namespace fuzz {

namespace {

// What the code draws at random (the shared source, made again at every reset, and the ids)
// comes from FUZZ_SEED (1 when unset), so a run given the same inputs takes the same paths: the
// gate's coverage, and what it finds, repeat. Before the first input.
[[maybe_unused]] const bool seeded = [] {
    const char* given = std::getenv("FUZZ_SEED");
    char* end = nullptr;
    const unsigned long long parsed = given ? std::strtoull(given, &end, 10) : 1;
    const std::uint64_t seed = given && *given && end && *end == '\0' ? parsed : 1;
    platform::Random::setDefaultSeed(seed);
    platform::Random::resetShared();
    platform::Uuid::setSeed(seed);
    return true;
}();

const platform::testing::ScratchFolder& scratch() {
    // In memory where the machine has a memory file system: every save is synced to disk, which
    // would hold a run to a few dozen inputs a second.
    static const bool inMemory = [] {
        std::error_code ignored;
        if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", ignored))
            ::setenv("TMPDIR", "/dev/shm", 1);
        return true;
    }();
    (void)inMemory;
    static const platform::testing::ScratchFolder folder;
    return folder;
}

} // namespace

const std::string& home() {
    static const std::string path = [] {
        const auto made = scratch().path() / "around" / "home";
        std::filesystem::create_directories(made);
        platform::Log::setWritesToStandardError(false);
        platform::Sandbox::setHome(made.string());
        return made.string();
    }();
    return path;
}

void expectNothingOutsideHome() {
    const auto around = scratch().path() / "around";
    for (const auto& [folder, only] : {std::pair{scratch().path(), std::string("around")}, std::pair{around, std::string("home")}})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename() != only)
                std::abort();
}

void clearHome() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(home(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    platform::UserDefaults::resetStandard();
}

bool writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

} // namespace fuzz

namespace fuzz {

namespace {

// The CPU time (clock ticks) a process has used, while it sleeps; nothing while it runs or waits to.
std::optional<long long> cpuTicksWhileAsleep(pid_t pid) {
    const auto stat = platform::testing::processStat(pid);
    if (!stat || (stat->state != 'S' && stat->state != 'D'))
        return std::nullopt;
    return stat->userTicks + stat->systemTicks;
}

} // namespace

bool survivesInChild(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const struct rlimit cpu {10, 11};
        ::setrlimit(RLIMIT_CPU, &cpu);
        work();
        // No atexit handler, no sanitizer's end-of-run report: the parent goes on.
        ::syscall(SYS_exit_group, 0);
    }
    // A child stuck on a lock another thread held at the fork (asleep, its CPU time standing
    // still for seconds) is ended, and its input skipped; one that works runs to its end or its CPU
    // limit, however slowly a busy machine lets it.
    auto lastWork = std::chrono::steady_clock::now();
    std::optional<long long> lastTicks;
    int status = 0;
    for (int polls = 0;; ++polls) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (done == 0 && polls % 100 == 0) {
            const auto ticks = cpuTicksWhileAsleep(child);
            if (!ticks || ticks != lastTicks)
                lastWork = now;
            lastTicks = ticks;
        }
        if (done < 0 || now - lastWork > std::chrono::seconds(10)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace fuzz
