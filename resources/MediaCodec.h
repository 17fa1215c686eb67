#pragma once

// MediaCodec: sound and movie encodings through FFmpeg, with its bit-exact flags and no time
// metadata, so the same samples always give the same bytes. Decoding serves --check and tests.

#include "resources/ImageCodec.h"
#include "resources/ResourceTables.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace resgen {

struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples; // interleaved
};

struct MovieInfo {
    int width = 0;
    int height = 0;
    int frames = 0;
    std::string codec;
};

class MediaCodec {
public:
    // Mono samples in -1..1 at `sampleRate`: AAC-LC in MP4, or MP3.
    static Bytes encodeSound(const std::vector<float>& samples, int sampleRate, SoundFormat format,
                             std::string* error = nullptr);
    static std::optional<DecodedAudio> decodeSound(const Bytes& bytes);

    // An H.264 MP4 of `frameCount` frames; `frame(i, bgra)` fills one frame of 4 * width * height
    // bytes (cairo's native ARGB order, rows packed).
    static Bytes encodeMovie(int width, int height, int fps, int frameCount,
                             const std::function<void(int, std::vector<std::uint8_t>&)>& frame,
                             std::string* error = nullptr);
    static std::optional<MovieInfo> probeMovie(const Bytes& bytes);

    // The encoder names used (for the report).
    static std::string soundEncoderName(SoundFormat format);
    static std::string movieEncoderName();
};

} // namespace resgen
