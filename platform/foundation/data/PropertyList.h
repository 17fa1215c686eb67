#pragma once

// PropertyList: XML and binary property lists through libplist, to and from Value.
// Dates map to Date, data to Data; a keyed-archive UID is read as a dictionary {"CF$UID": n}.

#include "platform/core/Value.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

class PropertyList {
public:
    enum class Format { Xml, Binary };

    // The largest property list read: the preferences and the settings archive are a few
    // kilobytes, the status archive some hundreds after years of daily rewards. A binary list
    // spends a few bytes an object, each of which takes some 150 bytes once read, so longer
    // input is refused before libplist sees it: 2 MiB reads within some 40 MiB.
    static constexpr std::size_t kMaximumDocumentLength = 2 * 1024 * 1024;

    // Either format, detected from the bytes; nothing for unreadable input, input longer than
    // kMaximumDocumentLength, or a binary list whose shared references stand for more objects
    // than it has bytes (refused before it is read).
    static std::optional<Value> parse(const Data& bytes);
    static std::optional<Value> readFile(const std::string& path);

    static Data serialize(const Value& value, Format format);
    // Atomic write through FileSystem; false, with the file untouched, when the list would be
    // longer than kMaximumDocumentLength (it could not be read back).
    static bool writeFile(const std::string& path, const Value& value, Format format);
};

} // namespace platform
