/*
 * Encodes float samples and drawn frames into in-memory sound and movie files with FFmpeg, and
 * reads such files back for their samples or basic facts. FFmpeg's reads, writes and seeks go
 * through callbacks onto a byte vector with a position. Encoding has a fixed order: construct a
 * Muxer, check valid(), set the encoder's fields through context(), call open(), send() frame by
 * frame, then finish() to take the bytes. Decoding and probing build a Demuxer and give up when
 * its format() is null. Failures come back as empty bytes or nullopt, and the encoders can also
 * fill an error string.
 */
#include "resources/MediaCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>

namespace resgen {

namespace {

constexpr int kIoBufferSize = 1 << 16;
constexpr std::size_t kScalerReadPast = 64; // bytes swscale may read past its source's end

// An in-memory file for FFmpeg's I/O: the MP4 muxer seeks back to finish its index.
struct MemoryFile {
    Bytes data;
    std::int64_t position = 0;
};

// The vector grows only when a write passes its end, so rewriting an earlier part keeps the
// length. With 100 bytes held and position 40, writing 8 leaves 100 bytes and position 48. After a
// seek past the end, resize fills the gap with zeros.
int writeMemory(void* opaque, uint8_t* buffer, int size)
{
    auto* file = static_cast<MemoryFile*>(opaque);
    size_t end = static_cast<size_t>(file->position) + size;
    if (file->data.size() < end)
        file->data.resize(end);
    std::memcpy(file->data.data() + file->position, buffer, size);
    file->position = static_cast<std::int64_t>(end);
    return size;
}

// Gives at most what is left, so a request for 65536 bytes with 100 left returns 100. The next
// call returns AVERROR_EOF, the code FFmpeg expects at the end instead of 0.
int readMemory(void* opaque, uint8_t* buffer, int size)
{
    auto* file = static_cast<MemoryFile*>(opaque);
    std::int64_t left = static_cast<std::int64_t>(file->data.size()) - file->position;
    if (left <= 0)
        return AVERROR_EOF;
    int n = static_cast<int>(std::min<std::int64_t>(left, size));
    std::memcpy(buffer, file->data.data() + file->position, n);
    file->position += n;
    return n;
}

int64_t seekMemory(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(opaque);
    auto size = static_cast<std::int64_t>(file->data.size());
    // AVSEEK_FORCE is a flag that can be added to whence, so it is masked off before comparing.
    // AVSEEK_SIZE only asks for the length and must leave the position alone.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        file->position = offset;
        break;
    case SEEK_CUR:
        file->position += offset;
        break;
    case SEEK_END:
        file->position = size + offset;
        break;
    default:
        return -1;
    }
    return file->position;
}

// FFmpeg's encoders chat on stderr (rate-control summaries); only errors are worth a line.
void quietLogs()
{
    // The log level is global to the process, so one call serves however many muxers and demuxers
    // are made.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// One output file: format context on memory, one stream, its encoder.
class Muxer {
public:
    // A null codec or a failed format allocation returns early and leaves context_ null, which is
    // what valid() reports. open() and send() use context_ unchecked, so callers test valid()
    // first.
    Muxer(const char* formatName, const AVCodec* codec) : codec_(codec)
    {
        quietLogs();
        avformat_alloc_output_context2(&format_, nullptr, formatName, nullptr);
        if (!format_ || !codec)
            return;
        format_->flags |= AVFMT_FLAG_BITEXACT;
        stream_ = avformat_new_stream(format_, nullptr);
        context_ = avcodec_alloc_context3(codec);
        context_->flags |= AV_CODEC_FLAG_BITEXACT;
        // Formats such as MP4 keep the codec's setup data in the file header, not in the packets.
        // The encoder has to know this before avcodec_open2, which produces that data.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // pb exists only once open() has got that far. avio_context_free does not release the I/O
    // buffer, so the buffer goes first, taken from pb because FFmpeg may have replaced the one it
    // was given. The stream is freed along with format_.
    ~Muxer()
    {
        avcodec_free_context(&context_);
        if (format_ && format_->pb) {
            av_freep(&format_->pb->buffer);
            avio_context_free(&format_->pb);
        }
        avformat_free_context(format_);
    }
    // pb holds the address of file_ and the destructor frees raw pointers, so a copy would write
    // into the wrong vector and free things twice.
    Muxer(const Muxer&) = delete;
    Muxer& operator=(const Muxer&) = delete;

    AVCodecContext* context() const { return context_; }
    bool valid() const { return context_ != nullptr; }

    // The encoder is opened first because its parameters, header data included, are complete only
    // then; they must reach the stream before the header is written. A negative rc skips the later
    // steps and becomes the error text.
    bool open(std::string* error)
    {
        int rc = avcodec_open2(context_, codec_, nullptr);
        if (rc >= 0)
            rc = avcodec_parameters_from_context(stream_->codecpar, context_);
        if (rc >= 0) {
            stream_->time_base = context_->time_base;
            auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
            format_->pb = avio_alloc_context(buffer, kIoBufferSize, 1, &file_, nullptr, writeMemory, seekMemory);
            AVDictionary* options = nullptr;
            av_dict_set(&options, "fflags", "+bitexact", 0);
            rc = avformat_write_header(format_, &options);
            av_dict_free(&options);
        }
        if (rc < 0 && error)
            *error = errorText(rc);
        return rc >= 0;
    }

    // Sends a frame (nullptr flushes) and writes every packet the encoder gives back.
    bool send(AVFrame* frame)
    {
        if (avcodec_send_frame(context_, frame) < 0)
            return false;
        AVPacket* packet = av_packet_alloc();
        bool ok = true;
        while (true) {
            int rc = avcodec_receive_packet(context_, packet);
            // EAGAIN means the encoder wants another frame, EOF that it is fully flushed; both end
            // the loop normally. Emptying it after each frame leaves room for the next one.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                break;
            if (rc < 0) {
                ok = false;
                break;
            }
            // Writing the header may change the stream's time base, so timestamps are converted
            // from the encoder's. If the encoder counts in 1/25 s and the stream in 1/12800 s, a
            // pts of 3 becomes 1536.
            av_packet_rescale_ts(packet, context_->time_base, stream_->time_base);
            packet->stream_index = stream_->index;
            // This call takes over the packet's reference and leaves it blank for the next
            // receive. A failed write is remembered while the encoder is still drained.
            if (av_interleaved_write_frame(format_, packet) < 0)
                ok = false;
        }
        av_packet_free(&packet);
        return ok;
    }

    // The order matters: the null frame brings out the encoder's last packets, the trailer
    // completes the file after them, and avio_flush pushes bytes still buffered into the vector.
    // The vector is then moved out, so call this once, last.
    Bytes finish()
    {
        send(nullptr);
        av_write_trailer(format_);
        avio_flush(format_->pb);
        return std::move(file_.data);
    }

private:
    const AVCodec* codec_;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* context_ = nullptr;
    MemoryFile file_;
};

// An input file on memory.
class Demuxer {
public:
    explicit Demuxer(const Bytes& bytes)
    {
        quietLogs();
        file_.data = bytes;
        format_ = avformat_alloc_context();
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        format_->pb = avio_alloc_context(buffer, kIoBufferSize, 0, &file_, readMemory, nullptr, seekMemory);
        // On failure avformat_open_input frees format_ and nulls it but leaves a caller's pb
        // alone, so this second pointer keeps it reachable for the destructor.
        pb_ = format_->pb;
        // Closing a null context does nothing, so after a failure of either call format_ is null.
        if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format_, nullptr) < 0)
            avformat_close_input(&format_);
    }
    ~Demuxer()
    {
        // The format goes first because it still refers to pb; closing it does not free an I/O
        // context supplied by the caller.
        avformat_close_input(&format_);
        av_freep(&pb_->buffer);
        avio_context_free(&pb_);
    }
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;

    AVFormatContext* format() const { return format_; }

private:
    MemoryFile file_;
    AVFormatContext* format_ = nullptr;
    AVIOContext* pb_ = nullptr;
};

const AVCodec* soundEncoder(SoundFormat format)
{
    return avcodec_find_encoder_by_name(format == SoundFormat::M4a ? "aac" : "libmp3lame");
}

const AVCodec* movieEncoder()
{
    // H.264 where this FFmpeg has it, else MPEG-4 part 2 in the same container.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    return codec ? codec : avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

} // namespace

std::string MediaCodec::soundEncoderName(SoundFormat format)
{
    const AVCodec* codec = soundEncoder(format);
    return codec ? codec->name : "none";
}

std::string MediaCodec::movieEncoderName()
{
    const AVCodec* codec = movieEncoder();
    return codec ? codec->name : "none";
}

Bytes MediaCodec::encodeSound(const std::vector<float>& samples, int sampleRate, SoundFormat format,
                              std::string* error)
{
    Muxer muxer(format == SoundFormat::M4a ? "mp4" : "mp3", soundEncoder(format));
    if (!muxer.valid()) {
        if (error)
            *error = "no encoder for " + soundEncoderName(format);
        return {};
    }
    AVCodecContext* c = muxer.context();
    c->sample_rate = sampleRate;
    av_channel_layout_default(&c->ch_layout, 1);
    // Both sample formats are planar and the sound is mono, so a frame's samples all lie in
    // data[0].
    c->sample_fmt = format == SoundFormat::M4a ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16P;
    c->bit_rate = 64000;
    // One tick per sample, so a frame's pts is the index of its first sample.
    c->time_base = AVRational{1, sampleRate};
    if (format == SoundFormat::M4a)
        c->profile = FF_PROFILE_AAC_LOW;
    if (!muxer.open(error))
        return {};
    // open() lets the encoder set its block length; 0 means it has no fixed one. At 1024, 2500
    // samples go out as 1024, 1024 and 452, with pts 0, 1024 and 2048.
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    bool ok = true;
    for (size_t start = 0; start < samples.size() && ok; start += frameSize) {
        int n = static_cast<int>(std::min<size_t>(frameSize, samples.size() - start));
        // The unref at the end of each pass clears these fields, and av_frame_get_buffer needs
        // them to size the new buffer.
        frame->nb_samples = n;
        frame->format = c->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        frame->sample_rate = sampleRate;
        av_frame_get_buffer(frame, 0);
        for (int i = 0; i < n; ++i) {
            // Clamping keeps the 16-bit product within -32767..32767, so 1.3 becomes 32767 and
            // does not overflow the cast.
            float v = std::clamp(samples[start + i], -1.0f, 1.0f);
            if (c->sample_fmt == AV_SAMPLE_FMT_FLTP)
                reinterpret_cast<float*>(frame->data[0])[i] = v;
            else
                reinterpret_cast<std::int16_t*>(frame->data[0])[i] = static_cast<std::int16_t>(v * 32767);
        }
        frame->pts = static_cast<std::int64_t>(start);
        ok = muxer.send(frame);
        // The encoder may still hold this buffer, so the frame lets go of it and the next block
        // gets a fresh one.
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    if (!ok) {
        if (error)
            *error = "encoding failed";
        return {};
    }
    return muxer.finish();
}

std::optional<DecodedAudio> MediaCodec::decodeSound(const Bytes& bytes)
{
    Demuxer demuxer(bytes);
    AVFormatContext* format = demuxer.format();
    if (!format)
        return std::nullopt;
    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return std::nullopt;
    AVCodecContext* d = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(d, format->streams[index]->codecpar);
    SwrContext* swr = nullptr;
    std::optional<DecodedAudio> result;
    // The resampler keeps rate and channels and only turns the decoder's sample format into
    // interleaved 16-bit. If a step fails, result stays empty, and the frees below accept null
    // pointers.
    if (avcodec_open2(d, decoder, nullptr) >= 0 &&
        swr_alloc_set_opts2(&swr, &d->ch_layout, AV_SAMPLE_FMT_S16, d->sample_rate, &d->ch_layout, d->sample_fmt,
                            d->sample_rate, 0, nullptr) >= 0 &&
        swr_init(swr) >= 0) {
        DecodedAudio audio{d->sample_rate, d->ch_layout.nb_channels, {}};
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // Grows the vector for a whole frame, then cuts it to what was converted: 1024 stereo
        // samples make 2048 values. A negative count from swr_convert is taken as 0, so that frame
        // adds nothing.
        auto drain = [&] {
            while (avcodec_receive_frame(d, frame) >= 0) {
                size_t at = audio.samples.size();
                audio.samples.resize(at + static_cast<size_t>(frame->nb_samples) * audio.channels);
                auto* out = reinterpret_cast<uint8_t*>(audio.samples.data() + at);
                int got = swr_convert(swr, &out, frame->nb_samples, const_cast<const uint8_t**>(frame->extended_data),
                                      frame->nb_samples);
                audio.samples.resize(at + static_cast<size_t>(std::max(got, 0)) * audio.channels);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(d, packet) >= 0)
                drain();
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that input has ended, so the last drain gets the frames
        // it was still holding back.
        avcodec_send_packet(d, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
        result = std::move(audio);
    }
    swr_free(&swr);
    avcodec_free_context(&d);
    return result;
}

Bytes MediaCodec::encodeMovie(int width, int height, int fps, int frameCount,
                              const std::function<void(int, std::vector<std::uint8_t>&)>& frame, std::string* error)
{
    Muxer muxer("mp4", movieEncoder());
    if (!muxer.valid()) {
        if (error)
            *error = "no movie encoder";
        return {};
    }
    AVCodecContext* c = muxer.context();
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per frame, so the loop index serves directly as pts.
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    // At most two seconds between key frames, for example 50 frames at 25 fps.
    c->gop_size = fps * 2;
    c->max_b_frames = 0;
    c->thread_count = 1; // one thread: the same bytes on every machine
    // preset and crf are private options of libx264; the fallback encoder is steered by a bit rate
    // instead.
    if (std::string(movieEncoderName()) == "libx264") {
        av_opt_set(c->priv_data, "preset", "fast", 0);
        av_opt_set(c->priv_data, "crf", "23", 0);
    } else {
        c->bit_rate = 800000;
    }
    if (!muxer.open(error))
        return {};
    // Source and target sizes are equal, so this only converts colours from BGRA to planar YUV.
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                                     SWS_BICUBIC | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    // The scaler reads a little past the last row's end; zeros there keep the bytes the same on
    // every run.
    std::vector<std::uint8_t> bgra(static_cast<size_t>(width) * height * 4 + kScalerReadPast);
    AVFrame* yuv = av_frame_alloc();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = width;
    yuv->height = height;
    av_frame_get_buffer(yuv, 0);
    bool ok = true;
    for (int i = 0; i < frameCount && ok; ++i) {
        // The same buffer is passed each time and still holds the previous picture. The callback
        // has to keep its size, since the spare bytes at the end belong to it.
        frame(i, bgra);
        // The encoder may still refer to the last picture's buffer; this gives yuv its own before
        // the scaler overwrites it.
        av_frame_make_writable(yuv);
        // The scaler reads four plane pointers and strides whatever the format.
        const uint8_t* src[4] = {bgra.data(), nullptr, nullptr, nullptr};
        const int stride[4] = {width * 4, 0, 0, 0};
        sws_scale(sws, src, stride, 0, height, yuv->data, yuv->linesize);
        yuv->pts = i;
        ok = muxer.send(yuv);
    }
    av_frame_free(&yuv);
    sws_freeContext(sws);
    if (!ok) {
        if (error)
            *error = "movie encoding failed";
        return {};
    }
    return muxer.finish();
}

// Counts frames as packets of the video stream, reading through the file without decoding, so no
// decoder is needed.
std::optional<MovieInfo> MediaCodec::probeMovie(const Bytes& bytes)
{
    Demuxer demuxer(bytes);
    AVFormatContext* format = demuxer.format();
    if (!format)
        return std::nullopt;
    int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return std::nullopt;
    const AVCodecParameters* par = format->streams[index]->codecpar;
    MovieInfo info{par->width, par->height, 0, avcodec_get_name(par->codec_id)};
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index)
            ++info.frames;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return info;
}

} // namespace resgen
