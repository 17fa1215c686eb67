#include "platform/core/MappedFiles.h"

#include "platform/core/Log.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <vector>

// Older C libraries lack the name; the kernel's number is fixed.
#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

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

// Whether the kernel knows MADV_PAGEOUT (5.4 on), asked once on a page of our own: an unknown
// advice fails with EINVAL.
bool pageOutSupported() {
    static const bool supported = [] {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        void* probe = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (probe == MAP_FAILED)
            return false;
        const bool known = ::madvise(probe, page, MADV_PAGEOUT) == 0;
        ::munmap(probe, page);
        if (!known)
            Log::info("the kernel cannot page out: pages of mapped files that are not held stay resident");
        return known;
    }();
    return supported;
}

// The loaded libraries among a set of files, each opened once more for as long as this lives, so
// that no unload elsewhere can unmap them meanwhile; and their read-only segments.
class HeldLibraries {
public:
    explicit HeldLibraries(const std::set<std::string>& paths) {
        std::vector<Loaded> loaded;
        ::dl_iterate_phdr(&list, &loaded);
        for (const auto& object : loaded) {
            char real[PATH_MAX];
            if (!::realpath(object.name.c_str(), real) || !paths.count(real))
                continue;
            // Only one loaded now: a library unloaded since the iteration is not opened again.
            void* handle = ::dlopen(object.name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
            if (!handle)
                continue;
            link_map* map = nullptr;
            if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || map->l_addr != object.base) {
                ::dlclose(handle);
                continue;
            }
            handles_.push_back(handle);
            segments_.insert(segments_.end(), object.segments.begin(), object.segments.end());
        }
    }
    ~HeldLibraries() {
        for (void* handle : handles_)
            ::dlclose(handle);
    }
    HeldLibraries(const HeldLibraries&) = delete;
    HeldLibraries& operator=(const HeldLibraries&) = delete;

    bool holds(const MappedFiles::Range& range) const {
        return std::any_of(segments_.begin(), segments_.end(), [&](const MappedFiles::Range& segment) {
            return range.start >= segment.start && range.end <= segment.end;
        });
    }

private:
    struct Loaded {
        std::string name;
        std::uintptr_t base = 0;
        std::vector<MappedFiles::Range> segments;
    };

    // Called under the loader's lock, which keeps each object mapped while it is read.
    static int list(dl_phdr_info* info, std::size_t, void* data) {
        // The program itself has no name, the kernel's vdso no path.
        if (!info->dlpi_name || info->dlpi_name[0] != '/')
            return 0;
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        Loaded object{info->dlpi_name, info->dlpi_addr, {}};
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            const auto& header = info->dlpi_phdr[i];
            if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0)
                continue;
            const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
            object.segments.push_back(
                {start & ~(page - 1), (start + header.p_memsz + page - 1) & ~(page - 1)});
        }
        static_cast<std::vector<Loaded>*>(data)->push_back(std::move(object));
        return 0;
    }

    std::vector<void*> handles_;
    std::vector<MappedFiles::Range> segments_;
};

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

std::vector<MappedFiles::Range> MappedFiles::cleanRanges() const {
    std::vector<Range> ranges;
    if (paths_.empty())
        return ranges;
    std::ifstream smaps("/proc/self/smaps");
    Mapping mapping;
    bool candidate = false;
    bool clean = true;
    auto finish = [&] {
        if (candidate && clean)
            ranges.push_back({mapping.start, mapping.end});
        candidate = false;
    };
    for (std::string line; std::getline(smaps, line);) {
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
    return ranges;
}

std::size_t MappedFiles::dropCleanPages(const std::function<void()>& listed) const {
    if (paths_.empty())
        return 0;
    // Held before the listing, so a range found in one of them is still its mapping when advised.
    const HeldLibraries held(paths_);
    const auto ranges = cleanRanges();
    if (listed)
        listed();
    std::size_t advised = 0;
    for (const auto& range : ranges) {
        void* start = reinterpret_cast<void*>(range.start);
        const std::size_t length = range.end - range.start;
        const int advice = held.holds(range) ? MADV_DONTNEED : MADV_PAGEOUT;
        if (advice == MADV_PAGEOUT && !pageOutSupported())
            continue;
        if (::madvise(start, length, advice) == 0)
            advised += length;
    }
    return advised;
}

} // namespace platform
