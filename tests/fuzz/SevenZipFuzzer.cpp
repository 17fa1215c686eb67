// A 7z archive (the animation and sound archives, the add-on downloads): listed, then extracted
// into a folder through a working folder as the start-up preparation does, and one entry alone.

#include "FuzzSupport.h"

#include "shell/extract/LZMAExtractor.h"

#include "platform/foundation/files/Archive7z.h"
#include "platform/testing/ManualClockScope.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearHome();
    const std::string archive = fuzz::home() + "/input.7z";
    if (!fuzz::writeInput(archive, data, size))
        std::abort();
    platform::ManualClockScope scope;
    std::vector<platform::Archive7z::Entry> entries;
    if (auto reader = platform::Archive7z::open(archive))
        (void)reader->list(entries);
    (void)LZMAExtractor::extract7zArchive(archive, fuzz::home() + "/work", fuzz::home() + "/out");
    for (const auto& entry : entries)
        if (entry.name && entry.kind == platform::Archive7z::EntryKind::File) {
            (void)LZMAExtractor::extractArchiveEntry(archive, *entry.name, fuzz::home() + "/one");
            break;
        }
    fuzz::expectNothingOutsideHome();
    return 0;
}
