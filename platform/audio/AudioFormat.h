#pragma once

// AudioFormat: questions about sound formats rather than files: which encoders exist for a format,
// and the completion of a partly filled stream description.

#include "platform/audio/AudioStatus.h"
#include "platform/audio/AudioStreamFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct AudioEncoderDescription {
    AudioFormatId formatId = 0;
    std::string name; // the encoder's own name ("aac", "linear PCM")
};

class AudioFormat {
public:
    // The number of encoders of a format ('aac ' answers FFmpeg's AAC encoders; 'lpcm' has one).
    // "fmt?" for a format this layer does not know.
    static OSStatus encoderCount(AudioFormatId format, std::uint32_t& count);
    static OSStatus encoders(AudioFormatId format, std::vector<AudioEncoderDescription>& list);

    // Completes a description from its format, rate and channels: packet and frame sizes of linear
    // PCM, 1,024 frames per variable-size packet for AAC. "fmt?" when it cannot be completed (no
    // rate, no channels, an unknown format or sample width).
    static OSStatus formatInfo(AudioStreamFormat& format);
};

} // namespace platform
