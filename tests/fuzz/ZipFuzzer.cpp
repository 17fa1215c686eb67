// A zip answered for the grid or the HTML news container: extracted into a folder through a
// working folder, as the grid's load cycle does, with the end reported once on the main loop.
// Whatever it writes must stay inside the home.

#include "FuzzSupport.h"

#include "marketing/QZExtractZip.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/ZipArchive.h"
#include "platform/testing/ManualClockScope.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearHome();
    const std::string archive = fuzz::home() + "/input.zip";
    if (!fuzz::writeInput(archive, data, size))
        std::abort();
    // The reader alone, over every entry.
    if (auto zip = platform::ZipArchive::open(archive)) {
        (void)zip->entryNames();
        char buffer[4096];
        for (bool more = zip->goToFirstEntry(); more; more = zip->goToNextEntry() == platform::ZipArchive::Step::Moved) {
            (void)zip->currentEntryName();
            if (!zip->openCurrentEntry())
                continue;
            while (zip->readCurrentEntry(buffer, sizeof buffer) > 0) {
            }
            (void)zip->closeCurrentEntry();
        }
    }
    {
        platform::ManualClockScope scope;
        int ends = 0;
        auto extract = QZExtractZip::create(archive, fuzz::home() + "/out/grid",
                                            [&ends](const std::optional<platform::Error>&) { ++ends; });
        extract->setTmpPath(fuzz::home() + "/work");
        extract->startExtracting();
        platform::RunLoop::main().runUntilIdle();
        if (ends != 1)
            std::abort();
    }
    fuzz::expectNothingOutsideHome();
    return 0;
}
