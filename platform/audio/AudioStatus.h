#pragma once

// The 32-bit status every audio service answers: 0 for success, else one of our own codes
// (printable four-character codes, except the parameter error, which is -50).

#include <cstdint>
#include <string>

namespace platform {

using OSStatus = std::int32_t;

// 'abcd' as a 32-bit code, first character in the high byte.
constexpr std::uint32_t fourCharCode(const char (&s)[5]) {
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
           (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

constexpr OSStatus kAudioNoError = 0;
constexpr OSStatus kAudioParamError = -50;
// No file at the path.
constexpr OSStatus kAudioFileNotFoundError = OSStatus(fourCharCode("nof?"));
// A file that exists but is not a sound file this layer can read (text, empty, cut off in its header).
constexpr OSStatus kAudioFileInvalidFileError = OSStatus(fourCharCode("dta?"));
// A container this layer does not write, or does not read through the asked service.
constexpr OSStatus kAudioFileUnsupportedFileTypeError = OSStatus(fourCharCode("typ?"));
// A stream description that cannot be used here (unknown format, bad rate or channels).
constexpr OSStatus kAudioFormatUnsupportedDataFormatError = OSStatus(fourCharCode("fmt?"));
// The handle was closed or disposed.
constexpr OSStatus kAudioFileNotOpenError = OSStatus(fourCharCode("cls?"));
// Reading, writing or encoding failed underneath.
constexpr OSStatus kAudioFileIOError = OSStatus(fourCharCode("io!!"));
// The operation does not fit how the file was opened (a write to a file opened for reading).
constexpr OSStatus kAudioFileOperationNotSupportedError = OSStatus(fourCharCode("op??"));
// Sample conversion could not be set up or failed.
constexpr OSStatus kAudioConverterError = OSStatus(fourCharCode("cvt?"));

// A status for messages: its four characters in single quotes when all four bytes (high byte
// first) are printable, else decimal when it lies strictly between -200,000 and 200,000, else hex
// ("'fmt?'", "-50", "0x493e0").
std::string formatAudioStatus(OSStatus status);

// What a sound file's status means, in words for a message that names the file ("no such file",
// "not a sound file this program reads"); formatAudioStatus for a status without words.
std::string describeAudioFileStatus(OSStatus status);

} // namespace platform
