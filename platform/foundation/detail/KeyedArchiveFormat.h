/*
 * Spells the keys of a keyed archive in one place and converts an object index to its reference
 * form and back. uid() wraps the index in a one-entry dictionary, and uidOf() accepts just that
 * shape, so the two must change together.
 */
#pragma once

// Internal to platform/foundation: the names and reference form shared by the keyed archiver
// and unarchiver.

#include "platform/core/Value.h"

#include <cstdint>
#include <optional>

namespace platform::keyed {

inline constexpr std::int64_t kVersion = 100000;
inline constexpr const char* kArchiverName = "NSKeyedArchiver";
inline constexpr const char* kVersionKey = "$version";
inline constexpr const char* kArchiverKey = "$archiver";
inline constexpr const char* kTopKey = "$top";
inline constexpr const char* kObjectsKey = "$objects";
inline constexpr const char* kNull = "$null";
inline constexpr const char* kClassKey = "$class";
inline constexpr const char* kClassNameKey = "$classname";
inline constexpr const char* kClassesKey = "$classes";
inline constexpr const char* kUidKey = "CF$UID";
inline constexpr const char* kObjectsMember = "NS.objects";
inline constexpr const char* kKeysMember = "NS.keys";
inline constexpr const char* kTimeMember = "NS.time";
inline constexpr const char* kStringMember = "NS.string";
inline constexpr const char* kDataMember = "NS.bytes";
inline constexpr const char* kUrlBaseMember = "NS.base";
inline constexpr const char* kUrlRelativeMember = "NS.relative";

inline Value uid(std::uint64_t index) { return Dictionary{{kUidKey, static_cast<std::int64_t>(index)}}; }

inline std::optional<std::uint64_t> uidOf(const Value& v) {
    const Dictionary* d = v.dictionary();
    // A dictionary with a second key is ordinary data, even if one of its keys is CF$UID.
    if (!d || d->size() != 1)
        return std::nullopt;
    const Value* n = d->find(kUidKey);
    // A negative number is refused before the cast, which would turn -1 into 2^64 - 1. The upper
    // bound is left to the caller, who knows how many objects there are.
    if (!n || !n->isInt() || n->asInt() < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(n->asInt());
}

} // namespace platform::keyed
