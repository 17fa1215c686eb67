#pragma once

// PlistNesting: how deep a property list nests, and how many objects and bytes a binary one
// stands for, found without recursion before libplist sees it. libplist reads a binary list and
// frees any list one stack frame per level, and checks a binary list's path for cycles level by
// level, so a 2 MiB list nested 100,000 deep would take the stack (and quadratic time) before any
// check of ours ran; and it copies an object out at every reference to it (a string's or data's
// bytes included), so a kilobyte of arrays sharing their members stands for billions of objects,
// and a string shared by every member of an array is copied once a member.
//
// A binary list is walked through its offset table, each object and each of its references once
// whatever shares it; what an object stands for is kept and counted again, against the limits,
// at every further reference. An XML one has its <array> and <dict> tags counted. Anything a
// binary walk cannot read (a reference out of range, a cycle, a count past the end) is refused
// here too: libplist would refuse it or read it differently, and no list the app writes looks
// like that.
//
// Any thread; holds nothing.

#include <cstddef>
#include <cstdint>

namespace platform::detail {

class PlistNesting {
public:
    struct Limits {
        int maxDepth = 0;             // levels, the top object at level 1
        std::uint64_t maxObjects = 0; // objects once every reference is copied out
        std::uint64_t maxBytes = 0;   // string and data bytes once every reference is copied out
    };

    // True when the bytes nest no more than the limit's levels and, for a binary list, stand for
    // no more than its objects and bytes with every reference sound. Bytes in neither format pass
    // (libplist refuses them itself). `referencesWalked`, when given, receives how many
    // references the binary walk followed (each at most once: the walk's whole work).
    static bool withinBounds(const std::uint8_t* bytes, std::size_t length, const Limits& limits,
                             std::uint64_t* referencesWalked = nullptr);

private:
    static bool binaryWithinBounds(const std::uint8_t* bytes, std::size_t length, const Limits& limits,
                                   std::uint64_t& referencesWalked);
    static bool xmlWithinDepth(const std::uint8_t* bytes, std::size_t length, int maxDepth);
};

} // namespace platform::detail
