/*
 * Builds stream descriptions, checks whether one can serve as a client format, and prints one for
 * logs. The factories fill in the size fields that isUsableClientFormat later compares with each
 * other, so a description edited by hand must keep them in step.
 */
#include "platform/audio/AudioStreamFormat.h"

#include <cstdio>

namespace platform {

AudioStreamFormat AudioStreamFormat::linearPcmInt(double rate, std::uint32_t channels, std::uint32_t bits) {
    AudioStreamFormat f;
    f.sampleRate = rate;
    f.formatId = kAudioFormatLinearPcm;
    f.formatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    f.bitsPerChannel = bits;
    f.channelsPerFrame = channels;
    // Bits are rounded up to whole bytes: 24-bit stereo gives 2 * 3 = 6 bytes per frame.
    f.bytesPerFrame = channels * ((bits + 7) / 8);
    f.bytesPerPacket = f.bytesPerFrame;
    f.framesPerPacket = 1;
    return f;
}

AudioStreamFormat AudioStreamFormat::linearPcmFloat(double rate, std::uint32_t channels) {
    AudioStreamFormat f = linearPcmInt(rate, channels, 32);
    // Replaces the flags rather than adding to them, so the signed-integer flag set by
    // linearPcmInt is gone; the sizes for 32 bits stay right.
    f.formatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    return f;
}

AudioStreamFormat AudioStreamFormat::aac(double rate, std::uint32_t channels) {
    AudioStreamFormat f;
    f.sampleRate = rate;
    f.formatId = kAudioFormatAac;
    f.channelsPerFrame = channels;
    return f;
}

bool AudioStreamFormat::isUsableClientFormat() const {
    if (!isLinearPcm() || !isInterleaved() || isBigEndian())
        return false;
    // Written as a negated range so that a NaN rate, which fails both comparisons, is rejected
    // too.
    if (!(sampleRate >= 1 && sampleRate <= 768000) || channelsPerFrame < 1 || channelsPerFrame > 8)
        return false;
    const bool floatOk = isFloat() && bitsPerChannel == 32;
    const bool intOk = !isFloat() && (formatFlags & kAudioFormatFlagIsSignedInteger) &&
                       (bitsPerChannel == 16 || bitsPerChannel == 32);
    if (!floatOk && !intOk)
        return false;
    return bytesPerFrame == channelsPerFrame * bitsPerChannel / 8 && bytesPerPacket == bytesPerFrame &&
           framesPerPacket == 1;
}

std::string AudioStreamFormat::describe() const {
    // The fifth, zero byte ends the string for %s.
    char id[5] = {char(formatId >> 24), char(formatId >> 16), char(formatId >> 8), char(formatId), 0};
    char text[160];
    if (isLinearPcm())
        std::snprintf(text, sizeof text, "%g Hz, %u ch, '%s' %u-bit %s", sampleRate, channelsPerFrame, id,
                      bitsPerChannel, isFloat() ? "float" : "int");
    else
        std::snprintf(text, sizeof text, "%g Hz, %u ch, '%s'", sampleRate, channelsPerFrame, id);
    return text;
}

} // namespace platform
