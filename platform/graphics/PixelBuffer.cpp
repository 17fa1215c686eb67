/*
 * Hands out pixel memory and keeps freed buffers of middling size for reuse. A request is rounded
 * up to a size class, served from the pool's list for that class if possible and from the heap
 * otherwise; releasing a buffer gives it back under the same capacity. The pool is shared by all
 * threads behind one mutex and drops its oldest buffers when the idle bytes pass the limit.
 */
#include "platform/graphics/PixelBuffer.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

bool pooled(std::size_t bytes) {
    return bytes >= PixelBuffer::kPooledMinimumBytes && bytes <= PixelBuffer::kPoolCapacityBytes;
}

// Pooled buffers come in size classes an eighth of a power of two apart, so that pictures of
// nearly the same size (the jigsaw's pieces, with and without tabs) share buffers.
std::size_t capacityFor(std::size_t words) {
    if (!pooled(words * sizeof(std::uint32_t)))
        return words;
    std::size_t power = 1;
    while (power <= words / 2)
        power *= 2;
    // For 600000 words, power is 524288 and step 65536, so the capacity becomes 10 steps, 655360
    // words.
    const std::size_t step = power / 8;
    return (words + step - 1) / step * step;
}

// The free buffers by capacity, each list oldest first.
class Pool {
public:
    // The most recently freed buffer of the capacity, or nullptr.
    std::uint32_t* take(std::size_t capacity) {
        std::lock_guard lock(mutex_);
        const auto it = free_.find(capacity);
        if (it == free_.end() || it->second.empty())
            return nullptr;
        std::uint32_t* found = it->second.back().words;
        it->second.pop_back();
        bytes_ -= capacity * sizeof(std::uint32_t);
        return found;
    }

    void give(std::uint32_t* words, std::size_t capacity) {
        const std::size_t bytes = capacity * sizeof(std::uint32_t);
        // Tested on the rounded capacity, so a buffer whose rounding took it past the pool's limit
        // is freed here instead of kept.
        if (!pooled(bytes)) {
            std::free(words);
            return;
        }
        // Evicted buffers are collected under the lock and freed after it, so other threads don't
        // wait on the heap.
        std::vector<std::uint32_t*> dropped;
        {
            std::lock_guard lock(mutex_);
            free_[capacity].push_back({words, ++freed_});
            bytes_ += bytes;
            // One buffer never exceeds the limit by itself, so the loop ends before it reaches the
            // one just added, which is the newest.
            while (bytes_ > PixelBuffer::kPoolCapacityBytes)
                dropped.push_back(dropOldest());
        }
        for (std::uint32_t* buffer : dropped)
            std::free(buffer);
    }

    std::size_t bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

    void drain() {
        // Swapping the lists out empties the pool in one step under the lock. Buffers still in use
        // are not in them and come back later as usual.
        std::map<std::size_t, std::deque<Entry>> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(free_);
            bytes_ = 0;
        }
        for (const auto& [capacity, entries] : dropped)
            for (const Entry& entry : entries)
                std::free(entry.words);
    }

private:
    struct Entry {
        std::uint32_t* words;
        std::uint64_t freedAt;
    };

    // The caller must hold the mutex, and at least one buffer must be idle, or oldest would stay
    // at end(). Each list is in order of freeing, so comparing the fronts finds the oldest
    // overall.
    std::uint32_t* dropOldest() {
        auto oldest = free_.end();
        for (auto it = free_.begin(); it != free_.end(); ++it)
            if (!it->second.empty() &&
                (oldest == free_.end() || it->second.front().freedAt < oldest->second.front().freedAt))
                oldest = it;
        std::uint32_t* words = oldest->second.front().words;
        oldest->second.pop_front();
        bytes_ -= oldest->first * sizeof(std::uint32_t);
        return words;
    }

    std::mutex mutex_; // guards everything below
    // Lists emptied by take or dropOldest stay in the map, which is why both check for empty ones.
    std::map<std::size_t, std::deque<Entry>> free_;
    // Idle bytes only, counted by capacity rather than by the words asked for.
    std::size_t bytes_ = 0;
    // A running number stamped on each entry, which gives an order of age across the different
    // capacities.
    std::uint64_t freed_ = 0;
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
    // Without this check a self-move would give the words to the pool and lose them.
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
    // The second test keeps the byte counts computed from words from wrapping around. An empty
    // buffer stands for failure as well as for zero words.
    if (words == 0 || words > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t))
        return {};
    const std::size_t capacity = capacityFor(words);
    if (std::uint32_t* kept = pool().take(capacity)) {
        // A reused buffer holds old pixels. Only the requested words are cleared; the spare ones
        // up to the capacity are left as they were.
        if (zero)
            std::memset(kept, 0, words * sizeof(std::uint32_t));
        return PixelBuffer(kept, words, capacity);
    }
    void* fresh =
        zero ? std::calloc(capacity, sizeof(std::uint32_t)) : std::malloc(capacity * sizeof(std::uint32_t));
    if (!fresh)
        return {};
    return PixelBuffer(static_cast<std::uint32_t*>(fresh), words, capacity);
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
