/*
 * Reads memory figures from /proc/self/status and measures growth against a process-wide baseline
 * that reset() stores.
 */
#include "platform/testing/PeakMemory.h"

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace platform::testing {

namespace {

// A "Vm...:" line of /proc/self/status in bytes.
std::optional<std::uint64_t> statusBytes(std::string_view key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with(key))
            continue;
        std::istringstream fields(line.substr(key.size()));
        std::uint64_t kilobytes = 0;
        // The figure is in kB: a line with 2048 gives 2048 * 1024 = 2097152 bytes.
        if (fields >> kilobytes)
            return kilobytes * 1024;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> residentAtReset;

} // namespace

bool PeakMemory::reset() {
    // "5" resets the peak resident set size to the current one.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Flushed now, so the kernel acts before the baseline is read and a refused write shows in the
    // returned stream state.
    clear.flush();
    residentAtReset = statusBytes("VmRSS:");
    return static_cast<bool>(clear);
}

std::optional<std::uint64_t> PeakMemory::residentPeakBytes() {
    return statusBytes("VmHWM:");
}

std::optional<std::uint64_t> PeakMemory::growthBytes() {
    const auto peak = residentPeakBytes();
    if (!peak || !residentAtReset)
        return std::nullopt;
    // The values are unsigned: a peak below the baseline would wrap to a huge number, so it counts
    // as 0.
    return *peak > *residentAtReset ? *peak - *residentAtReset : 0;
}

} // namespace platform::testing
