#pragma once

// PixelBuffer: storage for 32-bit pixel words, taken from a process-wide pool of recently freed
// buffers and given back to it on destruction.
//
// Touching fresh pages costs more than drawing into them on these machines (a 2048 x 1536 canvas
// is 3,000 pages, each a fault the first time), so canvases, decoded pictures and resized images
// take their words from here: a frame of a size drawn before gets the warm pages of the last one.
//
//   auto words = PixelBuffer::zeroed(std::size_t(width) * height);
//   draw(words.data());
//   auto image = Image::create(width, height, std::move(words)); // no copy
//
// Buffers under 16 KB are plain allocations; pooled ones are rounded up to sizes an eighth of a
// power of two apart, so that nearly equal pictures (jigsaw pieces with and without tabs) share
// them. (The allocator's own heap does not stay warm: it hands large blocks back to the system and
// trims its top.) The pool holds at most 64 MB of free buffers, dropping the longest unused first;
// a buffer larger than that is never kept. A buffer is used by one thread at a time and may be destroyed on any
// thread; the pool is thread-safe.

#include <cstddef>
#include <cstdint>

namespace platform {

class PixelBuffer {
public:
    static constexpr std::size_t kPooledMinimumBytes = 16 * 1024;
    static constexpr std::size_t kPoolCapacityBytes = 64 * 1024 * 1024;

    // An empty buffer (no words).
    PixelBuffer() = default;
    ~PixelBuffer();
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    // Room for `words` words with unspecified contents; empty when the memory cannot be had.
    static PixelBuffer uninitialized(std::size_t words);
    // Room for `words` zero words. A buffer from the system is zero already and left untouched,
    // so a huge canvas costs nothing until drawn into.
    static PixelBuffer zeroed(std::size_t words);

    std::uint32_t* data() { return words_; }
    const std::uint32_t* data() const { return words_; }
    // The words asked for (the storage may hold more).
    std::size_t size() const { return size_; }
    bool empty() const { return words_ == nullptr; }

    // What the pool holds now, and a way to let it all go (tests and memory warnings).
    static std::size_t pooledBytes();
    static void drainPool();

private:
    PixelBuffer(std::uint32_t* words, std::size_t size, std::size_t capacity)
        : words_(words), size_(size), capacity_(capacity) {}
    static PixelBuffer obtain(std::size_t words, bool zero);
    void release();

    std::uint32_t* words_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0; // words
};

} // namespace platform
