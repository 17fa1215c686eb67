/*
 * Reads a movie's length and first picture in one pass: open the container, pick the best video
 * stream, take the longest credible duration, then decode until one picture comes out.
 * FfmpegLibrary::get() has to succeed before the first FFmpeg call, the deleters' included. Each
 * FFmpeg object is held by a unique_ptr from the moment it is owned, so every early return
 * releases what was made so far. Nothing stays open after the call.
 */
#include "platform/media/detail/MovieFile.h"
#include "platform/audio/FfmpegLibrary.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/media/MoviePlayerController.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::detail {

namespace {

// The log level is global to FFmpeg, so this affects its other users in the process as well; once
// is enough.
void quietLog() {
    static std::once_flag once;
    std::call_once(once, [] { ffmpeg().av_log_set_level(AV_LOG_ERROR); });
}

// These deleters let unique_ptr own FFmpeg's objects. Most of the free functions want the
// pointer's address and null it, which here only touches the parameter's copy; sws_freeContext
// takes the pointer itself.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { ffmpeg().avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { ffmpeg().avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { ffmpeg().av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { ffmpeg().av_frame_free(&frame); }
};
struct ScaleFreer {
    void operator()(SwsContext* context) const { ffmpeg().sws_freeContext(context); }
};

Error movieError(const std::string& path, std::int64_t code, const std::string& what) {
    return Error::make(kMoviePlayerErrorDomain, code, what + ": " + path);
}

// The longest of what the file says: a muxer that leaves the last frame's duration out makes
// the stream one frame shorter than the pictures it holds.
double durationOf(const AVFormatContext& format, const AVStream& stream) {
    // Take 80 pictures at 10 fps with the last duration left out: the stream says 79 ticks of 0.1
    // s, so 7.9, while the frame count gives 80 / 10 = 8.0, which wins. Values that are unset or
    // not positive are skipped, and 0 is returned when none is usable.
    double seconds = 0;
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        seconds = double(stream.duration) * av_q2d(stream.time_base);
    if (format.duration != AV_NOPTS_VALUE && format.duration > 0)
        seconds = std::max(seconds, double(format.duration) / AV_TIME_BASE);
    if (stream.nb_frames > 0 && stream.r_frame_rate.num > 0 && stream.r_frame_rate.den > 0)
        seconds = std::max(seconds, double(stream.nb_frames) / av_q2d(stream.r_frame_rate));
    return seconds;
}

// The frame as opaque 0xAARRGGBB words in the machine's byte order, the image layout.
std::shared_ptr<Image> imageOfFrame(const AVFrame& frame) {
    // Checked before anything is allocated, so the sizes in a damaged file cannot ask for a huge
    // buffer.
    if (frame.width <= 0 || frame.height <= 0 || frame.width > Image::kMaxSide ||
        frame.height > Image::kMaxSide)
        return nullptr;
    // Source and target sizes are equal, so this converts the pixel format only.
    std::unique_ptr<SwsContext, ScaleFreer> scale(
        ffmpeg().sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width, frame.height,
                       AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scale)
        return nullptr;
    // Scaled into FFmpeg's own padded buffer: its vector code may write past a row's end.
    std::unique_ptr<AVFrame, FrameFreer> rgb(ffmpeg().av_frame_alloc());
    if (!rgb)
        return nullptr;
    rgb->format = AV_PIX_FMT_RGB32;
    rgb->width = frame.width;
    rgb->height = frame.height;
    // The buffer is sized from the format, width and height set above, so they must come first.
    // sws_scale returns the rows it wrote; fewer than the height counts as failure.
    if (ffmpeg().av_frame_get_buffer(rgb.get(), 0) < 0 ||
        ffmpeg().sws_scale(scale.get(), frame.data, frame.linesize, 0, frame.height, rgb->data, rgb->linesize) !=
            frame.height)
        return nullptr;
    // Copied row by row because linesize may include padding: 318 pixels take 1,272 bytes, yet the
    // next row may begin at 1,280. The image wants them packed.
    std::vector<std::uint32_t> pixels(std::size_t(frame.width) * std::size_t(frame.height));
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(&pixels[std::size_t(y) * std::size_t(frame.width)],
                    rgb->data[0] + std::ptrdiff_t(y) * rgb->linesize[0], std::size_t(frame.width) * 4);
    // Forces the top byte to full alpha, even if the source format carries transparency.
    for (auto& pixel : pixels)
        pixel |= 0xFF000000u;
    return Image::create(frame.width, frame.height, std::move(pixels));
}

// Asks the decoder for a picture first and feeds it one packet whenever it wants more, since a
// codec that reorders frames may need several before the first comes out. Null means no decoder,
// no picture or a failed conversion. The container's read position is moved on.
std::shared_ptr<Image> firstFrame(AVFormatContext& format, int streamIndex, const AVCodec& codec) {
    const AVStream& stream = *format.streams[streamIndex];
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(ffmpeg().avcodec_alloc_context3(&codec));
    std::unique_ptr<AVPacket, PacketFreer> packet(ffmpeg().av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(ffmpeg().av_frame_alloc());
    if (!decoder || !packet || !frame || ffmpeg().avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0 ||
        ffmpeg().avcodec_open2(decoder.get(), &codec, nullptr) < 0)
        return nullptr;
    bool draining = false;
    for (;;) {
        const int received = ffmpeg().avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0)
            return imageOfFrame(*frame);
        // While draining no more input can come, so a request for more must end the loop or it
        // would never finish.
        if (received != AVERROR(EAGAIN) || draining)
            return nullptr;
        const int read = ffmpeg().av_read_frame(&format, packet.get());
        // At the end of the file, a null packet makes the decoder hand out pictures it is still
        // holding back, as in a movie of very few frames.
        if (read < 0) {
            draining = true;
            ffmpeg().avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        // Packets of other streams, such as sound, are dropped. The one packet is reused, so its
        // data is released on each round.
        if (packet->stream_index == streamIndex)
            ffmpeg().avcodec_send_packet(decoder.get(), packet.get());
        ffmpeg().av_packet_unref(packet.get());
    }
}

} // namespace

// On success only `movie` is written, on failure only `error`. A true result does not promise a
// picture: still is null when the first frame could not be decoded.
bool readMovieFile(const std::string& path, MovieFile& movie, Error& error) {
    if (!FileSystem::exists(path) || FileSystem::isDirectory(path)) {
        error = movieError(path, kMoviePlayerErrorFileNotFound, "no movie file");
        return false;
    }
    if (!FfmpegLibrary::get()) {
        error = movieError(path, kMoviePlayerErrorUnreadable, "no movie decoder: " + FfmpegLibrary::loadError());
        return false;
    }
    quietLog();
    AVFormatContext* opened = nullptr;
    if (ffmpeg().avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
        error = movieError(path, kMoviePlayerErrorUnreadable, "unreadable movie file");
        return false;
    }
    // Owned only from here, because avformat_open_input frees the context itself when it fails.
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    const AVCodec* codec = nullptr;
    // Probing comes first, as some containers do not describe their streams fully in the header.
    // Its failure becomes -1 and shares the "no video" error with a missing stream or decoder.
    const int stream = ffmpeg().avformat_find_stream_info(format.get(), nullptr) < 0
                           ? -1
                           : ffmpeg().av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        error = movieError(path, kMoviePlayerErrorUnreadable, "no video in the movie file");
        return false;
    }
    movie.duration = durationOf(*format, *format->streams[stream]);
    movie.still = firstFrame(*format, stream, *codec);
    return true;
}

} // namespace platform::detail
