/*
 * Opens a movie file through FFmpeg, decodes its video stream forward and turns the picture due at
 * a given time into an Image. open() checks the file and the FFmpeg library before any FFmpeg
 * call, then restart() builds a Stream that holds the demuxer, decoder, packet and two frames.
 * frameAt() pulls pictures from Stream::decodeNext() until the next one is not yet due, and only
 * the last one taken goes through imageOfFrame(). The shown picture, its time and the pending
 * frame carry over between calls, so forward play continues where decoding stopped, while going
 * back runs restart() again.
 */
#include "platform/media/detail/MovieFrames.h"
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

// The log level is global to FFmpeg, so one call is enough. It goes through the loaded library,
// which is why open() calls this only after FfmpegLibrary::get() has succeeded.
void quietLog() {
    static std::once_flag once;
    std::call_once(once, [] { ffmpeg().av_log_set_level(AV_LOG_ERROR); });
}

// FFmpeg's function takes the address of a pointer and nulls it. Here that is the deleter's own
// copy, which is enough because unique_ptr gives up its pointer itself.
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
    // Each source has its own unit: ticks of the stream's time base, AV_TIME_BASE units for the
    // container, and frames. With a time base of 1/12800, 127488 ticks give 9.96 s; 250 frames at
    // 25 a second give 10 s, and the longer value wins. A file that states none of them gives 0.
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
    if (frame.width <= 0 || frame.height <= 0 || frame.width > Image::kMaxSide ||
        frame.height > Image::kMaxSide)
        return nullptr;
    std::unique_ptr<SwsContext, ScaleFreer> scale(
        ffmpeg().sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                frame.height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scale)
        return nullptr;
    // Scaled into FFmpeg's own padded buffer: its vector code may write past a row's end.
    std::unique_ptr<AVFrame, FrameFreer> rgb(ffmpeg().av_frame_alloc());
    if (!rgb)
        return nullptr;
    rgb->format = AV_PIX_FMT_RGB32;
    rgb->width = frame.width;
    rgb->height = frame.height;
    // Source and target have the same height, so any row count other than frame.height means the
    // conversion failed.
    if (ffmpeg().av_frame_get_buffer(rgb.get(), 0) < 0 ||
        ffmpeg().sws_scale(scale.get(), frame.data, frame.linesize, 0, frame.height, rgb->data,
                           rgb->linesize) != frame.height)
        return nullptr;
    std::vector<std::uint32_t> pixels(std::size_t(frame.width) * std::size_t(frame.height));
    // Rows are copied one by one because linesize may include padding: a row 100 pixels wide takes
    // 400 bytes but may lie 448 bytes from the next. The image's rows have no gaps.
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(&pixels[std::size_t(y) * std::size_t(frame.width)],
                    rgb->data[0] + std::ptrdiff_t(y) * rgb->linesize[0], std::size_t(frame.width) * 4);
    for (auto& pixel : pixels)
        pixel |= 0xFF000000u;
    return Image::create(frame.width, frame.height, std::move(pixels));
}

// The time of a decoded picture from the stream's start, in seconds.
double secondsOf(const AVFrame& frame, const AVStream& stream) {
    // Ticks count from the stream's own start: with start_time 1024 and a time base of 1/12800, a
    // picture at tick 1536 is at 512/12800 = 0.04 s. A picture without a timestamp counts as time
    // 0.
    const std::int64_t at =
        frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    if (at == AV_NOPTS_VALUE)
        return 0;
    const std::int64_t start = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
    return double(at - start) * av_q2d(stream.time_base);
}

} // namespace

// The decoding state of one pass through the file. `next` holds a pending picture only while
// hasNext is set, and `ended` is final: reading on takes a new Stream.
struct MovieFrames::Stream {
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder;
    std::unique_ptr<AVPacket, PacketFreer> packet;
    // The next picture, decoded but not yet due, and the one found due last.
    std::unique_ptr<AVFrame, FrameFreer> next, due;
    int index = -1;
    double duration = 0, interval = 1.0 / 25;
    bool hasNext = false, draining = false, ended = false;
    double nextAt = 0;

    // Decodes the picture after the last one into `next`; false at the end or on a decoding error.
    bool decodeNext() {
        while (!ended) {
            const int received = ffmpeg().avcodec_receive_frame(decoder.get(), next.get());
            if (received == 0) {
                nextAt = secondsOf(*next, *format->streams[index]);
                return hasNext = true;
            }
            // EAGAIN asks for more input, and there is none left once draining. Other codes mean
            // the end of the stream or an error, so both cases stop the loop for good.
            if (received != AVERROR(EAGAIN) || draining) {
                ended = true;
                break;
            }
            if (ffmpeg().av_read_frame(format.get(), packet.get()) < 0) {
                // The null packet makes the decoder hand out pictures it still holds back; without
                // it the last ones of the movie would be lost.
                draining = true;
                ffmpeg().avcodec_send_packet(decoder.get(), nullptr);
                continue;
            }
            if (packet->stream_index == index)
                ffmpeg().avcodec_send_packet(decoder.get(), packet.get());
            // Each packet read holds a reference to its data, so it is released here even when it
            // belongs to another stream, such as sound.
            ffmpeg().av_packet_unref(packet.get());
        }
        return hasNext = false;
    }
};

MovieFrames::MovieFrames(std::string path) : path_(std::move(path)) {}

MovieFrames::~MovieFrames() = default;

std::unique_ptr<MovieFrames> MovieFrames::open(const std::string& path, Error& error) {
    if (!FileSystem::exists(path) || FileSystem::isDirectory(path)) {
        error = movieError(path, kMoviePlayerErrorFileNotFound, "no movie file");
        return nullptr;
    }
    if (!FfmpegLibrary::get()) {
        error =
            movieError(path, kMoviePlayerErrorUnreadable, "no movie decoder: " + FfmpegLibrary::loadError());
        return nullptr;
    }
    quietLog();
    std::unique_ptr<MovieFrames> frames(new MovieFrames(path));
    if (!frames->restart(error))
        return nullptr;
    return frames;
}

bool MovieFrames::restart(Error& error) {
    // The old stream is closed first and the new one is built in a local, so a failure at any step
    // leaves stream_ null and never half set up. The shown picture is forgotten only on success.
    stream_.reset();
    auto stream = std::make_unique<Stream>();
    AVFormatContext* opened = nullptr;
    if (ffmpeg().avformat_open_input(&opened, path_.c_str(), nullptr, nullptr) < 0) {
        error = movieError(path_, kMoviePlayerErrorUnreadable, "unreadable movie file");
        return false;
    }
    // Owned from here on, so the early returns below close the file.
    stream->format.reset(opened);
    const AVCodec* codec = nullptr;
    stream->index = ffmpeg().avformat_find_stream_info(opened, nullptr) < 0
                        ? -1
                        : ffmpeg().av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream->index < 0 || !codec) {
        error = movieError(path_, kMoviePlayerErrorUnreadable, "no video in the movie file");
        return false;
    }
    const AVStream& video = *opened->streams[stream->index];
    stream->duration = durationOf(*opened, video);
    // The average rate comes first; 30000/1001 frames a second gives an interval of about 0.0334
    // s. Without a usable rate the default of 1/25 stays.
    if (video.avg_frame_rate.num > 0 && video.avg_frame_rate.den > 0)
        stream->interval = 1 / av_q2d(video.avg_frame_rate);
    else if (video.r_frame_rate.num > 0 && video.r_frame_rate.den > 0)
        stream->interval = 1 / av_q2d(video.r_frame_rate);
    stream->decoder.reset(ffmpeg().avcodec_alloc_context3(codec));
    stream->packet.reset(ffmpeg().av_packet_alloc());
    stream->next.reset(ffmpeg().av_frame_alloc());
    stream->due.reset(ffmpeg().av_frame_alloc());
    if (!stream->decoder || !stream->packet || !stream->next || !stream->due ||
        ffmpeg().avcodec_parameters_to_context(stream->decoder.get(), video.codecpar) < 0 ||
        ffmpeg().avcodec_open2(stream->decoder.get(), codec, nullptr) < 0) {
        error = movieError(path_, kMoviePlayerErrorUnreadable, "cannot decode the movie file");
        return false;
    }
    stream_ = std::move(stream);
    shown_.reset();
    shownAt_ = 0;
    showsFirst_ = false;
    return true;
}

double MovieFrames::duration() const {
    return stream_ ? stream_->duration : 0;
}

double MovieFrames::frameInterval() const {
    return stream_ ? stream_->interval : 1.0 / 25;
}

std::shared_ptr<Image> MovieFrames::frameAt(double seconds) {
    Error error;
    // Back in time: the pictures are read again from the start (not for a time before the first).
    if (shown_ && seconds < shownAt_ && !showsFirst_ && !restart(error))
        return nullptr;
    // There is no stream only after a failed restart. A time at or after the shown picture's then
    // still gets that picture, and an earlier one tries the restart again.
    if (!stream_)
        return shown_;
    Stream& s = *stream_;
    // With pictures at 0, 0.04, 0.08 and 0.12, a first call for 0.1 takes three and shows 0.08,
    // while 0.12 waits in `next`. A call for 0.11 then takes none and returns the same object; one
    // for 0.05 restarts and ends at 0.04.
    int taken = 0;
    // Only the last picture due is converted; those passed over on the way are not.
    while ((s.hasNext || s.decodeNext()) && (s.nextAt <= seconds || (!shown_ && taken == 0))) {
        // Swapping the pointers keeps the due picture intact while the next decode overwrites the
        // other frame.
        std::swap(s.next, s.due);
        s.hasNext = false;
        ++taken;
    }
    if (taken > 0) {
        if (auto image = imageOfFrame(*s.due)) {
            // Must be worked out before shown_ is set. While it is true, an earlier time has no
            // earlier picture to find, so frameAt() skips the restart.
            showsFirst_ = !shown_ && taken == 1;
            shown_ = std::move(image);
            shownAt_ = secondsOf(*s.due, *s.format->streams[s.index]);
        }
    }
    return shown_;
}

} // namespace platform::detail
