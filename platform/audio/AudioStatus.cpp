#include "platform/audio/AudioStatus.h"

#include <cctype>
#include <cstdio>

namespace platform {

std::string formatAudioStatus(OSStatus status) {
    const auto u = std::uint32_t(status);
    const char c[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    bool printable = true;
    for (char ch : c)
        printable = printable && std::isprint(static_cast<unsigned char>(ch));
    if (printable)
        return "'" + std::string(c, 4) + "'";
    char text[16];
    if (status > -200000 && status < 200000)
        std::snprintf(text, sizeof text, "%d", int(status));
    else
        std::snprintf(text, sizeof text, "0x%x", unsigned(u));
    return text;
}

} // namespace platform
