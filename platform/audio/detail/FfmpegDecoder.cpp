/*
 * Decodes compressed audio files to PCM through FFmpeg and decides which decoder gets a file.
 * openDecoder tries the sndfile decoder first and falls back to FfmpegDecoder::open, which
 * prepares demuxer, codec and the trimming counts. next then feeds packets to the codec and
 * returns its frames, with skip_ taken off the front and remaining_ capping the total. The planes
 * it returns point into the reused frame_, so they must be consumed before the following call.
 */
#include "platform/audio/ExtAudioFile.h"
#include "platform/audio/FfmpegLibrary.h"
#include "platform/audio/detail/AudioCodec.h"
#include "platform/audio/detail/CafAacWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::detail {

void quietFfmpegLog() {
    // The log level is global to FFmpeg, so one call serves all decoders. It goes through
    // ffmpeg(), which is why open calls this after its library check.
    static std::once_flag once;
    std::call_once(once, [] { ffmpeg().av_log_set_level(AV_LOG_ERROR); });
}

namespace {

// Containers read through FFmpeg: MP4/m4a, CAF and raw AAC. Anything else (a text file that happens
// to probe as some exotic format) is refused.
bool acceptedDemuxer(const char* name) {
    // FFmpeg names its MP4 demuxer with a comma-separated list of formats, hence the substring
    // search; the other two names are compared whole.
    return name && (std::strstr(name, "mp4") || std::strstr(name, "m4a") || std::strcmp(name, "caf") == 0 ||
                    std::strcmp(name, "aac") == 0);
}

AudioFormatId formatIdForCodec(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_AAC: return kAudioFormatAac;
    case AV_CODEC_ID_ALAC: return kAudioFormatAppleLossless;
    case AV_CODEC_ID_MP3: return kAudioFormatMp3;
    // Other codecs are labelled linear PCM. This affects what fileFormat() reports, not the
    // decoding, which uses the codec FFmpeg found.
    default: return kAudioFormatLinearPcm;
    }
}

class FfmpegDecoder final : public AudioDecoder {
public:
    // Also cleans up after an early return from open: the pointers start out null, and these
    // FFmpeg functions accept a pointer to null.
    ~FfmpegDecoder() override {
        ffmpeg().av_frame_free(&frame_);
        ffmpeg().av_packet_free(&packet_);
        ffmpeg().avcodec_free_context(&codec_);
        ffmpeg().avformat_close_input(&format_);
    }

    static OSStatus open(const std::string& path, std::unique_ptr<AudioDecoder>& result) {
        if (!FfmpegLibrary::get())
            return kAudioFileUnsupportedFileTypeError;
        quietFfmpegLog();
        std::unique_ptr<FfmpegDecoder> d(new FfmpegDecoder);
        if (ffmpeg().avformat_open_input(&d->format_, path.c_str(), nullptr, nullptr) < 0)
            return missingOrInvalid(path);
        // The container name is checked first, so a refused file is not read further for stream
        // details.
        if (!acceptedDemuxer(d->format_->iformat->name) || ffmpeg().avformat_find_stream_info(d->format_, nullptr) < 0)
            return kAudioFileInvalidFileError;
        const AVCodec* codec = nullptr;
        d->stream_ = ffmpeg().av_find_best_stream(d->format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (d->stream_ < 0 || !codec)
            return kAudioFileInvalidFileError;
        AVStream* st = d->format_->streams[d->stream_];
        d->codec_ = ffmpeg().avcodec_alloc_context3(codec);
        if (!d->codec_ || ffmpeg().avcodec_parameters_to_context(d->codec_, st->codecpar) < 0 ||
            ffmpeg().avcodec_open2(d->codec_, codec, nullptr) < 0)
            return kAudioFormatUnsupportedDataFormatError;
        if (d->codec_->sample_rate < 1 || d->codec_->ch_layout.nb_channels < 1)
            return kAudioFileInvalidFileError;
        d->packet_ = ffmpeg().av_packet_alloc();
        d->frame_ = ffmpeg().av_frame_alloc();
        if (!d->packet_ || !d->frame_)
            return kAudioFileIOError;

        // Fixed here for the decoder's whole life; next refuses a frame whose format, channels or
        // rate differ.
        d->layout_ = {d->codec_->sample_fmt, d->codec_->ch_layout.nb_channels, d->codec_->sample_rate};
        d->fileFormat_.sampleRate = d->layout_.rate;
        d->fileFormat_.formatId = formatIdForCodec(codec->id);
        d->fileFormat_.channelsPerFrame = std::uint32_t(d->layout_.channels);
        d->fileFormat_.framesPerPacket = std::uint32_t(d->codec_->frame_size > 0 ? d->codec_->frame_size : 0);
        // Converts time units to frames: 2500 units of 1/1000 s at 44100 Hz become 110250. The
        // container's overall duration is used when the stream states none.
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            d->length_ = ffmpeg().av_rescale_q(st->duration, st->time_base, AVRational{1, d->layout_.rate});
        else if (d->format_->duration > 0)
            d->length_ = ffmpeg().av_rescale_q(d->format_->duration, AV_TIME_BASE_Q, AVRational{1, d->layout_.rate});
        // Encoder delay and end padding are left out, as the container says: MP4 states the playing
        // length (its edit list already skips the delay), CAF its packet table's priming and valid frames.
        if (std::strcmp(d->format_->iformat->name, "caf") == 0) {
            std::int64_t valid = 0;
            std::uint32_t priming = 0;
            // Without a readable table remaining_ stays -1 and the whole stream is handed out,
            // with length_ still the estimate from the duration.
            if (readCafPacketTable(path, valid, priming)) {
                d->skip_ = priming;
                d->length_ = d->remaining_ = valid;
            }
        } else if (d->length_ > 0) {
            d->remaining_ = d->length_;
        }
        result = std::move(d);
        return kAudioNoError;
    }

    AudioStreamFormat fileFormat() const override { return fileFormat_; }
    SampleLayout layout() const override { return layout_; }
    std::int64_t lengthFrames() const override { return length_; }

    int next(const std::uint8_t* const*& planes) override {
        for (;;) {
            // The codec is asked for output before it gets more input, since a packet may yield no
            // frame or several. A packet is read when the codec answers EAGAIN.
            int r = ffmpeg().avcodec_receive_frame(codec_, frame_);
            if (r == 0) {
                if (frame_->format != layout_.format || frame_->ch_layout.nb_channels != layout_.channels ||
                    frame_->sample_rate != layout_.rate)
                    return kAudioFormatUnsupportedDataFormatError;
                // The delay can span several frames: with 2112 to skip and 1024 per frame, two
                // frames vanish whole, and the third loses 64 and returns 960.
                int start = std::min<std::int64_t>(skip_, frame_->nb_samples);
                skip_ -= start;
                int frames = frame_->nb_samples - start;
                if (remaining_ >= 0) {
                    frames = int(std::min<std::int64_t>(frames, remaining_));
                    remaining_ -= frames;
                }
                // Once remaining_ reaches 0, later frames are decoded and dropped here until the
                // input ends, and the caller then gets 0.
                if (frames <= 0)
                    continue;
                planes = offsetPlanes(start);
                return frames;
            }
            if (r == AVERROR_EOF)
                return 0;
            if (r != AVERROR(EAGAIN))
                return kAudioFileIOError;
            // The codec has already been told to drain, so a further request for input is treated
            // as the end instead of looping.
            if (inputEnded_)
                return 0;
            r = ffmpeg().av_read_frame(format_, packet_);
            if (r < 0) {
                // The end of the file, or a file cut short: what was read is decoded to its end.
                ffmpeg().avcodec_send_packet(codec_, nullptr);
                // The null packet starts draining; the loop returns to collect frames the codec
                // still holds.
                inputEnded_ = true;
                continue;
            }
            if (packet_->stream_index == stream_)
                ffmpeg().avcodec_send_packet(codec_, packet_); // a damaged packet is skipped
            // Packets of other streams must be released too, because each av_read_frame hands over
            // a new reference.
            ffmpeg().av_packet_unref(packet_);
        }
    }

private:
    FfmpegDecoder() = default;

    const std::uint8_t* const* offsetPlanes(int start) {
        if (start == 0)
            return frame_->extended_data;
        const bool planar = ffmpeg().av_sample_fmt_is_planar(AVSampleFormat(frame_->format));
        const int planeCount = planar ? layout_.channels : 1;
        // Bytes from one frame to the next within a plane: 2 × 2 = 4 for interleaved 16-bit
        // stereo, 4 for planar float. Skipping 64 frames moves either by 256 bytes.
        const int step = ffmpeg().av_get_bytes_per_sample(AVSampleFormat(frame_->format)) * (planar ? 1 : layout_.channels);
        shifted_.resize(std::size_t(planeCount));
        for (int p = 0; p < planeCount; ++p)
            shifted_[std::size_t(p)] = frame_->extended_data[p] + std::size_t(start) * std::size_t(step);
        return shifted_.data();
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    bool inputEnded_ = false;
    SampleLayout layout_;
    AudioStreamFormat fileFormat_;
    std::int64_t length_ = 0;
    std::int64_t skip_ = 0;       // decoded frames still to drop (encoder delay)
    std::int64_t remaining_ = -1; // frames still to hand out; -1 when the container does not say
    // Keeps the pointer array alive after offsetPlanes returns it.
    std::vector<const std::uint8_t*> shifted_;
};

} // namespace

OSStatus openDecoder(const std::string& path, std::unique_ptr<AudioDecoder>& decoder) {
    decoder.reset();
    const OSStatus err = openSndfileDecoder(path, decoder);
    // One error, an invalid file, leads on to FFmpeg; success and all other errors are final.
    if (err != kAudioFileInvalidFileError)
        return err;
    return FfmpegDecoder::open(path, decoder);
}

SampleLayout clientLayout(const AudioStreamFormat& format) {
    // Stays NONE for integer widths other than 16 and 32, which the caller can test for. The
    // formats chosen below are interleaved.
    AVSampleFormat f = AV_SAMPLE_FMT_NONE;
    if (format.isFloat())
        f = AV_SAMPLE_FMT_FLT;
    else if (format.bitsPerChannel == 16)
        f = AV_SAMPLE_FMT_S16;
    else if (format.bitsPerChannel == 32)
        f = AV_SAMPLE_FMT_S32;
    return {f, int(format.channelsPerFrame), int(format.sampleRate)};
}

} // namespace platform::detail
