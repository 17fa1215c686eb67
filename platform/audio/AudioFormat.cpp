/*
 * Answers which encoders FFmpeg offers for a format and fills in the sizes of a partly described
 * stream. Encoder queries map the format to an FFmpeg codec id and walk the library's codec list,
 * while linear PCM is answered without the library. Completing a description needs no library at
 * all, only arithmetic on the channels and sample width.
 */
#include "platform/audio/AudioFormat.h"
#include "platform/audio/FfmpegLibrary.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>

namespace platform {

namespace {

bool codecFor(AudioFormatId format, AVCodecID& id) {
    switch (format) {
    case kAudioFormatAac: id = AV_CODEC_ID_AAC; return true;
    case kAudioFormatAppleLossless: id = AV_CODEC_ID_ALAC; return true;
    case kAudioFormatMp3: id = AV_CODEC_ID_MP3; return true;
    default: return false;
    }
}

} // namespace

OSStatus AudioFormat::encoders(AudioFormatId format, std::vector<AudioEncoderDescription>& list) {
    list.clear();
    if (format == kAudioFormatLinearPcm) {
        list.push_back({format, "linear PCM"});
        return kAudioNoError;
    }
    AVCodecID id = AV_CODEC_ID_NONE;
    if (!codecFor(format, id))
        return kAudioFormatUnsupportedDataFormatError;
    if (!FfmpegLibrary::get())
        return kAudioNoError; // no codec library: no encoders
    // FFmpeg keeps its place in the list through this pointer, which must start null.
    void* state = nullptr;
    while (const AVCodec* codec = ffmpeg().av_codec_iterate(&state))
        if (codec->id == id && ffmpeg().av_codec_is_encoder(codec))
            list.push_back({format, codec->name});
    return kAudioNoError;
}

OSStatus AudioFormat::encoderCount(AudioFormatId format, std::uint32_t& count) {
    std::vector<AudioEncoderDescription> list;
    const OSStatus err = encoders(format, list);
    count = err ? 0 : std::uint32_t(list.size());
    return err;
}

OSStatus AudioFormat::formatInfo(AudioStreamFormat& format) {
    if (!std::isfinite(format.sampleRate) || format.sampleRate <= 0 || format.channelsPerFrame < 1)
        return kAudioFormatUnsupportedDataFormatError;
    // AAC packets vary in size, so the byte and bit fields become 0.
    if (format.formatId == kAudioFormatAac) {
        format.formatFlags = 0;
        format.bytesPerPacket = 0;
        format.framesPerPacket = 1024;
        format.bytesPerFrame = 0;
        format.bitsPerChannel = 0;
        return kAudioNoError;
    }
    if (!format.isLinearPcm())
        return kAudioFormatUnsupportedDataFormatError;
    const std::uint32_t bits = format.bitsPerChannel;
    const bool ok = format.isFloat() ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    // Interleaving is required because the frame size below counts all channels together. Until
    // this point a PCM description is unmodified, so a refused one comes back as it was given.
    if (!ok || !format.isInterleaved())
        return kAudioFormatUnsupportedDataFormatError;
    format.formatFlags |= kAudioFormatFlagIsPacked;
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes per frame.
    format.bytesPerFrame = format.channelsPerFrame * bits / 8;
    format.bytesPerPacket = format.bytesPerFrame;
    format.framesPerPacket = 1;
    return kAudioNoError;
}

} // namespace platform
