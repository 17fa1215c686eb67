#include "platform/core/MappedFiles.h"

#include <sys/mman.h>

#include <cstdint>
#include <exception>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

namespace {

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::string permissions;
    std::string path;
};

// "7f..-7f.. r-xp 00000000 08:01 1234   /usr/lib/libx.so": a mapping's first line; the
// attribute lines of smaps ("Rss:   12 kB") have no address range.
bool parseMapping(const std::string& line, Mapping* mapping) {
    std::istringstream in(line);
    std::string range, offset, device, inode;
    if (!(in >> range >> mapping->permissions >> offset >> device >> inode))
        return false;
    const auto dash = range.find('-');
    if (dash == std::string::npos || mapping->permissions.size() != 4)
        return false;
    try {
        mapping->start = std::stoull(range.substr(0, dash), nullptr, 16);
        mapping->end = std::stoull(range.substr(dash + 1), nullptr, 16);
    } catch (const std::exception&) {
        return false;
    }
    mapping->path.clear();
    std::getline(in >> std::ws, mapping->path);
    return true;
}

} // namespace

MappedFiles MappedFiles::current() {
    MappedFiles files;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    Mapping mapping;
    while (std::getline(maps, line))
        if (parseMapping(line, &mapping) && mapping.path.starts_with("/"))
            files.paths_.insert(mapping.path);
    return files;
}

MappedFiles MappedFiles::since(const MappedFiles& earlier) const {
    MappedFiles later;
    for (const auto& path : paths_)
        if (!earlier.contains(path))
            later.paths_.insert(path);
    return later;
}

std::size_t MappedFiles::dropCleanPages() const {
    if (paths_.empty())
        return 0;
    // Read whole before any change, so the listing describes one moment.
    std::ifstream smaps("/proc/self/smaps");
    std::vector<std::string> lines;
    for (std::string line; std::getline(smaps, line);)
        lines.push_back(std::move(line));

    std::size_t dropped = 0;
    Mapping mapping;
    bool candidate = false;
    bool clean = true;
    auto finish = [&] {
        if (candidate && clean &&
            ::madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_DONTNEED) == 0)
            dropped += mapping.end - mapping.start;
        candidate = false;
    };
    for (const auto& line : lines) {
        Mapping next;
        if (parseMapping(line, &next)) {
            finish();
            mapping = next;
            // Private and never writable: its pages are the file's, unless written through a debugger.
            candidate = mapping.permissions[0] == 'r' && mapping.permissions[1] == '-' &&
                        mapping.permissions[3] == 'p' && contains(mapping.path);
            clean = true;
            continue;
        }
        std::istringstream in(line);
        std::string key;
        long kilobytes = 0;
        if ((in >> key >> kilobytes) && kilobytes != 0 &&
            (key == "Private_Dirty:" || key == "Anonymous:" || key == "Swap:"))
            clean = false;
    }
    finish();
    return dropped;
}

} // namespace platform
