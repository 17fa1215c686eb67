#pragma once

// PropertyList: XML and binary property lists through libplist, to and from Value.
// Dates map to Date, data to Data; a keyed-archive UID is read as a dictionary {"CF$UID": n}.

#include "platform/core/Value.h"

#include <optional>
#include <string>

namespace platform {

class PropertyList {
public:
    enum class Format { Xml, Binary };

    // Either format, detected from the bytes; nothing for unreadable input.
    static std::optional<Value> parse(const Data& bytes);
    static std::optional<Value> readFile(const std::string& path);

    static Data serialize(const Value& value, Format format);
    // Atomic write through FileSystem.
    static bool writeFile(const std::string& path, const Value& value, Format format);
};

} // namespace platform
