/*
 * Encodes video frames to H.264 and mono samples to AAC, and muxes them into an MP4 written
 * through FileOutputStream. Inputs are declared first; startWriting() then builds encoders, muxer
 * and file, the append calls push data through conversion, encoder and muxer, and finishWriting()
 * drains the encoders and writes the trailer. The state lives in Impl, whose status gates the
 * calls: inputs are accepted while Unknown, data while Writing. Errors go through fail(), which
 * sets Failed, so later appends are refused. The readiness checks keep the video from running far
 * ahead of the audio.
 */
#include "platform/media/AssetWriter.h"
#include "platform/audio/FfmpegLibrary.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileOutputStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <vector>

namespace platform {

namespace {

constexpr int kIoBufferSize = 1 << 16;
constexpr const char* kDomain = "AVFoundationErrorDomain";
// The video waits while the audio lags it by more than this.
constexpr double kMaxAudioLag = 0.5;

std::string ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg().av_strerror(code, text, sizeof text);
    return text;
}

// The muxer's output: the file system's stream, whose failures are remembered.
struct OutputIo {
    FileOutputStream stream;
    // Once set it stays set: writePacket() refuses further writes, and the code calling the muxer
    // tests it too, so a failure counts even where FFmpeg's return code shows none.
    bool failed = false;
};

int writePacket(void* opaque, std::uint8_t* buffer, int size) {
    auto& io = *static_cast<OutputIo*>(opaque);
    if (io.failed || !io.stream.write(buffer, std::size_t(size))) {
        io.failed = true;
        return AVERROR(EIO);
    }
    return size;
}

// Lets the muxer go back to fill in sizes it did not know at first. FFmpeg may add AVSEEK_FORCE to
// whence, so it is masked off, and AVSEEK_SIZE asks for the length without moving. From position
// 100, SEEK_CUR with -20 gives 80; a target below zero is refused before the cast to unsigned.
std::int64_t seekOutput(void* opaque, std::int64_t offset, int whence) {
    auto& io = *static_cast<OutputIo*>(opaque);
    std::int64_t to = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return std::int64_t(io.stream.length());
    case SEEK_CUR:
        to += std::int64_t(io.stream.position());
        break;
    case SEEK_END:
        to += std::int64_t(io.stream.length());
        break;
    default:
        break;
    }
    if (to < 0 || !io.stream.seek(std::uint64_t(to)))
        return AVERROR(EIO);
    return to;
}

} // namespace

struct AssetWriter::Impl {
    std::string path;
    bool optimizeForNetwork = false;
    bool hasVideo = false, hasAudio = false;
    VideoSettings video;
    AudioSettings audio;
    Status status = Status::Unknown;
    Error error;

    OutputIo io;
    AVFormatContext* format = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVCodecContext* videoCodec = nullptr;
    AVCodecContext* audioCodec = nullptr;
    AVFrame* videoFrame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    std::vector<float> pendingAudio; // converted samples not yet a whole encoder frame
    // Doubles as the pts of the next audio frame. Between successful appends it trails
    // audioSamplesAppended by what waits in pendingAudio.
    std::int64_t audioSamplesSent = 0;
    std::int64_t audioSamplesAppended = 0;
    double videoEnd = 0; // end of the last frame appended, seconds
    bool videoFinished = false, audioFinished = false;

    ~Impl() { release(); }

    // Can run more than once: pointers are null until made and null again once freed, so the
    // destructor may follow finishWriting() or cancelWriting(). The file is closed last, after the
    // muxer and avio context that use it.
    void release() {
        if (!FfmpegLibrary::isLoaded()) // nothing was made without it
            return;
        ffmpeg().sws_freeContext(scaler);
        scaler = nullptr;
        ffmpeg().swr_free(&resampler);
        ffmpeg().av_frame_free(&videoFrame);
        ffmpeg().av_frame_free(&audioFrame);
        ffmpeg().av_packet_free(&packet);
        ffmpeg().avcodec_free_context(&videoCodec);
        ffmpeg().avcodec_free_context(&audioCodec);
        if (format) {
            if (format->pb) {
                // avio_context_free() does not free the buffer. It is reached through pb because
                // avio may have replaced the one startWriting() allocated.
                ffmpeg().av_freep(&format->pb->buffer);
                ffmpeg().avio_context_free(&format->pb);
            }
            ffmpeg().avformat_free_context(format);
            format = nullptr;
        }
        if (io.stream.isOpen())
            io.stream.close();
    }

    // Returns false so that callers can return its result directly. Only a negative code adds
    // FFmpeg's text; a remembered write failure adds the stream's own message, which says more
    // than the EIO FFmpeg was given.
    bool fail(const std::string& what, int code = 0) {
        status = Status::Failed;
        std::string text = what;
        if (code < 0)
            text += ": " + ffmpegError(code);
        if (io.failed)
            text += ": " + io.stream.lastError().localizedDescription();
        error = Error::make(kDomain, -11800, text);
        Log::error("asset writer " + path + ": " + text);
        return false;
    }

    // Passes on the packets the encoder has ready. EAGAIN means it wants more input and EOF that
    // it is drained; both end the loop normally.
    bool writePackets(AVCodecContext* codec, AVStream* stream) {
        for (;;) {
            const int rc = ffmpeg().avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return fail("cannot encode", rc);
            // One tick of the video codec's time base is one frame, so this gives the packet a
            // frame's length.
            if (codec == videoCodec && packet->duration == 0)
                packet->duration = 1;
            // The muxer may choose another stream time base when it writes the header. Frame 3 at
            // 30 fps would become 1536 in a stream counting 1/15360 s.
            ffmpeg().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves it blank, so the one packet serves
            // each round.
            const int written = ffmpeg().av_interleaved_write_frame(format, packet);
            if (written < 0 || io.failed)
                return fail("cannot write", written);
        }
    }

    // A null frame ends the input and makes the encoder release what it holds. Ending it a second
    // time gives EOF, which is accepted.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        const int rc = ffmpeg().avcodec_send_frame(codec, frame);
        if (rc < 0 && !(frame == nullptr && rc == AVERROR_EOF))
            return fail("cannot encode", rc);
        return writePackets(codec, stream);
    }

    // Encodes whole encoder frames of the pending audio; all of it when `last`.
    bool encodePendingAudio(bool last) {
        // An encoder without a fixed frame size reports 0; the fallback must match the one in
        // openAudio(), which sized audioFrame's buffer.
        const int frameSize = audioCodec->frame_size > 0 ? audioCodec->frame_size : 1024;
        std::size_t used = 0;
        // With 1024-sample frames and 2500 pending, two frames go out and 452 samples wait for the
        // next call; with last set they follow as a short third frame.
        while (pendingAudio.size() - used >= std::size_t(frameSize) || (last && pendingAudio.size() > used)) {
            const int count = int(std::min<std::size_t>(std::size_t(frameSize), pendingAudio.size() - used));
            // The encoder may still refer to the previous frame's buffer; in that case the frame
            // gets a new one instead of overwriting it.
            if (ffmpeg().av_frame_make_writable(audioFrame) < 0)
                return fail("cannot encode audio");
            audioFrame->nb_samples = count;
            std::copy_n(pendingAudio.data() + used, count, reinterpret_cast<float*>(audioFrame->data[0]));
            audioFrame->pts = audioSamplesSent;
            audioSamplesSent += count;
            used += std::size_t(count);
            if (!encode(audioCodec, audioStream, audioFrame))
                return false;
        }
        pendingAudio.erase(pendingAudio.begin(), pendingAudio.begin() + std::ptrdiff_t(used));
        return true;
    }

    // Options must be set before avcodec_open2(), and the stream's parameters copied after it,
    // when the encoder's headers exist. Whatever was made before a failure stays in Impl for
    // release().
    bool openVideo() {
        const AVCodec* codec = ffmpeg().avcodec_find_encoder_by_name("libx264");
        if (!codec)
            return fail("no H.264 encoder");
        videoCodec = ffmpeg().avcodec_alloc_context3(codec);
        videoCodec->width = video.width;
        videoCodec->height = video.height;
        // Time is counted in frames, so appendPixelBuffer() can use the frame number as pts.
        videoCodec->time_base = AVRational{1, video.framesPerSecond};
        videoCodec->framerate = AVRational{video.framesPerSecond, 1};
        videoCodec->pix_fmt = AV_PIX_FMT_YUV420P;
        videoCodec->bit_rate = video.averageBitRate;
        videoCodec->level = 30;
        // MP4 stores the codec headers once for the track, so the encoder must put them in its
        // extradata instead of the stream.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            videoCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ffmpeg().av_opt_set(videoCodec->priv_data, "profile", "baseline", 0);
        if (!video.preset.empty() && ffmpeg().av_opt_set(videoCodec->priv_data, "preset", video.preset.c_str(), 0) < 0)
            return fail("unknown H.264 preset " + video.preset);
        int rc = ffmpeg().avcodec_open2(videoCodec, codec, nullptr);
        if (rc < 0)
            return fail("cannot open the H.264 encoder", rc);
        videoStream = ffmpeg().avformat_new_stream(format, nullptr);
        rc = ffmpeg().avcodec_parameters_from_context(videoStream->codecpar, videoCodec);
        if (rc < 0)
            return fail("cannot describe the video", rc);
        videoStream->time_base = videoCodec->time_base;
        videoStream->avg_frame_rate = videoCodec->framerate;
        videoFrame = ffmpeg().av_frame_alloc();
        videoFrame->format = AV_PIX_FMT_YUV420P;
        videoFrame->width = video.width;
        videoFrame->height = video.height;
        if (ffmpeg().av_frame_get_buffer(videoFrame, 0) < 0)
            return fail("cannot make a video frame");
        // Bicubic, as the ffmpeg command line converts RGB to 4:2:0 (bilinear loses colour against
        // it), with accurate rounding, which gains a little more at no measurable cost.
        scaler = ffmpeg().sws_getContext(video.width, video.height, AV_PIX_FMT_BGR0, video.width,
                                         video.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND,
                                         nullptr, nullptr, nullptr);
        return scaler != nullptr || fail("cannot convert the pixels");
    }

    bool openAudio() {
        const AVCodec* codec = ffmpeg().avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return fail("no AAC encoder");
        audioCodec = ffmpeg().avcodec_alloc_context3(codec);
        audioCodec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audioCodec->sample_rate = audio.sampleRate;
        ffmpeg().av_channel_layout_default(&audioCodec->ch_layout, audio.channels);
        // With no bit rate given, 22050 Hz gets 32000 bits per second and 44100 Hz gets 128000.
        const int perChannel =
            audio.bitRatePerChannel > 0 ? audio.bitRatePerChannel : (audio.sampleRate < 40000 ? 32000 : 128000);
        audioCodec->bit_rate = std::int64_t(perChannel) * audio.channels;
        audioCodec->profile = FF_PROFILE_AAC_LOW;
        // Counts samples, matching the pts that encodePendingAudio() sets.
        audioCodec->time_base = AVRational{1, audio.sampleRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            audioCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int rc = ffmpeg().avcodec_open2(audioCodec, codec, nullptr);
        if (rc < 0)
            return fail("cannot open the AAC encoder", rc);
        audioStream = ffmpeg().avformat_new_stream(format, nullptr);
        // The parameters carry the encoder's start padding, so the muxer trims it: the track
        // starts at 0 and keeps its length.
        rc = ffmpeg().avcodec_parameters_from_context(audioStream->codecpar, audioCodec);
        if (rc < 0)
            return fail("cannot describe the audio", rc);
        audioStream->time_base = audioCodec->time_base;
        audioFrame = ffmpeg().av_frame_alloc();
        audioFrame->format = AV_SAMPLE_FMT_FLTP;
        audioFrame->sample_rate = audio.sampleRate;
        ffmpeg().av_channel_layout_copy(&audioFrame->ch_layout, &audioCodec->ch_layout);
        audioFrame->nb_samples = audioCodec->frame_size > 0 ? audioCodec->frame_size : 1024;
        if (ffmpeg().av_frame_get_buffer(audioFrame, 0) < 0)
            return fail("cannot make an audio frame");
        // Rate and layout are equal on both sides; only the sample type changes, from interleaved
        // 16-bit to the planar float the encoder was opened with.
        rc = ffmpeg().swr_alloc_set_opts2(&resampler, &audioCodec->ch_layout, AV_SAMPLE_FMT_FLTP, audio.sampleRate,
                                 &audioCodec->ch_layout, AV_SAMPLE_FMT_S16, audio.sampleRate, 0, nullptr);
        if (rc < 0 || ffmpeg().swr_init(resampler) < 0)
            return fail("cannot convert the samples", rc);
        return true;
    }
};

AssetWriter::AssetWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AssetWriter::~AssetWriter() = default;

std::unique_ptr<AssetWriter> AssetWriter::create(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    return std::unique_ptr<AssetWriter>(new AssetWriter(std::move(impl)));
}

// Takes effect only before startWriting(), which reads it for the header.
void AssetWriter::setShouldOptimizeForNetworkUse(bool optimize) {
    impl_->optimizeForNetwork = optimize;
}

// A second call before the start replaces the settings. The frame rate must be positive because it
// becomes a time base and a divisor.
bool AssetWriter::addVideoInput(const VideoSettings& settings) {
    if (impl_->status != Status::Unknown || settings.width <= 0 || settings.height <= 0 ||
        settings.framesPerSecond <= 0)
        return false;
    impl_->video = settings;
    impl_->hasVideo = true;
    return true;
}

// Mono only: pendingAudio and the copy into the encoder's frame handle a single plane.
bool AssetWriter::addAudioInput(const AudioSettings& settings) {
    if (impl_->status != Status::Unknown || settings.sampleRate <= 0 || settings.channels != 1)
        return false;
    impl_->audio = settings;
    impl_->hasAudio = true;
    return true;
}

// Video is required, audio optional. The encoders are opened before the file is created, so a
// missing encoder or unknown preset leaves the path untouched.
bool AssetWriter::startWriting() {
    auto& d = *impl_;
    if (d.status != Status::Unknown || !d.hasVideo)
        return d.fail("nothing to write");
    if (!FfmpegLibrary::get())
        return d.fail("no encoder library: " + FfmpegLibrary::loadError());
    ffmpeg().av_log_set_level(AV_LOG_ERROR);
    d.status = Status::Writing;
    if (ffmpeg().avformat_alloc_output_context2(&d.format, nullptr, "mp4", nullptr) < 0 || !d.format)
        return d.fail("no MP4 muxer");
    d.packet = ffmpeg().av_packet_alloc();
    if (!d.openVideo() || (d.hasAudio && !d.openAudio()))
        return false;
    if (!d.io.stream.open(d.path))
        return d.fail("cannot create the file: " + d.io.stream.lastError().localizedDescription());
    // Has to come from av_malloc(), since avio may reallocate or replace it.
    auto* buffer = static_cast<unsigned char*>(ffmpeg().av_malloc(kIoBufferSize));
    d.format->pb = ffmpeg().avio_alloc_context(buffer, kIoBufferSize, 1, &d.io, nullptr, writePacket, seekOutput);
    // The second pass that moves moov to the front reads the file back by its name.
    ffmpeg().av_freep(&d.format->url);
    d.format->url = ffmpeg().av_strdup(d.path.c_str());
    AVDictionary* options = nullptr;
    if (d.optimizeForNetwork)
        ffmpeg().av_dict_set(&options, "movflags", "+faststart", 0);
    const int rc = ffmpeg().avformat_write_header(d.format, &options);
    // The header call leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    ffmpeg().av_dict_free(&options);
    if (rc < 0 || d.io.failed)
        return d.fail("cannot write the header", rc);
    return true;
}

void AssetWriter::startSessionAtSourceTime(double) {}
void AssetWriter::endSessionAtSourceTime(double) {}

// Compares the ends of what was appended, not of what is encoded. With video up to 2.0 s and audio
// up to 1.4 s the lag is 0.6 and the video waits; audio up to 1.5 s lets it go on. Finished audio
// no longer holds it back.
bool AssetWriter::isVideoReadyForMoreMediaData() const {
    const auto& d = *impl_;
    if (d.status != Status::Writing || d.videoFinished)
        return false;
    if (!d.hasAudio || d.audioFinished)
        return true;
    const double audioEnd = double(d.audioSamplesAppended) / d.audio.sampleRate;
    return d.videoEnd - audioEnd <= kMaxAudioLag;
}

// Audio does not wait for the video, so a caller whose video is held back can go on by adding
// audio.
bool AssetWriter::isAudioReadyForMoreMediaData() const {
    const auto& d = *impl_;
    return d.status == Status::Writing && d.hasAudio && !d.audioFinished;
}

// stride is the distance between rows in bytes, at four bytes a pixel. The time is rounded to the
// nearest frame: at 30 fps, 0.1 s gives pts 3 and 1.02 s gives 31.
bool AssetWriter::appendPixelBuffer(const std::uint8_t* bgr0, int stride, double presentationSeconds) {
    auto& d = *impl_;
    if (d.status != Status::Writing || d.videoFinished || !bgr0)
        return false;
    if (ffmpeg().av_frame_make_writable(d.videoFrame) < 0)
        return d.fail("cannot encode video");
    const std::uint8_t* planes[1] = {bgr0};
    const int strides[1] = {stride};
    ffmpeg().sws_scale(d.scaler, planes, strides, 0, d.video.height, d.videoFrame->data, d.videoFrame->linesize);
    d.videoFrame->pts = std::llround(presentationSeconds * d.video.framesPerSecond);
    // The maximum keeps the end from moving back when a frame carries an earlier time.
    d.videoEnd = std::max(d.videoEnd, presentationSeconds + 1.0 / d.video.framesPerSecond);
    return d.encode(d.videoCodec, d.videoStream, d.videoFrame);
}

bool AssetWriter::appendAudioSamples(const std::int16_t* samples, int frames) {
    auto& d = *impl_;
    if (!isAudioReadyForMoreMediaData() || !samples || frames < 0)
        return false;
    const std::size_t at = d.pendingAudio.size();
    // Makes room so that swr_convert() writes straight behind the samples still waiting; the later
    // resize trims it to what was converted.
    d.pendingAudio.resize(at + std::size_t(frames));
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(d.pendingAudio.data() + at)};
    const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(samples)};
    const int converted = ffmpeg().swr_convert(d.resampler, out, frames, in, frames);
    if (converted < 0)
        return d.fail("cannot convert the samples", converted);
    d.pendingAudio.resize(at + std::size_t(converted));
    d.audioSamplesAppended += frames;
    return d.encodePendingAudio(false);
}

// Only stops further frames; the encoder is drained in finishWriting().
void AssetWriter::markVideoFinished() {
    impl_->videoFinished = true;
}

// Sends the last partial frame while appends are still possible, and does so once, as the flag is
// set afterwards.
void AssetWriter::markAudioFinished() {
    auto& d = *impl_;
    if (d.status == Status::Writing && d.hasAudio && !d.audioFinished)
        d.encodePendingAudio(true);
    d.audioFinished = true;
}

bool AssetWriter::finishWriting() {
    auto& d = *impl_;
    if (d.status != Status::Writing)
        return false;
    d.videoFinished = true;
    if (d.hasAudio && !d.audioFinished)
        markAudioFinished();
    // markAudioFinished() returns nothing, so a failure while encoding the tail shows only in the
    // status.
    if (d.status != Status::Writing)
        return false;
    // Both encoders give up what they hold before the trailer.
    if (!d.encode(d.videoCodec, d.videoStream, nullptr))
        return false;
    if (d.hasAudio && !d.encode(d.audioCodec, d.audioStream, nullptr))
        return false;
    const int rc = ffmpeg().av_write_trailer(d.format);
    if (rc < 0 || d.io.failed || d.format->pb->error < 0)
        return d.fail("cannot write the trailer", rc < 0 ? rc : d.format->pb->error);
    // Pushes avio's remaining bytes through writePacket(), which is why io.failed is tested again.
    // Completed is set only after the stream has flushed and closed without error.
    ffmpeg().avio_flush(d.format->pb);
    Error error;
    if (d.io.failed || !d.io.stream.flush(&error) || !d.io.stream.close(&error)) {
        // Makes fail() add the stream's message.
        d.io.failed = true;
        return d.fail("cannot close the file");
    }
    d.status = Status::Completed;
    d.release();
    return true;
}

// Frees everything without draining the encoders or writing a trailer. A status of Failed or
// Completed is kept.
void AssetWriter::cancelWriting() {
    auto& d = *impl_;
    if (d.status == Status::Writing)
        d.status = Status::Cancelled;
    d.release();
}

AssetWriter::Status AssetWriter::status() const {
    return impl_->status;
}

const Error& AssetWriter::error() const {
    return impl_->error;
}

} // namespace platform
