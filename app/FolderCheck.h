#pragma once

// FolderCheck: whether a folder the program keeps files in, there or not yet, would take a new
// file, found without making it, so a start can look at every folder it needs before it makes
// any of them (a start refused for one leaves none of the others behind). Any thread.

#include <string>

namespace platform {
struct Error;
}

class FolderCheck {
public:
    // A folder that is there must take a new file (FileSystem::canAddFile); for one that is not,
    // the nearest folder above it that is there must. A file in the way fails with ENOTDIR;
    // error's code is the errno.
    static bool canMake(const std::string& folder, platform::Error* error = nullptr);
};
