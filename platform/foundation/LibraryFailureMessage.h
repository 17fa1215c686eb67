#pragma once

// LibraryFailureMessage: what a user reads when a feature cannot start for want of a system
// library: which library is missing or cannot be used, and which Debian package to install, in
// the language of the main bundle's string table. The loader's own words are not in it; they go
// to the log where the library was opened. Main thread only (it reads the main bundle).

#include <string>

namespace platform {

struct LibraryFailure;

class LibraryFailureMessage {
public:
    static constexpr const char* kMissing =
        "The system library %@ is missing. Please install the package %@ and start the app again.";
    static constexpr const char* kUnusable =
        "The system library %@ cannot be used: it is damaged or made for another computer. Please install "
        "the package %@ again and start the app again.";

    static std::string text(const LibraryFailure& failure);
};

} // namespace platform
