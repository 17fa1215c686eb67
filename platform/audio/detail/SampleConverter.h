#pragma once

// Sample conversion (format, channel count, rate) through libswresample. Private to the audio library.

#include "platform/audio/AudioStatus.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstdint>
#include <memory>

struct SwrContext;

namespace platform::detail {

struct SampleLayout {
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int channels = 0;
    int rate = 0;
    bool operator==(const SampleLayout&) const = default;
};

class SampleConverter {
public:
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    // Mono fans out to every output channel at full level and many channels fold into mono as their
    // mean, so neither direction changes loudness or clips; other channel changes use the
    // resampler's default matrix scaled to stay within full scale.
    static OSStatus create(const SampleLayout& in, const SampleLayout& out, std::unique_ptr<SampleConverter>& result);

    // Converts `frames` input frames (one plane per channel for planar formats); in = nullptr with
    // frames = 0 drains what the resampler still holds. Answers the frames produced, a negative
    // status on failure. The output planes stay valid until the next call.
    int convert(const std::uint8_t* const* in, int frames);
    std::uint8_t* const* planes() const { return out_; }
    const SampleLayout& outputLayout() const { return outLayout_; }

private:
    SampleConverter() = default;
    bool reserve(int frames);

    SwrContext* swr_ = nullptr;
    SampleLayout inLayout_;
    SampleLayout outLayout_;
    std::uint8_t** out_ = nullptr;
    int capacity_ = 0;
};

} // namespace platform::detail
