#include "platform/foundation/detail/PlistNesting.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::detail {

namespace {

std::uint64_t bigEndian(const std::uint8_t* p, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | p[i];
    return value;
}

struct Binary {
    const std::uint8_t* bytes;
    std::size_t length;
    std::size_t offsetTable;
    unsigned offsetSize, refSize;
    std::uint64_t objects;

    std::optional<std::size_t> offsetOf(std::uint64_t object) const {
        if (object >= objects)
            return std::nullopt;
        const std::uint64_t at = bigEndian(bytes + offsetTable + object * offsetSize, offsetSize);
        return at < offsetTable ? std::optional<std::size_t>(at) : std::nullopt;
    }

    // The references a container object holds (an array's or set's members; a dictionary's keys
    // then values): where the first one starts and how many there are. Nothing for a
    // non-container; nullopt for one that cannot be read.
    struct Children {
        std::size_t start = 0;
        std::uint64_t count = 0;
    };
    std::optional<Children> childrenOf(std::size_t offset) const {
        const std::uint8_t marker = bytes[offset];
        const unsigned kind = marker >> 4;
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD)
            return Children{}; // a leaf
        std::uint64_t count = marker & 0x0F;
        std::size_t at = offset + 1;
        if (count == 0x0F) {
            if (at >= offsetTable || (bytes[at] >> 4) != 0x1)
                return std::nullopt;
            const std::size_t width = std::size_t{1} << (bytes[at] & 0x0F);
            if (width > 8 || at + 1 + width > offsetTable)
                return std::nullopt;
            count = bigEndian(bytes + at + 1, width);
            at += 1 + width;
        }
        if (kind == 0xD) {
            if (count > (offsetTable - at) / 2)
                return std::nullopt;
            count *= 2;
        }
        if (count > (offsetTable - at) / refSize)
            return std::nullopt;
        return Children{at, count};
    }
};

} // namespace

bool PlistNesting::withinBounds(const std::uint8_t* bytes, std::size_t length, int maxDepth,
                                std::uint64_t maxObjects) {
    if (length >= 8 && std::memcmp(bytes, "bplist00", 8) == 0)
        return binaryWithinBounds(bytes, length, maxDepth, maxObjects);
    return xmlWithinDepth(bytes, length, maxDepth);
}

bool PlistNesting::binaryWithinBounds(const std::uint8_t* bytes, std::size_t length, int maxDepth,
                                      std::uint64_t maxObjects) {
    constexpr std::size_t kTrailer = 32;
    if (length < 8 + kTrailer)
        return false;
    const std::uint8_t* trailer = bytes + length - kTrailer;
    Binary list{bytes, length, 0, trailer[6], trailer[7], bigEndian(trailer + 8, 8)};
    const std::uint64_t top = bigEndian(trailer + 16, 8);
    const std::uint64_t table = bigEndian(trailer + 24, 8);
    if (list.offsetSize < 1 || list.offsetSize > 8 || list.refSize < 1 || list.refSize > 8 || table < 8 ||
        table > length - kTrailer || list.objects > (length - kTrailer - table) / list.offsetSize ||
        top >= list.objects)
        return false;
    list.offsetTable = static_cast<std::size_t>(table);

    // Depth-first from the top object with an explicit stack; each object's height (the levels
    // from it down to its deepest leaf, itself included) and size (the objects it stands for once
    // every reference is copied out, as libplist reads it) are worked out once and kept, so
    // shared references cost nothing more here. A path back to an object still open is a cycle.
    enum : std::uint8_t { unseen, open, done };
    std::vector<std::uint8_t> state(static_cast<std::size_t>(list.objects), unseen);
    std::vector<int> height(static_cast<std::size_t>(list.objects), 1);
    std::vector<std::uint64_t> size(static_cast<std::size_t>(list.objects), 1);
    struct Frame {
        std::uint64_t object;
        Binary::Children children;
        std::uint64_t next = 0;
    };
    std::vector<Frame> stack;
    auto enter = [&](std::uint64_t object) -> bool {
        const auto offset = list.offsetOf(object);
        const auto children = offset ? list.childrenOf(*offset) : std::nullopt;
        if (!children || static_cast<int>(stack.size()) + 1 > maxDepth)
            return false;
        state[object] = open;
        stack.push_back({object, *children, 0});
        return true;
    };
    auto reached = [&](std::uint64_t parent, std::uint64_t child) {
        height[parent] = std::max(height[parent], height[child] + 1);
        size[parent] = std::min(maxObjects + 1, size[parent] + size[child]);
        return size[parent] <= maxObjects;
    };
    if (!enter(top))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children.count) {
            const std::uint64_t object = frame.object;
            state[object] = done;
            stack.pop_back();
            if (!stack.empty() && !reached(stack.back().object, object))
                return false;
            continue;
        }
        const std::uint64_t child =
            bigEndian(list.bytes + frame.children.start + frame.next * list.refSize, list.refSize);
        ++frame.next;
        if (child >= list.objects || state[child] == open)
            return false;
        if (state[child] == done) {
            if (static_cast<int>(stack.size()) + height[child] > maxDepth)
                return false;
            if (!reached(frame.object, child))
                return false;
            continue;
        }
        if (!enter(child))
            return false;
    }
    return true;
}

bool PlistNesting::xmlWithinDepth(const std::uint8_t* bytes, std::size_t length, int maxDepth) {
    // Counted from the tags alone: an <array> or <dict> inside a comment counts too, which only
    // ever refuses an odd file, never lets a deep one through.
    int depth = 0;
    const auto* end = bytes + length;
    for (const auto* p = bytes; p < end; ++p) {
        if (*p != '<')
            continue;
        const auto* name = p + 1;
        const bool closing = name < end && *name == '/';
        if (closing)
            ++name;
        std::size_t n = 0;
        while (name + n < end && ((name[n] >= 'a' && name[n] <= 'z') || (name[n] >= 'A' && name[n] <= 'Z')))
            ++n;
        const bool container = (n == 5 && std::memcmp(name, "array", 5) == 0) || (n == 4 && std::memcmp(name, "dict", 4) == 0);
        if (!container)
            continue;
        const auto* close = static_cast<const std::uint8_t*>(std::memchr(name + n, '>', static_cast<std::size_t>(end - (name + n))));
        const bool empty = close && close > name + n && close[-1] == '/';
        if (closing)
            depth = std::max(0, depth - 1);
        else if (!empty && ++depth > maxDepth)
            return false;
    }
    return true;
}

} // namespace platform::detail
