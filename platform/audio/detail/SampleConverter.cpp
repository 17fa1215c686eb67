/*
 * Wraps a libswresample context that converts audio between two fixed layouts into a buffer the
 * object owns. create() checks the layouts, configures the context and initialises it last,
 * handing out a converter only when every step succeeded. convert() then asks for an upper bound
 * on the output, grows the buffer through reserve() and overwrites it on each call.
 */
#include "platform/audio/detail/SampleConverter.h"
#include "platform/audio/FfmpegLibrary.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <vector>

namespace platform::detail {

SampleConverter::~SampleConverter() {
    // FFmpeg allocates the samples of all planes as one block starting at out_[0], and the pointer
    // array separately. The block has to go first, while the array can still be read.
    if (out_) {
        ffmpeg().av_freep(&out_[0]);
        ffmpeg().av_freep(&out_);
    }
    ffmpeg().swr_free(&swr_);
}

OSStatus SampleConverter::create(const SampleLayout& in, const SampleLayout& out,
                                 std::unique_ptr<SampleConverter>& result) {
    result.reset();
    if (in.channels < 1 || out.channels < 1 || in.rate < 1 || out.rate < 1 || in.format == AV_SAMPLE_FMT_NONE ||
        out.format == AV_SAMPLE_FMT_NONE)
        return kAudioFormatUnsupportedDataFormatError;
    if (!FfmpegLibrary::get())
        return kAudioConverterError;
    std::unique_ptr<SampleConverter> c(new SampleConverter);
    c->inLayout_ = in;
    c->outLayout_ = out;
    AVChannelLayout inCh, outCh;
    ffmpeg().av_channel_layout_default(&inCh, in.channels);
    ffmpeg().av_channel_layout_default(&outCh, out.channels);
    int err = ffmpeg().swr_alloc_set_opts2(&c->swr_, &outCh, out.format, out.rate, &inCh, in.format, in.rate, 0, nullptr);
    ffmpeg().av_channel_layout_uninit(&inCh);
    ffmpeg().av_channel_layout_uninit(&outCh);
    if (err < 0 || !c->swr_)
        return kAudioConverterError;
    if (in.channels != out.channels) {
        std::vector<double> matrix(std::size_t(in.channels) * out.channels, 0.0);
        if (in.channels == 1 || out.channels == 1) {
            // Stereo to mono weighs each input by 0.5, so 1000 and 3000 give 2000. Mono to stereo
            // has a weight of 1 for both outputs.
            const double w = in.channels == 1 ? 1.0 : 1.0 / in.channels;
            for (double& m : matrix)
                m = w;
            // A custom matrix has to be set before swr_init, which builds the mixing from it. The
            // last argument is the distance between matrix rows, one row per output channel.
            if (ffmpeg().swr_set_matrix(c->swr_, matrix.data(), in.channels) < 0)
                return kAudioConverterError;
        } else {
            ffmpeg().av_opt_set_double(c->swr_, "rematrix_maxval", 1.0, 0);
        }
    }
    if (ffmpeg().swr_init(c->swr_) < 0)
        return kAudioConverterError;
    result = std::move(c);
    return kAudioNoError;
}

bool SampleConverter::reserve(int frames) {
    if (frames <= capacity_)
        return true;
    if (out_) {
        ffmpeg().av_freep(&out_[0]);
        ffmpeg().av_freep(&out_);
    }
    // Cleared before allocating, so that after a failure the next call allocates again and does
    // not trust a size whose buffer is gone.
    capacity_ = 0;
    if (ffmpeg().av_samples_alloc_array_and_samples(&out_, nullptr, outLayout_.channels, frames, outLayout_.format, 0) < 0)
        return false;
    capacity_ = frames;
    return true;
}

int SampleConverter::convert(const std::uint8_t* const* in, int frames) {
    if (frames < 0 || (frames > 0 && !in))
        return kAudioParamError;
    // The bound includes samples the resampler still holds from earlier calls, so it can exceed
    // what these frames alone would yield.
    const int room = ffmpeg().swr_get_out_samples(swr_, frames);
    if (room < 0 || !reserve(room + 16))
        return kAudioConverterError;
    const int produced = ffmpeg().swr_convert(swr_, out_, capacity_, frames > 0 ? const_cast<const std::uint8_t**>(in) : nullptr,
                                     frames);
    return produced < 0 ? kAudioConverterError : produced;
}

} // namespace platform::detail
