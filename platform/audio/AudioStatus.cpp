/*
 * Turns a status number into text for messages. describeAudioFileStatus has fixed words for the
 * sound file codes and passes the rest on, so kAudioParamError reads "error -50".
 */
#include "platform/audio/AudioStatus.h"

#include <cctype>
#include <cstdio>

namespace platform {

std::string formatAudioStatus(OSStatus status) {
    // Unsigned, so the shifts bring in zeros rather than copies of the sign bit. kAudioParamError
    // becomes 0xffffffce, whose top byte 0xff is not printable in the C locale, so it falls
    // through to decimal.
    const auto u = std::uint32_t(status);
    const char c[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    bool printable = true;
    for (char ch : c)
        printable = printable && std::isprint(static_cast<unsigned char>(ch));
    if (printable)
        return "'" + std::string(c, 4) + "'";
    // The longest results, "-199999" and "0xffffffff", fit in 16 bytes with their terminator.
    char text[16];
    if (status > -200000 && status < 200000)
        std::snprintf(text, sizeof text, "%d", int(status));
    else
        std::snprintf(text, sizeof text, "0x%x", unsigned(u));
    return text;
}

std::string describeAudioFileStatus(OSStatus status) {
    switch (status) {
    case kAudioFileNotFoundError:
        return "no such file";
    case kAudioFileInvalidFileError:
        return "not a sound file this program reads";
    case kAudioFileUnsupportedFileTypeError:
        return "a file type this program does not read or write";
    case kAudioFormatUnsupportedDataFormatError:
        return "a sound format this program cannot take";
    case kAudioFileNotOpenError:
        return "the file was closed";
    case kAudioFileIOError:
        return "reading or writing it failed";
    case kAudioFileOperationNotSupportedError:
        return "not open for that";
    case kAudioConverterError:
        return "its sound cannot be converted";
    default:
        return "error " + formatAudioStatus(status);
    }
}

} // namespace platform
