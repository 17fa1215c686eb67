#pragma once

// ArchiveWriter: 7z archives through libarchive's writer. Entries are written in name order with
// one fixed time, so the same entries always give the same bytes.

#include "resources/ImageCodec.h"

#include <string>
#include <utility>
#include <vector>

namespace resgen {

class ArchiveWriter {
public:
    using Entry = std::pair<std::string, const Bytes*>; // name inside the archive, contents

    // Writes `path` (through a temporary file); false when libarchive reports an error.
    static bool write7z(const std::string& path, std::vector<Entry> entries, std::string* error);

    // 2001-01-01 00:00:00 UTC, the time of every entry.
    static constexpr long kEntryTime = 978307200;
};

} // namespace resgen
