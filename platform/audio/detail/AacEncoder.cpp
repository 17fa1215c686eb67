/*
 * Turns blocks of PCM of varying length into an AAC file, and picks the encoder for a requested
 * format. create() builds codec, container, FIFO and frame in that order; write() queues samples
 * and encodes as soon as a full codec frame is there; finish() encodes the remainder, flushes the
 * codec and completes the file. encodeFrame() and drainPackets() are the shared path from FIFO to
 * container. A null muxer_ selects the CAF path throughout, and the running frame count nextPts_
 * supplies both the timestamps and the CAF length.
 */
#include "platform/audio/ExtAudioFile.h"
#include "platform/audio/FfmpegLibrary.h"
#include "platform/audio/detail/AudioCodec.h"
#include "platform/audio/detail/CafAacWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
}

namespace platform::detail {

namespace {

// FFmpeg's AAC encoder fed in whole frames through a FIFO; packets go to FFmpeg's MP4 muxer (m4a)
// or to a CafAacWriter (CAF), which writes the file when the encoder finishes.
class AacEncoder final : public AudioEncoder {
public:
    // Also cleans up after a create() that failed halfway, since these FFmpeg free functions
    // accept null. The output is still open here only when finish() did not run, because
    // avio_closep nulls pb.
    ~AacEncoder() override {
        if (muxer_ && muxer_->pb)
            ffmpeg().avio_closep(&muxer_->pb);
        ffmpeg().av_audio_fifo_free(fifo_);
        ffmpeg().av_frame_free(&frame_);
        ffmpeg().av_packet_free(&packet_);
        ffmpeg().avcodec_free_context(&codec_);
        ffmpeg().avformat_free_context(muxer_);
    }

    static OSStatus create(const std::string& path, AudioFileType type, const AudioStreamFormat& format,
                           std::unique_ptr<AudioEncoder>& result) {
        // No object exists before this check passes, so the destructor never calls ffmpeg()
        // without the library.
        if (!FfmpegLibrary::get())
            return kAudioFormatUnsupportedDataFormatError;
        quietFfmpegLog();
        if (type != AudioFileType::m4a && type != AudioFileType::caf)
            return kAudioFileUnsupportedFileTypeError;
        const int rate = int(format.sampleRate);
        const int channels = int(format.channelsPerFrame);
        if (rate < 1 || channels < 1 || channels > 8)
            return kAudioFormatUnsupportedDataFormatError;
        std::unique_ptr<AacEncoder> e(new AacEncoder);
        e->path_ = path;
        const AVCodec* codec = ffmpeg().avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return kAudioFormatUnsupportedDataFormatError;
        if (type == AudioFileType::m4a &&
            (ffmpeg().avformat_alloc_output_context2(&e->muxer_, nullptr, "ipod", path.c_str()) < 0 || !e->muxer_))
            return kAudioFileUnsupportedFileTypeError;
        e->codec_ = ffmpeg().avcodec_alloc_context3(codec);
        if (!e->codec_)
            return kAudioFileIOError;
        e->codec_->sample_rate = rate;
        ffmpeg().av_channel_layout_default(&e->codec_->ch_layout, channels);
        e->codec_->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        e->codec_->bit_rate = 64000 * channels;
        // Timestamps therefore count sample frames: at 44,100 Hz a pts of 44,100 is one second.
        e->codec_->time_base = AVRational{1, rate};
        // Both containers carry the decoder configuration out of band.
        e->codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (ffmpeg().avcodec_open2(e->codec_, codec, nullptr) < 0)
            return kAudioFormatUnsupportedDataFormatError;
        // Has to follow avcodec_open2, which fills the extradata and parameters that the container
        // copies.
        if (OSStatus err = e->openContainer())
            return err;
        e->frameSize_ = e->codec_->frame_size > 0 ? e->codec_->frame_size : 1024;
        e->fifo_ = ffmpeg().av_audio_fifo_alloc(e->codec_->sample_fmt, channels, e->frameSize_ * 2);
        e->frame_ = ffmpeg().av_frame_alloc();
        e->packet_ = ffmpeg().av_packet_alloc();
        if (!e->fifo_ || !e->frame_ || !e->packet_)
            return kAudioFileIOError;
        // av_frame_get_buffer sizes the buffer from these fields, so they are set first, with a
        // full frame's length; a shorter last frame then fits too.
        e->frame_->nb_samples = e->frameSize_;
        e->frame_->format = e->codec_->sample_fmt;
        e->frame_->sample_rate = rate;
        if (ffmpeg().av_channel_layout_copy(&e->frame_->ch_layout, &e->codec_->ch_layout) < 0 ||
            ffmpeg().av_frame_get_buffer(e->frame_, 0) < 0)
            return kAudioFileIOError;
        e->layout_ = {e->codec_->sample_fmt, channels, rate};
        result = std::move(e);
        return kAudioNoError;
    }

    SampleLayout layout() const override { return layout_; }

    OSStatus write(const std::uint8_t* const* planes, int frames) override {
        if (finished_)
            return kAudioFileNotOpenError;
        if (frames <= 0)
            return kAudioNoError;
        // The FIFO grows when a block exceeds its free space, so a block may be longer than the
        // two frames allocated. The casts only satisfy the C signature; the samples are read, not
        // changed.
        if (ffmpeg().av_audio_fifo_write(fifo_, reinterpret_cast<void**>(const_cast<std::uint8_t**>(planes)), frames) < frames)
            return kAudioFileIOError;
        // With 1024-frame codec frames, a first write of 2500 encodes two and leaves 452 in the
        // FIFO for the next write or finish().
        while (ffmpeg().av_audio_fifo_size(fifo_) >= frameSize_)
            if (OSStatus err = encodeFrame(frameSize_))
                return err;
        return kAudioNoError;
    }

    OSStatus finish() override {
        if (finished_)
            return kAudioFileNotOpenError;
        // Set before the work starts, so a finish() that fails cannot be repeated and later writes
        // are refused.
        finished_ = true;
        OSStatus err = kAudioNoError;
        // The encoder accepts a short frame only as its last one, which is why write() never sends
        // a partial one.
        if (const int rest = ffmpeg().av_audio_fifo_size(fifo_); rest > 0)
            err = encodeFrame(rest);
        // A null frame puts the encoder into draining mode; the packets it still holds then come
        // out until AVERROR_EOF.
        if (!err && ffmpeg().avcodec_send_frame(codec_, nullptr) < 0)
            err = kAudioFileIOError;
        if (!err)
            err = drainPackets();
        // The trailer and the close are attempted even after an earlier error, and the first error
        // is the one returned. The CAF file is written only when everything before it succeeded.
        if (muxer_) {
            if (ffmpeg().av_write_trailer(muxer_) < 0 && !err)
                err = kAudioFileIOError;
            if (ffmpeg().avio_closep(&muxer_->pb) < 0 && !err)
                err = kAudioFileIOError;
        } else if (!err) {
            err = caf_->write(path_, nextPts_, std::uint32_t(std::max(0, codec_->initial_padding)));
        }
        return err;
    }

private:
    AacEncoder() = default;

    OSStatus openContainer() {
        if (!muxer_) {
            std::vector<std::uint8_t> config(codec_->extradata, codec_->extradata + codec_->extradata_size);
            caf_ = std::make_unique<CafAacWriter>(codec_->sample_rate, std::uint32_t(codec_->ch_layout.nb_channels),
                                                  std::move(config), std::uint32_t(codec_->bit_rate));
            return kAudioNoError;
        }
        stream_ = ffmpeg().avformat_new_stream(muxer_, nullptr);
        if (!stream_ || ffmpeg().avcodec_parameters_from_context(stream_->codecpar, codec_) < 0)
            return kAudioFileIOError;
        // Only a proposal: avformat_write_header may choose another time base, so drainPackets()
        // rescales each packet to the stream's final one.
        stream_->time_base = codec_->time_base;
        if (ffmpeg().avio_open(&muxer_->pb, path_.c_str(), AVIO_FLAG_WRITE) < 0)
            return kAudioFileIOError;
        if (ffmpeg().avformat_write_header(muxer_, nullptr) < 0)
            return kAudioFileIOError;
        return kAudioNoError;
    }

    OSStatus encodeFrame(int frames) {
        // The encoder may still hold a reference to the previous frame's buffer; this gives the
        // frame a fresh one in that case. It runs before nb_samples is lowered, so the replacement
        // has full length.
        if (ffmpeg().av_frame_make_writable(frame_) < 0)
            return kAudioFileIOError;
        frame_->nb_samples = frames;
        if (ffmpeg().av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), frames) < frames)
            return kAudioFileIOError;
        // The pts is the position of the frame's first sample: 0, 1024, 2048 and so on for
        // 1024-frame codec frames.
        frame_->pts = nextPts_;
        nextPts_ += frames;
        if (ffmpeg().avcodec_send_frame(codec_, frame_) < 0)
            return kAudioFileIOError;
        return drainPackets();
    }

    OSStatus drainPackets() {
        for (;;) {
            int r = ffmpeg().avcodec_receive_packet(codec_, packet_);
            // EAGAIN means the encoder wants more input, EOF that it is fully drained; both end
            // the loop normally.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return kAudioNoError;
            if (r < 0)
                return kAudioFileIOError;
            if (!muxer_) {
                caf_->addPacket(packet_->data, std::size_t(packet_->size));
                // Needed on this path only, as av_interleaved_write_frame takes over the packet's
                // reference itself.
                ffmpeg().av_packet_unref(packet_);
                continue;
            }
            ffmpeg().av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            if (ffmpeg().av_interleaved_write_frame(muxer_, packet_) < 0)
                return kAudioFileIOError;
        }
    }

    std::string path_;
    AVFormatContext* muxer_ = nullptr;
    // Owned by muxer_ and freed with it.
    AVStream* stream_ = nullptr;
    std::unique_ptr<CafAacWriter> caf_;
    AVCodecContext* codec_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int frameSize_ = 1024;
    std::int64_t nextPts_ = 0;
    bool finished_ = false;
    SampleLayout layout_;
};

} // namespace

OSStatus createAacEncoder(const std::string& path, AudioFileType type, const AudioStreamFormat& format,
                          std::unique_ptr<AudioEncoder>& encoder) {
    return AacEncoder::create(path, type, format, encoder);
}

OSStatus createEncoder(const std::string& path, AudioFileType type, const AudioStreamFormat& format,
                       std::unique_ptr<AudioEncoder>& encoder) {
    // Emptied first, so the refusal below leaves the caller no stale encoder.
    encoder.reset();
    if (format.isLinearPcm())
        return createSndfileEncoder(path, type, format, encoder);
    if (format.formatId != kAudioFormatAac)
        return kAudioFormatUnsupportedDataFormatError;
    return createAacEncoder(path, type, format, encoder);
}

} // namespace platform::detail
