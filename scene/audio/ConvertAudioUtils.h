#pragma once

// ConvertAudioUtils: whole-file conversions. ConvertToWAV writes 16-bit PCM WAV at the input's
// rate and channels (used when resources are prepared at first start); ConvertToAAC writes AAC in
// a CAF file (used by the video export). A failure is printed to the error output and answers
// false; the output file then is not written.

#include "platform/audio/AudioStreamFormat.h"

#include <string>

class ConvertAudioUtils {
public:
    static bool ConvertToWAV(const std::string& inputPath, const std::string& outputPath);
    static bool ConvertToAAC(const std::string& inputPath, const std::string& outputPath);

    // True when at least one encoder exists for the format.
    static bool IsAudioEncoderAvailable(platform::AudioFormatId format);
    static bool IsAACAudioEncoderAvailable() { return IsAudioEncoderAvailable(platform::kAudioFormatAac); }
};
