#pragma once

// MappedFiles: a set of files mapped into this process (from /proc/self/maps), to hand back the
// resident pages of those a library brought in and cannot take away. The GL driver's compiler is
// a library the loader never unloads: after the driver's last user is gone its code stays mapped,
// and what ran of it stays resident. Pages that are plain copies of the file (no private writes)
// lose nothing when dropped: the page cache keeps them, and a later use maps them in again.
//
// Any thread; reads /proc each time, so not for every frame.
//
//   const auto before = MappedFiles::current();
//   loadDriver();
//   const auto driver = MappedFiles::current().since(before);
//   ...
//   unloadDriver();
//   driver.dropCleanPages();

#include <cstddef>
#include <set>
#include <string>

namespace platform {

class MappedFiles {
public:
    // Every file mapped now (by path); empty where /proc cannot be read.
    static MappedFiles current();
    // Those mapped now and not in `earlier`.
    MappedFiles since(const MappedFiles& earlier) const;

    bool contains(const std::string& path) const { return paths_.count(path) != 0; }
    bool empty() const { return paths_.empty(); }
    std::size_t size() const { return paths_.size(); }

    // Unmaps the resident pages of these files' private read-only mappings that hold no page of
    // their own (none written, none anonymous); the mappings stay. Answers the bytes of the
    // mappings dropped.
    std::size_t dropCleanPages() const;

private:
    std::set<std::string> paths_;
};

} // namespace platform
