#include "platform/core/MappedFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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
