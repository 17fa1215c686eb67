#pragma once

// SpscRing: a lock-free ring of samples between exactly one writer thread and one reader thread
// (a device callback on one side, a queue thread on the other). Storage is made at construction;
// reads and writes never allocate or block. Private to the audio library.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::detail {

template <class T> class SpscRing {
public:
    explicit SpscRing(std::size_t capacity) : capacity_(capacity), data_(new T[capacity]()) {}

    std::size_t capacity() const { return capacity_; }
    // Samples written and read since construction.
    std::uint64_t totalWritten() const { return written_.load(std::memory_order_acquire); }
    std::uint64_t totalRead() const { return read_.load(std::memory_order_acquire); }
    std::size_t readable() const { return std::size_t(totalWritten() - totalRead()); }
    std::size_t writable() const { return capacity_ - readable(); }

    // Writer side: copies up to n samples (as many as fit); answers the count written.
    std::size_t write(const T* in, std::size_t n) {
        const std::uint64_t w = written_.load(std::memory_order_relaxed);
        n = std::min(n, capacity_ - std::size_t(w - read_.load(std::memory_order_acquire)));
        copyIn(w, in, n, false);
        written_.store(w + n, std::memory_order_release);
        return n;
    }
    // Writer side: up to n zero samples.
    std::size_t writeZeros(std::size_t n) {
        const std::uint64_t w = written_.load(std::memory_order_relaxed);
        n = std::min(n, capacity_ - std::size_t(w - read_.load(std::memory_order_acquire)));
        copyIn(w, nullptr, n, true);
        written_.store(w + n, std::memory_order_release);
        return n;
    }

    // Reader side: copies up to n samples out (out may be null to discard them); answers the count.
    std::size_t read(T* out, std::size_t n) {
        const std::uint64_t r = read_.load(std::memory_order_relaxed);
        n = std::min(n, std::size_t(written_.load(std::memory_order_acquire) - r));
        if (out) {
            const std::size_t at = std::size_t(r % capacity_);
            const std::size_t first = std::min(n, capacity_ - at);
            std::copy_n(data_.get() + at, first, out);
            std::copy_n(data_.get(), n - first, out + first);
        }
        read_.store(r + n, std::memory_order_release);
        return n;
    }

private:
    void copyIn(std::uint64_t w, const T* in, std::size_t n, bool zeros) {
        const std::size_t at = std::size_t(w % capacity_);
        const std::size_t first = std::min(n, capacity_ - at);
        if (zeros) {
            std::fill_n(data_.get() + at, first, T{});
            std::fill_n(data_.get(), n - first, T{});
        } else {
            std::copy_n(in, first, data_.get() + at);
            std::copy_n(in + first, n - first, data_.get());
        }
    }

    const std::size_t capacity_;
    std::unique_ptr<T[]> data_;
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> read_{0};
};

} // namespace platform::detail
