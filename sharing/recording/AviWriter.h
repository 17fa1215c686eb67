#pragma once

// The MJPEG AVI writer: a RIFF file with one Motion-JPEG video stream and an optional PCM audio
// stream, the chunks in the order they are added, and an index at the end. Plain functions over
// one writer record; the header is written at open and again at close, so the file is never read
// back. Little-endian values are written byte by byte; every list and chunk gets its size once
// its content is written (seek back, write, seek forward).
//
// Output goes through the file system's output stream, so its fault hook can fail a write, the
// flush or the close, or run out of space. A failure is sticky: later writes are skipped, and
// avi_close answers whether the file is whole. One thread per writer.
//
//   avi_audio_format audio{1, 16, 44100};
//   avi_writer* avi = avi_open(path, 240, 360, "MJPG", 10, &audio);
//   avi_add_audio(avi, samples, 88200);
//   avi_add_video_frame(avi, jpeg.data(), int(jpeg.size()));
//   bool whole = avi_close(avi);   // frees the writer

#include "platform/foundation/files/FileOutputStream.h"

#include <cstdint>
#include <string>
#include <vector>

struct avi_audio_format {
    int channels = 0;
    int bits = 0; // per sample
    int rate = 0; // samples per second
};

struct avi_stream_header {
    char type[5] = {};
    char handler[5] = {};
    std::uint32_t flags = 0;
    std::uint32_t priority = 0; // the file's 16-bit priority and 16-bit language
    std::uint32_t initial_frames = 0;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t suggested_buffer_size = 0;
    std::uint32_t quality = 0;
    std::uint32_t sample_size = 0;
};

// The file a writer writes: the stream and whether any of its operations failed.
struct avi_file {
    platform::FileOutputStream stream;
    bool failed = false;
};

struct avi_writer {
    avi_file file;

    // Main header.
    std::uint32_t usec_per_frame = 0;
    std::uint32_t max_bytes_per_sec = 0;
    std::uint32_t padding_granularity = 0;
    std::uint32_t flags = 0;
    std::uint32_t total_frames = 0;
    std::uint32_t initial_frames = 0;
    std::uint32_t streams = 0;
    std::uint32_t suggested_buffer_size = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t reserved[4] = {};

    avi_stream_header video_header;
    // Video format.
    std::uint32_t size = 0;
    std::uint32_t video_width = 0;
    std::uint32_t video_height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t compression = 0;
    std::uint32_t size_image = 0;
    std::uint32_t x_pels_per_meter = 0;
    std::uint32_t y_pels_per_meter = 0;
    std::uint32_t clr_used = 0;
    std::uint32_t clr_important = 0;
    std::vector<std::uint32_t> palette; // clr_used entries; none in this system

    avi_stream_header audio_header;
    // Audio format.
    std::uint16_t format_tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samples_per_sec = 0;
    std::uint32_t avg_bytes_per_sec = 0;
    std::uint16_t block_align = 0;
    std::uint16_t bits_per_sample = 0;
    std::uint16_t extra_size = 0;

    std::uint64_t movi_size_pos = 0;
    int index_next = 0;
    int index_capacity = 0;
    std::vector<std::uint32_t> index; // stored size per chunk, top bit set for audio
    int chunk_count = 0;
};

// A new writer over a new file at the UTF-8 path, with its header and an open "movi" list; null
// when the file cannot be created. `audio` null: no audio stream.
avi_writer* avi_open(const std::string& path, int width, int height, const char* fourcc, int fps,
                     const avi_audio_format* audio);
void avi_write_header(avi_writer* avi);
void avi_write_stream_header(avi_file* file, const avi_stream_header* header);
// Answer false once the file has failed.
bool avi_add_video_frame(avi_writer* avi, const void* data, int length);
bool avi_add_audio(avi_writer* avi, const void* data, int length);
// Writes the index and the final header, flushes and closes; true when the file is whole.
// The writer is freed either way.
bool avi_close(avi_writer* avi);

void avi_put_u32(avi_file* file, std::uint32_t value);
void avi_put_u16(avi_file* file, std::uint16_t value);
void avi_put_chars(avi_file* file, const char* chars, int count);
void avi_put_cstr(avi_file* file, const char* text);
