#pragma once

// Reading and writing 16-bit sound files in tests and test tools, through ExtAudioFile.

#include "platform/audio/AudioStatus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

struct MonoSound {
    int rate = 0;
    std::vector<std::int16_t> samples;
};

// Reads the whole file as 16-bit mono (channels mixed) at `rate`, or at the file's own rate when
// rate is 0.
OSStatus readMono16(const std::string& path, MonoSound& sound, int rate = 0);

// Writes 16-bit mono samples as a WAV file.
OSStatus writeWav16(const std::string& path, const std::vector<std::int16_t>& samples, int rate);

// Why a file could not be read, for one-line error messages: "no such file", "not a sound file".
std::string readErrorText(OSStatus status);

} // namespace platform::testing
