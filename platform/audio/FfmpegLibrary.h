#pragma once

// FfmpegLibrary: FFmpeg's libraries, opened on first use rather than linked into the program, so a
// start that never decodes, encodes or plays a movie does not load them (and the sixty libraries
// they pull in). Every FFmpeg function the platform calls is a pointer here, of the exact type its
// header declares; callers write `ffmpeg().avcodec_open2(...)`.
//
// get() opens the libraries once (thread-safe, from any thread) and answers nullptr when one of
// them or one of its functions is missing; callers then fail the way a codec that cannot open
// fails. The libraries stay loaded until the process ends. Macros and inline functions of the
// headers (AVERROR, av_q2d) are used directly.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace platform {

class SharedLibraries;
template <class Table>
class LazyFunctions;

#define TUFTIN_FFMPEG_FUNCTIONS(X)                                                                          \
    X(av_audio_fifo_alloc) X(av_audio_fifo_free) X(av_audio_fifo_read) X(av_audio_fifo_size)                \
    X(av_audio_fifo_write) X(av_channel_layout_copy) X(av_channel_layout_default)                           \
    X(av_channel_layout_uninit) X(av_codec_is_encoder) X(av_codec_iterate) X(av_dict_free) X(av_dict_set)  \
    X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer)                        \
    X(av_frame_make_writable) X(av_freep) X(av_get_bytes_per_sample) X(av_interleaved_write_frame)          \
    X(av_log_set_level) X(av_malloc) X(av_opt_set) X(av_opt_set_double) X(av_packet_alloc)                 \
    X(av_packet_free) X(av_packet_rescale_ts) X(av_packet_unref) X(av_read_frame) X(av_rescale_q)           \
    X(av_sample_fmt_is_planar) X(av_samples_alloc_array_and_samples) X(av_strdup) X(av_strerror)            \
    X(av_write_trailer) X(avcodec_alloc_context3) X(avcodec_find_encoder) X(avcodec_find_encoder_by_name)   \
    X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_from_context)     \
    X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_receive_packet)                     \
    X(avcodec_send_frame) X(avcodec_send_packet)              \
    X(avformat_alloc_output_context2) X(avformat_close_input) X(avformat_find_stream_info)                  \
    X(avformat_free_context) X(avformat_new_stream) X(avformat_open_input) X(avformat_write_header)         \
    X(avio_alloc_context) X(avio_closep) X(avio_context_free) X(avio_flush) X(avio_open)                    \
    X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init) X(swr_set_matrix) \
    X(sws_freeContext) X(sws_getContext) X(sws_scale)

class FfmpegLibrary {
public:
    // The opened libraries, or nullptr when they cannot be opened (the reason is logged once).
    static const FfmpegLibrary* get();
    // Whether get() has opened them already (start-up probes ask without opening them).
    static bool isLoaded();
    // Why the libraries could not be opened ("" when they were).
    static std::string loadError();

#define TUFTIN_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    TUFTIN_FFMPEG_FUNCTIONS(TUFTIN_FFMPEG_POINTER)
#undef TUFTIN_FFMPEG_POINTER

private:
    FfmpegLibrary() = default;
    // A table with every pointer resolved, or nullptr with the missing one in `error`.
    static FfmpegLibrary* make(const SharedLibraries& libraries, std::string& error);
    static LazyFunctions<FfmpegLibrary>& lazy();
};

// Shorthand for call sites that already know the libraries are open.
inline const FfmpegLibrary& ffmpeg() {
    return *FfmpegLibrary::get();
}

} // namespace platform
