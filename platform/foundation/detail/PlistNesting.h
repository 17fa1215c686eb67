#pragma once

// PlistNesting: how deep a property list nests, and how many objects a binary one stands for,
// found without recursion before libplist sees it. libplist reads a binary list and frees any
// list one stack frame per level, and checks a binary list's path for cycles level by level, so
// a 2 MiB list nested 100,000 deep would take the stack (and quadratic time) before any check of
// ours ran; and it copies an object out at every reference to it, so a kilobyte of arrays
// sharing their members stands for billions of objects.
//
// A binary list is walked through its offset table (each object once, whatever shares it); an
// XML one has its <array> and <dict> tags counted. Anything a binary walk cannot read (a
// reference out of range, a cycle, a count past the end) is refused here too: libplist would
// refuse it or read it differently, and no list the app writes looks like that.
//
// Any thread; holds nothing.

#include <cstddef>
#include <cstdint>

namespace platform::detail {

class PlistNesting {
public:
    // True when the bytes nest no more than maxDepth levels (the top object at level 1) and, for
    // a binary list, stand for no more than maxObjects objects with every reference sound. Bytes
    // in neither format pass (libplist refuses them itself).
    static bool withinBounds(const std::uint8_t* bytes, std::size_t length, int maxDepth, std::uint64_t maxObjects);

private:
    static bool binaryWithinBounds(const std::uint8_t* bytes, std::size_t length, int maxDepth,
                                   std::uint64_t maxObjects);
    static bool xmlWithinDepth(const std::uint8_t* bytes, std::size_t length, int maxDepth);
};

} // namespace platform::detail
