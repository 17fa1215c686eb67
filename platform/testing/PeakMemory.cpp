#include "platform/testing/PeakMemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace platform::testing {

bool PeakMemory::reset() {
    // "5" resets the peak resident set size to the current one.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

std::optional<std::uint64_t> PeakMemory::residentPeakBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with("VmHWM:"))
            continue;
        std::istringstream fields(line.substr(6));
        std::uint64_t kilobytes = 0;
        if (fields >> kilobytes)
            return kilobytes * 1024;
    }
    return std::nullopt;
}

} // namespace platform::testing
