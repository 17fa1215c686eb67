#include "platform/audio/FfmpegLibrary.h"

#include "platform/core/Log.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

namespace {

std::once_flag gOnce;
std::atomic<const FfmpegLibrary*> gLibrary{nullptr};
std::string gError;

// The sonames the headers were built against, so a newer major version is never mixed in.
std::vector<std::string> sonames() {
    return {"libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
            "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
            "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
            "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
            "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)};
}

} // namespace

const FfmpegLibrary* FfmpegLibrary::get() {
    std::call_once(gOnce, [] {
        std::vector<void*> handles;
        for (const auto& soname : sonames()) {
            void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = ::dlerror();
                gError = "cannot open " + soname + ": " + (why ? why : "unknown error");
                Log::error(gError);
                return;
            }
            handles.push_back(handle);
        }
        auto find = [&](const char* name) -> void* {
            for (void* handle : handles)
                if (void* symbol = ::dlsym(handle, name))
                    return symbol;
            return nullptr;
        };
        // Kept for the life of the process, as a linked library would be.
        auto* library = new FfmpegLibrary();
#define TUFTIN_FFMPEG_RESOLVE(name)                                                                     \
    library->name = reinterpret_cast<decltype(&::name)>(find(#name));                                    \
    if (!library->name) {                                                                                 \
        gError = std::string("FFmpeg lacks ") + #name;                                                  \
        Log::error(gError);                                                                               \
        delete library;                                                                                   \
        return;                                                                                           \
    }
        TUFTIN_FFMPEG_FUNCTIONS(TUFTIN_FFMPEG_RESOLVE)
#undef TUFTIN_FFMPEG_RESOLVE
        gLibrary.store(library, std::memory_order_release);
    });
    return gLibrary.load(std::memory_order_acquire);
}

bool FfmpegLibrary::isLoaded() {
    return gLibrary.load(std::memory_order_acquire) != nullptr;
}

std::string FfmpegLibrary::loadError() {
    get();
    return gError;
}

} // namespace platform
