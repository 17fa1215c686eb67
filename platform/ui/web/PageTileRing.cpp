#include "platform/ui/web/PageTileRing.h"

#include "platform/core/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The first page holds the position up to which the program has taken the tiles; the ring
// follows it.
constexpr std::size_t kHeaderBytes = 4096;
constexpr std::size_t kFileBytes = kHeaderBytes + PageTileRing::kBytes;

std::atomic_ref<std::uint64_t> taken(unsigned char* base) {
    return std::atomic_ref<std::uint64_t>(*reinterpret_cast<std::uint64_t*>(base));
}

} // namespace

int PageTileRing::createFile() {
    const int fd = ::memfd_create("tuftin-page-tiles", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        Log::warning(std::string("cannot make the page tiles' shared memory: ") + std::strerror(errno));
        return -1;
    }
    // Sealed at its size: memory the helper could shrink would end the program's next read of it.
    if (::ftruncate(fd, kFileBytes) != 0 ||
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        Log::warning(std::string("cannot make the page tiles' shared memory: ") + std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

std::unique_ptr<PageTileRing> PageTileRing::map(int fd) {
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || status.st_size != static_cast<off_t>(kFileBytes))
        return nullptr;
    void* base = ::mmap(nullptr, kFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED)
        return nullptr;
    return std::unique_ptr<PageTileRing>(new PageTileRing(static_cast<unsigned char*>(base), kFileBytes));
}

PageTileRing::PageTileRing(unsigned char* base, std::size_t mapped) : base_(base), mapped_(mapped) {}

PageTileRing::~PageTileRing() {
    ::munmap(base_, mapped_);
}

std::optional<PageTileRing::Slot> PageTileRing::put(const void* data, std::size_t size) {
    if (size == 0 || size > kBytes)
        return std::nullopt;
    // A tile is never split: one that would run past the ring's end starts at its beginning.
    std::uint64_t start = written_;
    if (start % kBytes + size > kBytes)
        start += kBytes - start % kBytes;
    const std::uint64_t end = start + size;
    const std::uint64_t free = taken(base_).load(std::memory_order_acquire);
    if (free > written_ || end - free > kBytes)
        return std::nullopt;
    const std::uint64_t offset = start % kBytes;
    std::memcpy(base_ + kHeaderBytes + offset, data, size);
    written_ = end;
    return Slot{offset, end};
}

std::shared_ptr<const PageTile> PageTileRing::tileOf(std::string_view payload) {
    const auto shared = decodePage<PageSharedTile>(payload);
    if (!shared || shared->offset > kBytes || shared->header.pixelBytes() > kBytes - shared->offset)
        return nullptr;
    auto tile = PageTile::copied(shared->header, base_ + kHeaderBytes + shared->offset);
    // The helper may write there again. Its word on where its position is only decides its own
    // room.
    taken(base_).store(shared->end, std::memory_order_release);
    return tile;
}

} // namespace platform
