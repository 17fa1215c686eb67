#include "platform/graphics/PixelBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <list>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// The free buffers, longest unused first.
class Pool {
public:
    // A kept buffer that fits `words` without wasting more than a quarter of it, or nullptr.
    std::uint32_t* take(std::size_t words, std::size_t& capacity) {
        std::lock_guard lock(mutex_);
        auto best = free_.end();
        for (auto it = free_.begin(); it != free_.end(); ++it) {
            if (it->capacity >= words && it->capacity - words <= it->capacity / 4 &&
                (best == free_.end() || it->capacity < best->capacity))
                best = it;
        }
        if (best == free_.end())
            return nullptr;
        std::uint32_t* found = best->words;
        capacity = best->capacity;
        bytes_ -= best->capacity * sizeof(std::uint32_t);
        free_.erase(best);
        return found;
    }

    void give(std::uint32_t* words, std::size_t capacity) {
        const std::size_t bytes = capacity * sizeof(std::uint32_t);
        if (bytes < PixelBuffer::kPooledMinimumBytes || bytes > PixelBuffer::kPoolCapacityBytes) {
            std::free(words);
            return;
        }
        std::list<Entry> dropped;
        {
            std::lock_guard lock(mutex_);
            free_.push_back({words, capacity});
            bytes_ += bytes;
            while (bytes_ > PixelBuffer::kPoolCapacityBytes) {
                bytes_ -= free_.front().capacity * sizeof(std::uint32_t);
                dropped.splice(dropped.end(), free_, free_.begin());
            }
        }
        for (const Entry& entry : dropped)
            std::free(entry.words);
    }

    std::size_t bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

    void drain() {
        std::list<Entry> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(free_);
            bytes_ = 0;
        }
        for (const Entry& entry : dropped)
            std::free(entry.words);
    }

private:
    struct Entry {
        std::uint32_t* words;
        std::size_t capacity;
    };
    std::mutex mutex_; // guards free_ and bytes_
    std::list<Entry> free_;
    std::size_t bytes_ = 0;
};

// Never destroyed: images released by other static objects at exit still give their words back.
Pool& pool() {
    static Pool* shared = new Pool;
    return *shared;
}

} // namespace

PixelBuffer::~PixelBuffer() {
    release();
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : words_(std::exchange(other.words_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        release();
        words_ = std::exchange(other.words_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void PixelBuffer::release() {
    if (words_)
        pool().give(words_, capacity_);
    words_ = nullptr;
    size_ = capacity_ = 0;
}

PixelBuffer PixelBuffer::obtain(std::size_t words, bool zero) {
    if (words == 0 || words > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t))
        return {};
    std::size_t capacity = 0;
    if (std::uint32_t* kept = pool().take(words, capacity)) {
        if (zero)
            std::memset(kept, 0, words * sizeof(std::uint32_t));
        return PixelBuffer(kept, words, capacity);
    }
    void* fresh =
        zero ? std::calloc(words, sizeof(std::uint32_t)) : std::malloc(words * sizeof(std::uint32_t));
    if (!fresh)
        return {};
    return PixelBuffer(static_cast<std::uint32_t*>(fresh), words, words);
}

PixelBuffer PixelBuffer::uninitialized(std::size_t words) {
    return obtain(words, false);
}

PixelBuffer PixelBuffer::zeroed(std::size_t words) {
    return obtain(words, true);
}

std::size_t PixelBuffer::pooledBytes() {
    return pool().bytes();
}

void PixelBuffer::drainPool() {
    pool().drain();
}

} // namespace platform
