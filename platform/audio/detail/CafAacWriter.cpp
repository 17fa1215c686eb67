/*
 * Assembles a CAF file of AAC packets in memory and writes it out in one go; a separate reader
 * fetches the frame counts back from such a file. addPacket joins the packet bytes and records
 * their sizes, and write turns both into big-endian chunks through Bytes. The packets carry no
 * separators in the file, so the size list must match them in order and number. All packets have
 * to be added before write, which leaves the writer unchanged.
 */
#include "platform/audio/detail/CafAacWriter.h"

#include <bit>
#include <cstdio>
#include <memory>

namespace platform::detail {

namespace {

constexpr std::uint32_t kFramesPerPacket = 1024;

struct Bytes {
    std::vector<std::uint8_t> b;
    // Keeps the low byte, which lets the wider writers pass values unmasked: u16(0x1234) pushes
    // 0x12, then 0x34.
    void u8(std::uint32_t v) { b.push_back(std::uint8_t(v)); }
    void u16(std::uint32_t v) { u8(v >> 8), u8(v); }
    void u24(std::uint32_t v) { u8(v >> 16), u16(v); }
    void u32(std::uint32_t v) { u16(v >> 16), u16(v); }
    void u64(std::uint64_t v) { u32(std::uint32_t(v >> 32)), u32(std::uint32_t(v)); }
    void tag(const char* t) {
        for (int i = 0; i < 4; ++i)
            u8(std::uint8_t(t[i]));
    }
    void append(const std::vector<std::uint8_t>& o) { b.insert(b.end(), o.begin(), o.end()); }
    // A CAF variable-length integer: 7 bits per byte, high groups first, continuation bit 0x80.
    void varint(std::uint32_t v) {
        // Five groups of 7 bits cover 32 bits. They are produced lowest first and written in
        // reverse: 300 gives 0x2C and 0x02, stored as 0x82 0x2C. The do-while makes zero take one
        // byte.
        std::uint8_t groups[5];
        int n = 0;
        do {
            groups[n++] = std::uint8_t(v & 0x7f);
            v >>= 7;
        } while (v);
        while (n-- > 0)
            u8(groups[n] | (n > 0 ? 0x80 : 0));
    }
    // An MPEG-4 descriptor: tag, 4-byte length (0x80 continuation on the first three), body.
    void descriptor(std::uint8_t t, const std::vector<std::uint8_t>& body) {
        u8(t);
        const auto len = std::uint32_t(body.size());
        // The length has a fixed width of four bytes, 28 usable bits: a 200-byte body is written
        // as 80 80 81 48 in hex.
        u8(0x80 | ((len >> 21) & 0x7f)), u8(0x80 | ((len >> 14) & 0x7f)), u8(0x80 | ((len >> 7) & 0x7f)), u8(len & 0x7f);
        append(body);
    }
    void chunk(const char* t, const Bytes& body) {
        tag(t);
        u64(body.b.size());
        append(body.b);
    }
};

} // namespace

CafAacWriter::CafAacWriter(double sampleRate, std::uint32_t channels, std::vector<std::uint8_t> audioSpecificConfig,
                           std::uint32_t bitRate)
    : sampleRate_(sampleRate), channels_(channels), config_(std::move(audioSpecificConfig)), bitRate_(bitRate) {}

void CafAacWriter::addPacket(const std::uint8_t* data, std::size_t size) {
    data_.insert(data_.end(), data, data + size);
    sizes_.push_back(std::uint32_t(size));
    largestPacket_ = std::max(largestPacket_, std::uint32_t(size));
}

OSStatus CafAacWriter::write(const std::string& path, std::int64_t validFrames, std::uint32_t primingFrames) const {
    Bytes file;
    file.tag("caff");
    file.u16(1); // version
    file.u16(0); // flags

    Bytes desc;
    // The rate is stored as the bits of a big-endian double, not as an integer: 44100.0 becomes
    // 0x40E5888000000000.
    desc.u64(std::bit_cast<std::uint64_t>(sampleRate_));
    desc.tag("aac ");
    desc.u32(2); // AAC low complexity
    desc.u32(0); // variable bytes per packet
    desc.u32(kFramesPerPacket);
    desc.u32(channels_);
    desc.u32(0);
    file.chunk("desc", desc);

    // The cookie is an 'esds' body: version and flags, then the elementary stream descriptor.
    Bytes decoderConfig;
    // Descriptors are built from the inside out, because each one's length precedes its body and
    // must be known first.
    decoderConfig.u8(0x40); // MPEG-4 audio
    decoderConfig.u8(0x15); // audio stream
    decoderConfig.u24(largestPacket_);
    decoderConfig.u32(bitRate_);
    decoderConfig.u32(bitRate_);
    decoderConfig.descriptor(0x05, config_);
    Bytes es;
    es.u16(0); // elementary stream id
    es.u8(0);  // flags
    es.descriptor(0x04, decoderConfig.b);
    es.descriptor(0x06, {0x02});
    Bytes kuki;
    kuki.u32(0);
    kuki.descriptor(0x03, es.b);
    file.chunk("kuki", kuki);

    Bytes pakt;
    const auto packets = std::int64_t(sizes_.size());
    // Frames the decoder yields beyond the wanted ones: 10 packets make 10240, less 1024 priming
    // and 9000 valid leaves 216. The sum is signed, so a shortfall goes negative and is written as
    // 0.
    const std::int64_t remainder = packets * kFramesPerPacket - primingFrames - validFrames;
    pakt.u64(std::uint64_t(packets));
    pakt.u64(std::uint64_t(validFrames));
    pakt.u32(primingFrames);
    pakt.u32(std::uint32_t(remainder > 0 ? remainder : 0));
    for (std::uint32_t size : sizes_)
        pakt.varint(size);
    file.chunk("pakt", pakt);

    Bytes data;
    data.u32(0); // edit count
    data.append(data_);
    file.chunk("data", data);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f)
        return kAudioFileIOError;
    if (std::fwrite(file.b.data(), 1, file.b.size(), f.get()) != file.b.size())
        return kAudioFileIOError;
    // fclose flushes buffered data and can fail, for instance on a full disk, so its result is
    // checked. release() stops the deleter from closing the file a second time.
    return std::fclose(f.release()) == 0 ? kAudioNoError : kAudioFileIOError;
}

bool readCafPacketTable(const std::string& path, std::int64_t& validFrames, std::uint32_t& primingFrames) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f)
        return false;
    auto readBig = [&](int bytes, std::uint64_t& v) {
        v = 0;
        for (int i = 0; i < bytes; ++i) {
            const int c = std::fgetc(f.get());
            if (c == EOF)
                return false;
            v = (v << 8) | std::uint64_t(c);
        }
        return true;
    };
    std::uint64_t v = 0;
    if (!readBig(4, v) || v != 0x63616666 || !readBig(4, v)) // "caff", version and flags
        return false;
    for (;;) {
        std::uint64_t type = 0, size = 0;
        if (!readBig(4, type) || !readBig(8, size))
            return false;
        if (type == 0x70616b74) { // "pakt"
            std::uint64_t packets = 0, valid = 0, priming = 0;
            // The outputs are assigned after all fields were read, so the caller's values survive
            // a false return.
            if (!readBig(8, packets) || !readBig(8, valid) || !readBig(4, priming) || std::int64_t(valid) < 0)
                return false;
            validFrames = std::int64_t(valid);
            primingFrames = std::uint32_t(priming);
            return true;
        }
        // The search ends at the audio data, so the table must come before it, as write places it.
        // A negative size is refused because it would seek backwards.
        if (type == 0x64617461 || std::int64_t(size) < 0 || std::fseek(f.get(), long(size), SEEK_CUR) != 0) // "data"
            return false;
    }
}

} // namespace platform::detail
