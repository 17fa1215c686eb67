#pragma once

// PeakMemory: the most memory this process has held resident, from a moment a test chooses:
// reset() sets the kernel's high-water mark back to what is resident now, residentPeakBytes()
// reads it (VmHWM). Linux only; both are process-wide, so a test reads its own figure only when
// nothing else runs in the process meanwhile (each ctest case is a process of its own).

#include <cstdint>
#include <optional>

namespace platform::testing {

class PeakMemory {
public:
    // False where the kernel does not allow it.
    static bool reset();
    // Nothing when it cannot be read.
    static std::optional<std::uint64_t> residentPeakBytes();
};

} // namespace platform::testing
