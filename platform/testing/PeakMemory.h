#pragma once

// PeakMemory: the most memory this process has held resident, from a moment a test chooses:
// reset() sets the kernel's high-water mark back to what is resident now, residentPeakBytes()
// reads it (VmHWM), and growthBytes() how far it rose above what was resident at the reset (the
// figure to bound in a build whose sanitizer runtime makes every process larger to begin with).
// Linux only; all are process-wide, so a test reads its own figure only when nothing else runs in
// the process meanwhile (each ctest case is a process of its own).

#include <cstdint>
#include <optional>

namespace platform::testing {

class PeakMemory {
public:
    // False where the kernel does not allow it.
    static bool reset();
    // Nothing when it cannot be read.
    static std::optional<std::uint64_t> residentPeakBytes();
    // The peak less what was resident at the last reset; nothing when either cannot be read.
    static std::optional<std::uint64_t> growthBytes();
};

} // namespace platform::testing
