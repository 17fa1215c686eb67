/*
 * Loads FFmpeg at run time and fills a table of its function pointers. The public calls share one
 * LazyFunctions object, which is given the library names and make() to build the table.
 */
#include "platform/audio/FfmpegLibrary.h"

#include "platform/core/LazyFunctions.h"
#include "platform/core/SharedLibraries.h"

#include <memory>
#include <vector>

namespace platform {

namespace {

// The sonames the headers were built against, so a newer major version is never mixed in.
std::vector<std::string> sonames() {
    // Each library is listed after those it depends on, libavutil first. A header major version of
    // 58 would give "libavutil.so.58".
    return {"libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
            "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
            "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
            "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
            "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)};
}

} // namespace

FfmpegLibrary* FfmpegLibrary::make(const SharedLibraries& libraries, std::string& error) {
    std::unique_ptr<FfmpegLibrary> library(new FfmpegLibrary());
    bool resolved = true;
// The && stops further lookups after the first failure, so error keeps the first missing name.
#define TUFTIN_FFMPEG_RESOLVE(name) resolved = resolved && libraries.resolve(library->name, #name, error);
    TUFTIN_FFMPEG_FUNCTIONS(TUFTIN_FFMPEG_RESOLVE)
#undef TUFTIN_FFMPEG_RESOLVE
    return resolved ? library.release() : nullptr;
}

LazyFunctions<FfmpegLibrary>& FfmpegLibrary::lazy() {
    // A function-local static is initialised once, even when several threads arrive together.
    static LazyFunctions<FfmpegLibrary> functions(sonames(), &FfmpegLibrary::make);
    return functions;
}

const FfmpegLibrary* FfmpegLibrary::get() {
    return lazy().get();
}

bool FfmpegLibrary::isLoaded() {
    return lazy().isLoaded();
}

std::string FfmpegLibrary::loadError() {
    return lazy().loadError();
}

} // namespace platform
