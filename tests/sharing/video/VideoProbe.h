#pragma once

// Independent readers of a written video for the export tests: ffprobe's JSON, ffmpeg's decode
// check and raw audio, and frames decoded with libavcodec (as RGB24).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace video_test {

struct CommandResult {
    int status = -1;
    std::string output;
};

inline CommandResult runCommand(const std::string& command) {
    CommandResult result;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, n);
        const int status = ::pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

inline std::string quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// ffprobe's streams (with counted frames) and format as JSON; null when ffprobe failed.
inline nlohmann::json probe(const std::string& path) {
    const auto result = runCommand("ffprobe -v error -count_frames -show_streams -show_format -of json " +
                                   quoted(path) + " 2>&1");
    if (result.status != 0)
        return nullptr;
    return nlohmann::json::parse(result.output, nullptr, false);
}

inline double number(const nlohmann::json& value) {
    return value.is_string() ? std::stod(value.get<std::string>()) : value.get<double>();
}

// Each listed field of a probed stream (or format) has its value.
inline void expectFields(const nlohmann::json& probed, const nlohmann::json& expected) {
    for (const auto& [key, value] : expected.items())
        EXPECT_EQ(probed[key], value) << key;
}

// ffmpeg decodes every packet of the file without an error.
inline bool decodesCleanly(const std::string& path) {
    return runCommand("ffmpeg -v error -xerror -i " + quoted(path) + " -f null - 2>&1").status == 0;
}

// The first audio stream decoded by ffmpeg as 16-bit mono samples at the file's rate.
inline std::vector<std::int16_t> decodedAudio(const std::string& path) {
    const auto result = runCommand("ffmpeg -v error -i " + quoted(path) + " -map 0:a -f s16le -");
    std::vector<std::int16_t> samples(result.output.size() / 2);
    std::memcpy(samples.data(), result.output.data(), samples.size() * 2);
    return samples;
}

struct RgbFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width x height x 3
    const std::uint8_t* at(int x, int y) const { return rgb.data() + (std::size_t(y) * width + x) * 3; }
};

// Every video frame of the file, decoded with libavcodec and converted to RGB24.
inline std::vector<RgbFrame> decodeFrames(const std::string& path) {
    std::vector<RgbFrame> frames;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return frames;
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        avformat_close_input(&format);
        return frames;
    }
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    const auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            RgbFrame out;
            out.width = frame->width;
            out.height = frame->height;
            out.rgb.resize(std::size_t(out.width) * out.height * 3);
            sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                       frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
            std::uint8_t* planes[1] = {out.rgb.data()};
            int strides[1] = {out.width * 3};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
            frames.push_back(std::move(out));
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(context, packet) == 0)
            drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    drain();
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return frames;
}

// The chunk ids of an AVI file's movi list, in order.
inline std::vector<std::string> aviChunkIds(const std::vector<std::uint8_t>& file) {
    std::vector<std::string> ids;
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(file[at]) | std::uint32_t(file[at + 1]) << 8 | std::uint32_t(file[at + 2]) << 16 |
               std::uint32_t(file[at + 3]) << 24;
    };
    if (file.size() < 4108)
        return ids;
    const std::size_t end = 4104 + u32(4100);
    for (std::size_t at = 4108; at + 8 <= end && at + 8 <= file.size();) {
        ids.emplace_back(reinterpret_cast<const char*>(file.data() + at), 4);
        at += 8 + u32(at + 4);
    }
    return ids;
}

} // namespace video_test
