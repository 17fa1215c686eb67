/*
 * Replaces ALSA's error handler with one that formats each message into a single log line. The
 * library is opened and the handler installed once per process; later calls return the stored
 * result, so a failed first attempt is not retried.
 */
#include "platform/audio/detail/AlsaMessages.h"

#include "platform/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <dlfcn.h>

namespace platform::detail {

namespace {

using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void toLog(const char* /*file*/, int /*line*/, const char* function, int err, const char* fmt, ...) {
    // Longer messages are cut to 511 characters plus the terminator.
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
    va_end(args);
    std::string line = "ALSA: ";
    if (function && *function)
        line += std::string(function) + ": ";
    line += text;
    // strerror wants a positive errno, while ALSA codes are usually negative: -2 is looked up as
    // 2.
    if (err != 0)
        line += std::string(" (") + std::strerror(err < 0 ? -err : err) + ")";
    Log::info(line);
}

} // namespace

bool AlsaMessages::routeToLog() {
    static std::once_flag once;
    static bool routed = false;
    std::call_once(once, [] {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
        routed = set && set(&toLog) == 0;
        // Never closed: an unload and reload would bring the printing handler back.
    });
    return routed;
}

} // namespace platform::detail
