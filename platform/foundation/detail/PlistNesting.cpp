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

    // What one object holds: for a container (an array's or set's members; a dictionary's keys
    // then values) where its references start and how many there are; for a string or data the
    // bytes libplist copies out of it. Nothing when it cannot be read.
    struct Shape {
        std::size_t start = 0;
        std::uint64_t count = 0; // references
        std::uint64_t bytes = 0;
    };
    std::optional<Shape> shapeOf(std::size_t offset) const {
        const std::uint8_t marker = bytes[offset];
        const unsigned kind = marker >> 4;
        const bool container = kind == 0xA || kind == 0xB || kind == 0xC || kind == 0xD;
        const bool sized = kind == 0x4 || kind == 0x5 || kind == 0x6 || kind == 0x7;
        if (!container && !sized)
            return Shape{}; // a number, date, boolean or UID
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
        const std::uint64_t room = offsetTable - at;
        if (sized) {
            const std::uint64_t unit = kind == 0x6 ? 2 : 1; // UTF-16 units
            if (count > room / unit)
                return std::nullopt;
            return Shape{at, 0, count * unit};
        }
        if (kind == 0xD) {
            if (count > room / 2)
                return std::nullopt;
            count *= 2;
        }
        if (count > room / refSize)
            return std::nullopt;
        return Shape{at, count, 0};
    }
};

} // namespace

bool PlistNesting::withinBounds(const std::uint8_t* bytes, std::size_t length, const Limits& limits,
                                std::uint64_t* referencesWalked) {
    std::uint64_t walked = 0;
    const bool within = length >= 8 && std::memcmp(bytes, "bplist00", 8) == 0
                            ? binaryWithinBounds(bytes, length, limits, walked)
                            : xmlWithinDepth(bytes, length, limits.maxDepth);
    if (referencesWalked)
        *referencesWalked = walked;
    return within;
}

bool PlistNesting::binaryWithinBounds(const std::uint8_t* bytes, std::size_t length, const Limits& limits,
                                      std::uint64_t& referencesWalked) {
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
    // from it down to its deepest leaf, itself included), size (the objects it stands for once
    // every reference is copied out, as libplist reads it) and bytes (the string and data bytes
    // those copies hold) are worked out once and kept, so a shared object is walked once and
    // only its totals count again. A path back to an object still open is a cycle.
    enum : std::uint8_t { unseen, open, done };
    const auto count = static_cast<std::size_t>(list.objects);
    std::vector<std::uint8_t> state(count, unseen);
    std::vector<int> height(count, 1);
    std::vector<std::uint64_t> size(count, 1);
    std::vector<std::uint64_t> held(count, 0);
    struct Frame {
        std::uint64_t object;
        Binary::Shape shape;
        std::uint64_t next = 0;
    };
    std::vector<Frame> stack;
    const auto within = [&](std::uint64_t object) {
        return size[object] <= limits.maxObjects && held[object] <= limits.maxBytes;
    };
    auto enter = [&](std::uint64_t object) -> bool {
        const auto offset = list.offsetOf(object);
        const auto shape = offset ? list.shapeOf(*offset) : std::nullopt;
        if (!shape || static_cast<int>(stack.size()) + 1 > limits.maxDepth)
            return false;
        state[object] = open;
        held[object] = shape->bytes;
        stack.push_back({object, *shape, 0});
        return within(object);
    };
    // Sums saturate just past the limits, so no count of references can wrap them.
    auto reached = [&](std::uint64_t parent, std::uint64_t child) {
        height[parent] = std::max(height[parent], height[child] + 1);
        size[parent] = std::min(limits.maxObjects + 1, size[parent] + size[child]);
        held[parent] = std::min(limits.maxBytes + 1, held[parent] + held[child]);
        return within(parent);
    };
    if (!enter(top))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.shape.count) {
            const std::uint64_t object = frame.object;
            state[object] = done;
            stack.pop_back();
            if (!stack.empty() && !reached(stack.back().object, object))
                return false;
            continue;
        }
        const std::uint64_t child =
            bigEndian(list.bytes + frame.shape.start + frame.next * list.refSize, list.refSize);
        ++frame.next;
        ++referencesWalked;
        if (child >= list.objects || state[child] == open)
            return false;
        if (state[child] == done) {
            if (static_cast<int>(stack.size()) + height[child] > limits.maxDepth)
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
