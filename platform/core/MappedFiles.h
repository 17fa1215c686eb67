#pragma once

// MappedFiles: a set of files mapped into this process (from /proc/self/maps), to hand back the
// resident pages of those a library brought in and cannot take away. The GL driver's compiler is
// a library the loader never unloads: after the driver's last user is gone its code stays mapped,
// and what ran of it stays resident. Pages that are plain copies of the file (no private writes)
// lose nothing when handed back: a later use reads them in again.
//
// The ranges are read from /proc and advised afterwards, and in between another thread may unmap
// one and reuse its addresses for memory of its own, which a plain drop (MADV_DONTNEED) would
// zero. So a range is only dropped while it is held: it lies in a loaded library's read-only
// segment, and the library is opened again for the whole call, so no unload can take it away.
// Every other range is paged out (MADV_PAGEOUT), which keeps whatever memory it meets; the kernel
// pages out a file's pages only for a process that may write the file, and keeps every page on a
// kernel without the advice (before 5.4).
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
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace platform {

class MappedFiles {
public:
    // Addresses [start, end) of this process.
    struct Range {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
    };

    // Every file mapped now (by path); empty where /proc cannot be read.
    static MappedFiles current();
    // Those mapped now and not in `earlier`.
    MappedFiles since(const MappedFiles& earlier) const;

    bool contains(const std::string& path) const { return paths_.count(path) != 0; }
    bool empty() const { return paths_.empty(); }
    std::size_t size() const { return paths_.size(); }

    // These files' private read-only mappings that hold no page of their own (none written, none
    // anonymous), as /proc lists them now.
    std::vector<Range> cleanRanges() const;
    // Hands back the resident pages of cleanRanges(); the mappings stay, and memory mapped over a
    // range meanwhile keeps its contents. `listed` runs between the listing and the advice (tests
    // stand in there for another thread). Answers the bytes of the ranges advised.
    std::size_t dropCleanPages(const std::function<void()>& listed = {}) const;

private:
    std::set<std::string> paths_;
};

} // namespace platform
