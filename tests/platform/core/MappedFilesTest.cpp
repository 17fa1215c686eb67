#include "platform/core/MappedFiles.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr std::size_t kBytes = 256 * 1024;

// Resident kilobytes of the mapping that starts at `address`, from /proc/self/smaps.
long residentKilobytes(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0;
        char dash = 0;
        std::istringstream in(line);
        if (in >> std::hex >> from >> dash && dash == '-') {
            inside = from == start;
            continue;
        }
        if (inside && line.rfind("Rss:", 0) == 0)
            return std::stol(line.substr(4));
    }
    return -1;
}

// A file of kBytes whose byte i is i % 251.
std::string makeFile() {
    char path[] = "/tmp/mapped_files_test.XXXXXX";
    const int fd = ::mkstemp(path);
    std::vector<unsigned char> bytes(kBytes);
    for (std::size_t i = 0; i < kBytes; ++i)
        bytes[i] = static_cast<unsigned char>(i % 251);
    EXPECT_EQ(::write(fd, bytes.data(), kBytes), static_cast<ssize_t>(kBytes));
    // Written back, as an installed library's pages are: pages still to be written count as dirty.
    ::fsync(fd);
    ::close(fd);
    return path;
}

enum class Pages { readOnly, writtenThenReadOnly, executable };

void* mapFile(const std::string& path, Pages pages) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const int protection = pages == Pages::writtenThenReadOnly ? PROT_READ | PROT_WRITE
                           : pages == Pages::executable         ? PROT_READ | PROT_EXEC
                                                                : PROT_READ;
    void* address = ::mmap(nullptr, kBytes, protection, MAP_PRIVATE, fd, 0);
    ::close(fd);
    auto* bytes = static_cast<volatile unsigned char*>(address);
    if (pages == Pages::writtenThenReadOnly) {
        // Like relocated data made read-only after loading: the only copy of what was written.
        bytes[0] = 7;
        ::mprotect(address, kBytes, PROT_READ);
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i < kBytes; i += 4096)
        sum += bytes[i];
    (void)sum;
    return address;
}

} // namespace

TEST(MappedFilesTest, DropsOnlyUnwrittenPagesOfFilesMappedSinceTheSnapshot) {
    struct Case {
        const char* name;
        Pages pages;
        bool mappedBeforeSnapshot;
        bool dropped;
    };
    const Case cases[] = {
        {"read-only, mapped since", Pages::readOnly, false, true},
        {"code, mapped since", Pages::executable, false, true},
        {"written, then read-only", Pages::writtenThenReadOnly, false, false},
        {"mapped before the snapshot", Pages::readOnly, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = makeFile();
        void* early = c.mappedBeforeSnapshot ? mapFile(path, c.pages) : nullptr;
        const auto before = MappedFiles::current();
        void* address = early ? early : mapFile(path, c.pages);
        ASSERT_NE(address, MAP_FAILED);
        const auto since = MappedFiles::current().since(before);
        EXPECT_EQ(since.contains(path), !c.mappedBeforeSnapshot);
        ASSERT_GT(residentKilobytes(address), 0);

        since.dropCleanPages();
        if (c.dropped)
            EXPECT_EQ(residentKilobytes(address), 0);
        else
            EXPECT_GT(residentKilobytes(address), 0);
        // Whatever was dropped reads back as it was.
        const auto* bytes = static_cast<const unsigned char*>(address);
        EXPECT_EQ(bytes[0], c.pages == Pages::writtenThenReadOnly ? 7 : 0);
        EXPECT_EQ(bytes[kBytes - 1], (kBytes - 1) % 251);
        ::munmap(address, kBytes);
        ::unlink(path.c_str());
    }
}

// Another thread may unmap a listed range and map memory of its own there before the pages are
// handed back: that memory keeps what was written into it.
TEST(MappedFilesTest, AnonymousMemoryMappedOverAListedRangeKeepsItsContents) {
    const std::string path = makeFile();
    const auto before = MappedFiles::current();
    void* address = mapFile(path, Pages::readOnly);
    ASSERT_NE(address, MAP_FAILED);
    const auto since = MappedFiles::current().since(before);
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    const auto listedHere = [&](const std::vector<MappedFiles::Range>& ranges) {
        return std::any_of(ranges.begin(), ranges.end(), [&](const MappedFiles::Range& r) {
            return r.start == start && r.end == start + kBytes;
        });
    };
    ASSERT_TRUE(listedHere(since.cleanRanges()));

    const auto pattern = [](std::size_t i) { return static_cast<unsigned char>(0xA5 ^ (i % 253)); };
    unsigned char* bytes = nullptr;
    since.dropCleanPages([&] {
        // The listed range now holds a heap block, written after the listing.
        void* reused =
            ::mmap(address, kBytes, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_EQ(reused, address);
        bytes = static_cast<unsigned char*>(reused);
        for (std::size_t i = 0; i < kBytes; ++i)
            bytes[i] = pattern(i);
    });
    ASSERT_NE(bytes, nullptr);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < kBytes; ++i)
        changed += bytes[i] != pattern(i);
    EXPECT_EQ(changed, 0u) << "bytes of live memory lost";
    ::munmap(address, kBytes);
    ::unlink(path.c_str());
}

// A library the process may not write (a system library, for a user other than root) still gives
// its pages back, which the kernel pages out only for the file's owner. Run in a child that is
// not root, where the test runs as root.
TEST(MappedFilesTest, ALibraryOwnedByAnotherUserGivesItsPagesBack) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const auto before = MappedFiles::current();
        // Mapped by nothing else in this process; root's on every system.
        void* library = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            ::_exit(4);
        const auto since = MappedFiles::current().since(before);
        long resident = 0;
        for (const auto& range : since.cleanRanges()) {
            volatile unsigned sum = 0;
            for (auto at = range.start; at < range.end; at += 4096)
                sum = sum + *reinterpret_cast<const volatile unsigned char*>(at);
            resident += residentKilobytes(reinterpret_cast<void*>(range.start));
        }
        if (resident <= 0)
            ::_exit(5);
        since.dropCleanPages();
        long left = 0;
        for (const auto& range : since.cleanRanges())
            left += residentKilobytes(reinterpret_cast<void*>(range.start));
        std::fprintf(stderr, "libz: %ld kB resident, %ld kB after the drop\n", resident, left);
        ::_exit(left == 0 ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "3: cannot leave root, 4: no libz, 5: nothing resident, 6: pages kept";
}
