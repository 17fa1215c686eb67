/*
 * Writes an AVI front to back and goes back only for values that were not known in time. avi_open
 * puts down the RIFF head, a header filled up to a fixed length and an open movi list. Each added
 * chunk goes straight to the file and leaves one word in the in-memory index. avi_close fills in
 * the movi size, turns those words into the idx1 chunk, writes the header again over the first one
 * with the final counts, and sets the RIFF size. Output passes through putBytes and seekTo, which
 * do nothing once file->failed is set.
 */
#include "sharing/recording/AviWriter.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kHasIndex = 16;
constexpr std::uint32_t kKeyFrame = 16;
// Marks audio in an index word. Stored sizes come from a non-negative int, which leaves the top
// bit free.
constexpr std::uint32_t kAudioBit = 0x80000000u;
constexpr int kIndexStep = 1024;
// File offset at which the movi LIST begins; the JUNK chunk fills the gap between the headers and
// this point.
constexpr std::uint64_t kMoviOffset = 4096;
constexpr const char* kFiller = "JUNK IN THE CHUNK! ";

void putBytes(avi_file* file, const void* bytes, std::size_t size) {
    if (file->failed || size == 0)
        return;
    if (!file->stream.write(bytes, size))
        file->failed = true;
}

void seekTo(avi_file* file, std::uint64_t offset) {
    if (!file->failed && !file->stream.seek(offset))
        file->failed = true;
}

// Size fix-up: the fourcc and a zero size now, the real size once the content is written.
std::uint64_t beginChunk(avi_file* file, const char* fourcc) {
    avi_put_chars(file, fourcc, 4);
    const std::uint64_t sizePos = file->stream.position();
    avi_put_u32(file, 0);
    return sizePos;
}

void endChunk(avi_file* file, std::uint64_t sizePos) {
    const std::uint64_t end = file->stream.position();
    seekTo(file, sizePos);
    // The size leaves out its own four bytes: a size field at 100 and an end at 160 give 56.
    avi_put_u32(file, std::uint32_t(end - sizePos - 4));
    // Returns to the end so that the next write appends, and so that an enclosing chunk closed
    // next measures up to the same byte.
    seekTo(file, end);
}

// A stream's "strl" list: its header, then an open "strf" chunk for its format.
struct StreamList {
    // Both members are file offsets of size fields that endStreamList still has to fill in.
    std::uint64_t list = 0;
    std::uint64_t format = 0;
};

StreamList beginStreamList(avi_file* file, const avi_stream_header& header) {
    StreamList sizes;
    sizes.list = beginChunk(file, "LIST");
    avi_put_chars(file, "strl", 4);
    avi_write_stream_header(file, &header);
    sizes.format = beginChunk(file, "strf");
    return sizes;
}

void endStreamList(avi_file* file, const StreamList& sizes) {
    endChunk(file, sizes.format);
    endChunk(file, sizes.list);
}

std::uint32_t fourccValue(const char* fourcc) {
    // The first letter goes into the lowest byte, so avi_put_u32 writes the letters in reading
    // order: MJPG becomes 0x47504A4D and is stored as 4D 4A 50 47.
    return std::uint32_t(std::uint8_t(fourcc[0])) | std::uint32_t(std::uint8_t(fourcc[1])) << 8 |
           std::uint32_t(std::uint8_t(fourcc[2])) << 16 | std::uint32_t(std::uint8_t(fourcc[3])) << 24;
}

// Appends one chunk and records it in the index. A null writer or a negative length is refused
// before any count changes; a write failure is reported only after the counts have moved on.
bool addChunk(avi_writer* avi, const char* id, const void* data, int length, bool audio) {
    if (!avi || length < 0)
        return false;
    avi->chunk_count += 1;
    if (!audio)
        avi->video_header.length += 1;
    // The count already includes this chunk, so the index grows one step early: the 1024th chunk
    // raises the capacity to 2048 and then uses slot 1023.
    if (avi->chunk_count >= avi->index_capacity) {
        avi->index_capacity += kIndexStep;
        avi->index.resize(std::size_t(avi->index_capacity));
    }
    // Chunks are padded with zeros to a multiple of four, and the padding counts in the stored
    // size: 5 bytes are stored as 8. avi_close can therefore add up offsets without rounding.
    const int pad = length % 4 > 0 ? 4 - length % 4 : 0;
    const std::uint32_t stored = std::uint32_t(length + pad);
    avi->index[std::size_t(avi->index_next++)] = audio ? (stored | kAudioBit) : stored;
    avi_put_chars(&avi->file, id, 4);
    avi_put_u32(&avi->file, stored);
    putBytes(&avi->file, data, std::size_t(length));
    static const std::uint8_t zeros[4] = {};
    putBytes(&avi->file, zeros, std::size_t(pad));
    // The length of an audio stream counts samples: readers that trust it would otherwise
    // report the audio twice as long.
    if (audio)
        avi->audio_header.length += avi->block_align ? stored / avi->block_align : stored;
    return !avi->file.failed;
}

} // namespace

void avi_put_u32(avi_file* file, std::uint32_t value) {
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    putBytes(file, bytes, 4);
}

void avi_put_u16(avi_file* file, std::uint16_t value) {
    const std::uint8_t bytes[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    putBytes(file, bytes, 2);
}

void avi_put_chars(avi_file* file, const char* chars, int count) {
    putBytes(file, chars, std::size_t(std::max(count, 0)));
}

void avi_put_cstr(avi_file* file, const char* text) {
    // Writes at most 255 characters and no terminating zero.
    putBytes(file, text, strnlen(text, 255));
}

void avi_write_stream_header(avi_file* file, const avi_stream_header* header) {
    const auto size = beginChunk(file, "strh");
    avi_put_chars(file, header->type, 4);
    avi_put_chars(file, header->handler, 4);
    // The order of this list is the order of the fields in the file.
    for (std::uint32_t value :
         {header->flags, header->priority, header->initial_frames, header->scale, header->rate, header->start,
          header->length, header->suggested_buffer_size, header->quality, header->sample_size})
        avi_put_u32(file, value);
    avi_put_u32(file, 0); // the frame rectangle
    avi_put_u32(file, 0);
    endChunk(file, size);
}

// Runs once at open and once at close over the same bytes, so both runs must give the same length.
// The stream count and the palette must not change in between; the other values are fixed-width
// and may.
void avi_write_header(avi_writer* avi) {
    avi_file* file = &avi->file;
    const auto hdrl = beginChunk(file, "LIST");
    avi_put_chars(file, "hdrl", 4);

    const auto avih = beginChunk(file, "avih");
    for (std::uint32_t value :
         {avi->usec_per_frame, avi->max_bytes_per_sec, avi->padding_granularity, avi->flags, avi->total_frames,
          avi->initial_frames, avi->streams, avi->suggested_buffer_size, avi->width, avi->height, avi->reserved[0],
          avi->reserved[1], avi->reserved[2], avi->reserved[3]})
        avi_put_u32(file, value);
    endChunk(file, avih);

    const auto video = beginStreamList(file, avi->video_header);
    avi_put_u32(file, avi->size);
    avi_put_u32(file, avi->video_width);
    avi_put_u32(file, avi->video_height);
    avi_put_u16(file, avi->planes);
    avi_put_u16(file, avi->bit_count);
    for (std::uint32_t value : {avi->compression, avi->size_image, avi->x_pels_per_meter, avi->y_pels_per_meter,
                                avi->clr_used, avi->clr_important})
        avi_put_u32(file, value);
    // Stops at the shorter of clr_used and the palette itself, and clears the top byte of each
    // colour.
    for (std::size_t i = 0; i < avi->clr_used && i < avi->palette.size(); ++i)
        avi_put_u32(file, avi->palette[i] & 0x00FFFFFFu);
    endStreamList(file, video);

    if (avi->streams == 2) {
        const auto audio = beginStreamList(file, avi->audio_header);
        avi_put_u16(file, avi->format_tag);
        avi_put_u16(file, avi->channels);
        avi_put_u32(file, avi->samples_per_sec);
        avi_put_u32(file, avi->avg_bytes_per_sec);
        avi_put_u16(file, avi->block_align);
        avi_put_u16(file, avi->bits_per_sample);
        avi_put_u16(file, avi->extra_size);
        endStreamList(file, audio);
    }
    endChunk(file, hdrl);

    // The filler takes the data to its fixed place.
    const auto junk = beginChunk(file, "JUNK");
    // Taken after the JUNK size field, so the filler ends exactly at kMoviOffset and the next
    // chunk starts there in both header runs.
    const std::uint64_t at = file->stream.position();
    if (at < kMoviOffset) {
        std::string filler;
        const std::size_t count = std::size_t(kMoviOffset - at);
        const std::size_t period = std::strlen(kFiller);
        filler.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            filler.push_back(kFiller[i % period]);
        putBytes(file, filler.data(), filler.size());
    }
    endChunk(file, junk);
}

avi_writer* avi_open(const std::string& path, int width, int height, const char* fourcc, int fps,
                     const avi_audio_format* audio) {
    // Checked before the file is opened, so these bad arguments leave nothing on disk. fourcc must
    // hold at least four characters, as four are copied below.
    if (!fourcc || fps <= 0 || width <= 0 || height <= 0)
        return nullptr;
    auto* avi = new avi_writer();
    if (!avi->file.stream.open(path)) {
        delete avi;
        return nullptr;
    }
    const std::uint32_t frameBytes = std::uint32_t(width) * std::uint32_t(height) * 3;
    // Whole microseconds, rounded down: 10 fps gives 100000, 30 fps gives 33333. The exact rate is
    // kept in the video stream's rate over scale.
    avi->usec_per_frame = std::uint32_t(1000000 / fps);
    avi->max_bytes_per_sec = frameBytes;
    avi->flags = kHasIndex;
    avi->streams = audio ? 2 : 1;
    avi->suggested_buffer_size = frameBytes;
    avi->width = std::uint32_t(width);
    avi->height = std::uint32_t(height);

    std::memcpy(avi->video_header.type, "vids", 4);
    std::memcpy(avi->video_header.handler, fourcc, 4);
    avi->video_header.scale = 1;
    avi->video_header.rate = std::uint32_t(fps);
    avi->video_header.suggested_buffer_size = frameBytes;
    // The byte length of the video format that avi_write_header writes: three 32-bit fields, two
    // 16-bit ones and six more 32-bit ones, 12 + 4 + 24.
    avi->size = 40;
    avi->video_width = std::uint32_t(width);
    avi->video_height = std::uint32_t(height);
    avi->planes = 1;
    avi->bit_count = 24;
    avi->compression = fourccValue(fourcc);
    avi->size_image = frameBytes;

    if (audio) {
        // Bytes for one sample across all channels: 16-bit mono gives 2, and at 44100 samples per
        // second 88200 bytes per second.
        const int blockAlign = audio->bits / 8 * audio->channels;
        std::memcpy(avi->audio_header.type, "auds", 4);
        avi->audio_header.handler[0] = 1;
        avi->audio_header.scale = 1;
        avi->audio_header.rate = std::uint32_t(audio->rate);
        avi->audio_header.suggested_buffer_size = std::uint32_t(blockAlign * audio->rate);
        avi->audio_header.quality = 0xFFFFFFFFu;
        avi->audio_header.sample_size = std::uint32_t(blockAlign);
        avi->format_tag = 1;
        avi->channels = std::uint16_t(audio->channels);
        avi->samples_per_sec = std::uint32_t(audio->rate);
        avi->avg_bytes_per_sec = std::uint32_t(blockAlign * audio->rate);
        avi->block_align = std::uint16_t(blockAlign);
        avi->bits_per_sample = std::uint16_t(audio->bits);
    }

    avi_put_chars(&avi->file, "RIFF", 4);
    // A placeholder at offset 4; avi_close writes the real size there.
    avi_put_u32(&avi->file, 0);
    avi_put_chars(&avi->file, "AVI ", 4);
    avi_write_header(avi);
    avi_put_chars(&avi->file, "LIST", 4);
    // Remembered because the list stays open until avi_close, while the chunks are added.
    avi->movi_size_pos = avi->file.stream.position();
    avi_put_u32(&avi->file, 0);
    avi_put_chars(&avi->file, "movi", 4);
    avi->index_capacity = kIndexStep;
    avi->index.assign(std::size_t(kIndexStep), 0);
    return avi;
}

bool avi_add_video_frame(avi_writer* avi, const void* data, int length) {
    return addChunk(avi, "00dc", data, length, false);
}

bool avi_add_audio(avi_writer* avi, const void* data, int length) {
    return addChunk(avi, "01wb", data, length, true);
}

bool avi_close(avi_writer* avi) {
    if (!avi)
        return false;
    avi_file* file = &avi->file;
    const std::uint64_t end = file->stream.position();
    seekTo(file, avi->movi_size_pos);
    avi_put_u32(file, std::uint32_t(end - avi->movi_size_pos - 4));
    seekTo(file, end);

    const auto idx1 = beginChunk(file, "idx1");
    // Index offsets count from the movi letters, which take four bytes themselves, so the first
    // chunk is at 4. Each chunk adds its id and size, 8 bytes, to its stored size: after a first
    // chunk of 8 the next is at 20.
    std::uint32_t offset = 4;
    for (int i = 0; i < avi->chunk_count; ++i) {
        std::uint32_t entry = avi->index[std::size_t(i)];
        const bool audio = (entry & kAudioBit) != 0;
        entry &= ~kAudioBit;
        avi_put_chars(file, audio ? "01wb" : "00dc", 4);
        avi_put_u32(file, kKeyFrame);
        avi_put_u32(file, offset);
        avi_put_u32(file, entry);
        offset += entry + 8;
    }
    endChunk(file, idx1);

    // The frame count is complete only now; the header written at open carried zero.
    avi->total_frames = avi->video_header.length;
    const std::uint64_t fileEnd = file->stream.position();
    // Just past RIFF, its size and the AVI letters, where avi_open wrote the first header.
    seekTo(file, 12);
    avi_write_header(avi);
    seekTo(file, 4);
    // The RIFF size does not count the letters RIFF and the size field itself.
    avi_put_u32(file, std::uint32_t(fileEnd - 8));
    seekTo(file, fileEnd);

    bool whole = !file->failed;
    // The call stands left of the && so that flush and close still run after an earlier failure.
    whole = file->stream.flush() && whole;
    whole = file->stream.close() && whole;
    delete avi;
    return whole;
}
