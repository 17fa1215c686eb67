#pragma once

// ZeroPagesAllocator<T>: an allocator for a large buffer that must read as zeros but is mostly never
// written (room for the longest recording, say). Its memory comes from calloc, whose fresh pages the
// kernel hands over already zeroed and which are not touched until used, and resize() leaves the
// new elements as calloc made them instead of writing zeros over them. Grow the buffer once, with
// resize(n): assign(n, 0) writes every element, and a shrink followed by a regrowth within the
// capacity keeps the old values. Trivial types only; stateless, so any two compare equal.
//
//   std::vector<std::int16_t, ZeroPagesAllocator<std::int16_t>> samples;
//   samples.resize(60 * 44100); // no page touched yet

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class T> class ZeroPagesAllocator {
    static_assert(std::is_trivial_v<T>, "only trivial elements are left as calloc made them");

public:
    using value_type = T;

    ZeroPagesAllocator() = default;
    template <class U> ZeroPagesAllocator(const ZeroPagesAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (void* memory = std::calloc(n, sizeof(T)))
            return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }

    // Value-initialisation (what resize asks for) keeps calloc's zeros.
    template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const ZeroPagesAllocator&, const ZeroPagesAllocator&) { return true; }
};

} // namespace platform
