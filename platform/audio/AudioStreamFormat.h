#pragma once

// AudioStreamFormat: the description of a sound stream (a file's data or what a caller reads or
// writes): rate, format, flags, packet and frame sizes, channels, bits.

#include "platform/audio/AudioStatus.h"

#include <cstdint>
#include <string>

namespace platform {

using AudioFormatId = std::uint32_t;

constexpr AudioFormatId kAudioFormatLinearPcm = fourCharCode("lpcm");
constexpr AudioFormatId kAudioFormatAac = fourCharCode("aac ");
constexpr AudioFormatId kAudioFormatAppleLossless = fourCharCode("alac");
constexpr AudioFormatId kAudioFormatMp3 = fourCharCode(".mp3");

// Flags of linear PCM. Samples are native-endian unless kAudioFormatFlagIsBigEndian is set.
constexpr std::uint32_t kAudioFormatFlagIsFloat = 1u << 0;
constexpr std::uint32_t kAudioFormatFlagIsBigEndian = 1u << 1;
constexpr std::uint32_t kAudioFormatFlagIsSignedInteger = 1u << 2;
constexpr std::uint32_t kAudioFormatFlagIsPacked = 1u << 3;
constexpr std::uint32_t kAudioFormatFlagIsNonInterleaved = 1u << 5;

struct AudioStreamFormat {
    double sampleRate = 0;
    AudioFormatId formatId = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;   // 0 for variable-size packets (AAC)
    std::uint32_t framesPerPacket = 0;  // 1 for linear PCM, 1,024 for AAC
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;

    // Signed integer, packed, interleaved linear PCM of the given width (8, 16, 24 or 32 bits).
    static AudioStreamFormat linearPcmInt(double rate, std::uint32_t channels, std::uint32_t bits = 16);
    // 32-bit float, packed, interleaved linear PCM.
    static AudioStreamFormat linearPcmFloat(double rate, std::uint32_t channels);
    // AAC at the given rate and channels, the rest left for AudioFormat::formatInfo to fill.
    static AudioStreamFormat aac(double rate, std::uint32_t channels);

    bool isLinearPcm() const { return formatId == kAudioFormatLinearPcm; }
    bool isFloat() const { return (formatFlags & kAudioFormatFlagIsFloat) != 0; }
    bool isInterleaved() const { return (formatFlags & kAudioFormatFlagIsNonInterleaved) == 0; }
    bool isBigEndian() const { return (formatFlags & kAudioFormatFlagIsBigEndian) != 0; }

    // Interleaved native-endian linear PCM that callers can read or write: signed 16 or 32-bit
    // integers or 32-bit floats, consistent sizes, a positive rate and 1 to 8 channels.
    bool isUsableClientFormat() const;

    bool operator==(const AudioStreamFormat&) const = default;

    // "22050 Hz, 1 ch, 'lpcm' 16-bit int": for logs and tool output.
    std::string describe() const;
};

} // namespace platform
