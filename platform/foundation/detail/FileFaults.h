#pragma once

// The fault hook of FileSystem, for the library's other writers (streamed files), so that tests
// can make their writes fail the same way.

#include "platform/core/Error.h"

#include <cstdint>
#include <string>

namespace platform::detail {

// Whether the installed faults fail a write of `bytes` in all to path. A `counted` write advances
// the k-th-write counter; `what` starts the error's description ("cannot write").
bool injectedWriteFault(const std::string& path, std::uint64_t bytes, bool counted, Error* error,
                        const char* what);

// For streamed files: one counted write that grows the file by `growth` bytes. The free-space
// override is a budget: the growth is taken from it, and a growth beyond it fails (a full disk).
bool injectedStreamFault(const std::string& path, std::uint64_t growth, Error* error, const char* what);

} // namespace platform::detail
