/*
 * Walks the header of a 7z archive without unpacking its files, and stops at the first structure
 * that is broken, over a limit or of a form not handled. check() opens the file, and checkFile()
 * follows the fixed 32-byte start to the header, which is walked directly or, if packed, decoded
 * in memory first. The parsing functions share one HeaderReader that only moves forward, so each
 * must consume its fields exactly in the format's order, even those it has no use for. A failure
 * at any depth is thrown as a Refusal, which check() turns into its Result.
 */
#include "platform/foundation/detail/SevenZipHeaderCheck.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace platform::detail {

namespace {

using Verdict = SevenZipHeaderCheck::Verdict;

// Property ids of the 7z header.
enum : std::uint8_t {
    kEnd = 0x00,
    kHeader = 0x01,
    kArchiveProperties = 0x02,
    kAdditionalStreamsInfo = 0x03,
    kMainStreamsInfo = 0x04,
    kFilesInfo = 0x05,
    kPackInfo = 0x06,
    kUnpackInfo = 0x07,
    kSubStreamsInfo = 0x08,
    kSize = 0x09,
    kCrc = 0x0A,
    kFolder = 0x0B,
    kCodersUnpackSize = 0x0C,
    kNumUnpackStream = 0x0D,
    kEncodedHeader = 0x17,
};

constexpr std::array<std::uint8_t, 6> kSignature = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
constexpr std::size_t kStartHeaderLength = 32;
// Coders and streams per folder: real archives use one to four.
constexpr std::uint64_t kMaximumCodersPerFolder = 64;

// How the walk stops; caught in check().
struct Refusal {
    Verdict verdict;
    std::string reason;
};

// Being noreturn, this and tooDemanding() serve as guards: the code after a failed test can rely
// on the condition. Malformed is for bytes that contradict the structure, while TooDemanding also
// covers forms this walk does not read.
[[noreturn]] void malformed(const std::string& reason) {
    throw Refusal{Verdict::Malformed, reason};
}
[[noreturn]] void tooDemanding(const std::string& reason) {
    throw Refusal{Verdict::TooDemanding, reason};
}

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters. The
// casts come before the shifts because a byte promoted to int could overflow when shifted by 24.
std::uint32_t littleEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t littleEndian64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(littleEndian32(p)) | static_cast<std::uint64_t>(littleEndian32(p + 4))
                                                               << 32;
}

// A bounds-checked cursor over bytes it does not own: the buffer must outlive the reader and the
// pointers bytes() hands out. p_ has exactly left_ readable bytes after it at all times.
class HeaderReader {
public:
    HeaderReader(const std::uint8_t* bytes, std::size_t length) : p_(bytes), left_(length) {}

    std::uint8_t byte() {
        if (left_ == 0)
            malformed("the header ends early");
        --left_;
        return *p_++;
    }
    const std::uint8_t* bytes(std::uint64_t count) {
        // The full 64-bit count is compared before the pointer moves, so a huge length taken from
        // the header cannot carry p_ out of the buffer.
        if (count > left_)
            malformed("the header ends early");
        const auto* start = p_;
        p_ += count;
        left_ -= static_cast<std::size_t>(count);
        return start;
    }
    // The format's variable-length number: the high bits of the first byte say how many bytes follow.
    std::uint64_t number() {
        // Each leading 1 bit adds one following byte, lowest first, and the bits below the first 0
        // become the top of the value. For 0x81 0x02, one byte follows (0x02) and the remaining
        // low bits give 1 << 8, so the result is 258. With 0xFF the eight bytes after it are the
        // whole number.
        const std::uint8_t first = byte();
        std::uint64_t value = 0;
        std::uint8_t mask = 0x80;
        for (int i = 0; i < 8; ++i) {
            if ((first & mask) == 0)
                return value | (static_cast<std::uint64_t>(first & (mask - 1)) << (8 * i));
            value |= static_cast<std::uint64_t>(byte()) << (8 * i);
            mask >>= 1;
        }
        return value;
    }
    // For numbers that drive a loop or an allocation: the limit applies before the caller acts on
    // them. A plain number() can be anything up to 2^64 - 1.
    std::uint64_t count(const char* what) {
        const std::uint64_t n = number();
        if (n > SevenZipHeaderCheck::kMaximumCount)
            tooDemanding(std::to_string(n) + " " + what);
        return n;
    }

private:
    const std::uint8_t* p_;
    std::size_t left_;
};

struct Coder {
    std::vector<std::uint8_t> id;
    std::vector<std::uint8_t> properties;
    // Cleared when the coder spells out its stream counts, even if both are 1; otherwise it has
    // one input and one output.
    bool simple = true;
};

struct Folder {
    std::vector<Coder> coders;
    std::uint64_t outStreams = 0;
    std::vector<std::uint64_t> unpackSizes;
};

// packPosition counts from the end of the 32-byte start header, not from the start of the file.
// packSizes stays empty when the header gives no sizes, so test it before indexing.
struct StreamsInfo {
    std::uint64_t packPosition = 0;
    std::vector<std::uint64_t> packSizes;
    std::vector<Folder> folders;
};

// Comparing both ranges to their ends makes the lengths count too: an id of 03 01 does not match
// 03 01 01.
bool isCoder(const Coder& coder, std::initializer_list<std::uint8_t> id) {
    return std::equal(coder.id.begin(), coder.id.end(), id.begin(), id.end());
}

// The dictionary (or model memory) a coder's decoder allocates, for the coders that state one.
std::optional<std::uint64_t> dictionaryOf(const Coder& coder) {
    const auto& props = coder.properties;
    if (isCoder(coder, {0x03, 0x01, 0x01}) || isCoder(coder, {0x03, 0x04, 0x01})) { // LZMA, PPMd
        // The size is the four little-endian bytes after the first property byte, hence the
        // minimum of five.
        if (props.size() < 5)
            malformed("coder properties too short");
        return littleEndian32(props.data() + 1);
    }
    if (isCoder(coder, {0x21})) { // LZMA2
        if (props.size() < 1 || props[0] > 40)
            malformed("bad LZMA2 properties");
        if (props[0] == 40)
            return 0xFFFFFFFFULL;
        // Even values give 2 and odd ones 3, shifted by half the value plus 11: 24 gives 2 << 23,
        // or 16 MiB, and 25 gives 3 << 23, or 24 MiB. By this formula 40 would give 2^32, but the
        // format defines it as one byte less, so it is handled above.
        return static_cast<std::uint64_t>(2 | (props[0] & 1)) << (props[0] / 2 + 11);
    }
    return std::nullopt;
}

// A nonzero first byte means every entry has a digest; zero means a bit map follows, highest bit
// first, so for nine entries the bytes 80 80 mark the first and the last. The vector is allocated
// before anything is read, so count must already be limited, as it is at each call.
std::vector<bool> digests(HeaderReader& r, std::uint64_t count) {
    std::vector<bool> defined(static_cast<std::size_t>(count), true);
    if (r.byte() == 0) {
        const std::uint8_t* bits = r.bytes((count + 7) / 8);
        for (std::uint64_t i = 0; i < count; ++i)
            defined[i] = (bits[i / 8] & (0x80 >> (i % 8))) != 0;
    }
    for (bool d : defined)
        if (d)
            r.bytes(4);
    return defined;
}

// The optional digests that close a section (their definedness kept when asked), its end mark,
// and the id of the property after it.
std::uint8_t closeSection(HeaderReader& r, std::uint8_t type, std::uint64_t digestCount, const char* what,
                          std::vector<bool>* defined = nullptr) {
    // The caller passes the id it has already read and gets back the next unread one, which is how
    // streamsInfo() moves from section to section.
    if (type == kCrc) {
        auto read = digests(r, digestCount);
        if (defined)
            *defined = std::move(read);
        type = r.byte();
    }
    if (type != kEnd)
        malformed(std::string(what) + " does not end");
    return r.byte();
}

// Consumes one folder record: its coders, the pairs binding their streams, and the packed stream
// indexes. The unpack sizes are not part of it; streamsInfo() fills them in after all folders are
// read.
Folder folder(HeaderReader& r) {
    Folder f;
    const std::uint64_t coders = r.number();
    if (coders == 0 || coders > kMaximumCodersPerFolder)
        tooDemanding(std::to_string(coders) + " coders in a folder");
    std::uint64_t inStreams = 0;
    for (std::uint64_t i = 0; i < coders; ++i) {
        Coder coder;
        // The low four bits are the id's length, 0x10 announces stream counts and 0x20 properties.
        // So 0x23 is a three-byte id with one stream each way and properties after it.
        const std::uint8_t flags = r.byte();
        if (flags & 0x80)
            malformed("alternative coders");
        const std::uint8_t* id = r.bytes(flags & 0x0F);
        coder.id.assign(id, id + (flags & 0x0F));
        std::uint64_t in = 1, out = 1;
        if (flags & 0x10) {
            coder.simple = false;
            in = r.number();
            out = r.number();
            if (in > kMaximumCodersPerFolder || out > kMaximumCodersPerFolder)
                tooDemanding("a coder with " + std::to_string(std::max(in, out)) + " streams");
        }
        if (flags & 0x20) {
            const std::uint64_t size = r.number();
            // bytes() fails if the header holds fewer than size bytes, so the copy below is never
            // larger than the header itself.
            const std::uint8_t* props = r.bytes(size);
            coder.properties.assign(props, props + size);
        }
        if (const auto dictionary = dictionaryOf(coder);
            dictionary && *dictionary > SevenZipHeaderCheck::kMaximumDictionary)
            tooDemanding("a dictionary of " + std::to_string(*dictionary) + " bytes");
        inStreams += in;
        f.outStreams += out;
        f.coders.push_back(std::move(coder));
    }
    // Every output but the final one feeds an input, so there is one pair fewer than outputs. This
    // test keeps both unsigned subtractions below from wrapping. With 7 inputs and 4 outputs there
    // are 3 pairs, leaving 4 inputs to be fed from packed streams.
    if (f.outStreams == 0 || inStreams < f.outStreams - 1)
        malformed("coder streams do not add up");
    const std::uint64_t bindPairs = f.outStreams - 1;
    for (std::uint64_t i = 0; i < bindPairs; ++i) {
        r.number();
        r.number();
    }
    const std::uint64_t packed = inStreams - bindPairs;
    // A single packed stream has no index in the header; reading one here would swallow the next
    // field.
    if (packed > 1)
        for (std::uint64_t i = 0; i < packed; ++i)
            r.number();
    return f;
}

// Each section is optional but their order is fixed, and type holds the id read but not yet
// handled. A skipped section leaves it untouched for the next test.
StreamsInfo streamsInfo(HeaderReader& r) {
    StreamsInfo info;
    std::vector<bool> folderDigests;
    std::uint8_t type = r.byte();
    if (type == kPackInfo) {
        info.packPosition = r.number();
        const std::uint64_t streams = r.count("packed streams");
        type = r.byte();
        if (type == kSize) {
            for (std::uint64_t i = 0; i < streams; ++i)
                info.packSizes.push_back(r.number());
            type = r.byte();
        }
        type = closeSection(r, type, streams, "pack info");
    }
    if (type == kUnpackInfo) {
        if (r.byte() != kFolder)
            malformed("unpack info without folders");
        const std::uint64_t folders = r.count("folders");
        if (r.byte() != 0)
            tooDemanding("folders kept outside the header");
        for (std::uint64_t i = 0; i < folders; ++i)
            info.folders.push_back(folder(r));
        if (r.byte() != kCodersUnpackSize)
            malformed("folders without sizes");
        for (auto& f : info.folders)
            for (std::uint64_t i = 0; i < f.outStreams; ++i)
                f.unpackSizes.push_back(r.number());
        // Without a digest section closeSection() leaves this vector alone, so the folders start
        // out as having none.
        folderDigests.assign(info.folders.size(), false);
        type = closeSection(r, r.byte(), folders, "unpack info", &folderDigests);
    }
    if (type == kSubStreamsInfo) {
        // A folder holds one stream unless the header says otherwise.
        std::vector<std::uint64_t> perFolder(info.folders.size(), 1);
        type = r.byte();
        if (type == kNumUnpackStream) {
            std::uint64_t total = 0;
            for (auto& n : perFolder) {
                n = r.number();
                // Each addend is capped just past the limit, so a count near 2^64 trips the test
                // below instead of wrapping the total. Passing it also bounds the loops and the
                // digest count further down.
                total += std::min(n, SevenZipHeaderCheck::kMaximumCount + 1);
                if (total > SevenZipHeaderCheck::kMaximumCount)
                    tooDemanding(std::to_string(total) + "+ unpacked streams");
            }
            type = r.byte();
        }
        if (type == kSize) {
            // The last size in each folder is not stored, since it follows from the folder's
            // total. Three streams take two numbers; none or one takes nothing.
            for (std::uint64_t n : perFolder)
                for (std::uint64_t i = 1; i < n; ++i)
                    r.number();
            type = r.byte();
        }
        // A folder with one stream and its own digest is not given another here. For folders of 1
        // stream with a digest, 3 streams, and 1 stream without a digest, the count is 0 + 3 + 1 =
        // 4.
        std::uint64_t digestCount = 0;
        for (std::size_t i = 0; i < perFolder.size(); ++i)
            if (perFolder[i] != 1 || !folderDigests[i])
                digestCount += perFolder[i];
        type = closeSection(r, type, digestCount, "substreams info");
    }
    if (type != kEnd)
        malformed("streams info does not end");
    return info;
}

// The plain header, after its kHeader byte. Only the counts are of interest; what follows the
// file list is left to the reader.
void plainHeader(HeaderReader& r) {
    std::uint8_t type = r.byte();
    if (type == kArchiveProperties) {
        while (r.byte() != kEnd)
            r.bytes(r.number());
        type = r.byte();
    }
    if (type == kAdditionalStreamsInfo) {
        // The result is dropped here and for the main streams: the limits are enforced while it is
        // being read.
        streamsInfo(r);
        type = r.byte();
    }
    if (type == kMainStreamsInfo) {
        streamsInfo(r);
        type = r.byte();
    }
    if (type == kFilesInfo) {
        r.count("files");
        // Each file property is an id and a byte length, so its content is skipped without being
        // interpreted, until the end mark.
        while (r.number() != kEnd)
            r.bytes(r.number());
    } else if (type != kEnd) {
        malformed("unexpected header property");
    }
}

// Decodes a packed header into exactly `length` bytes; LZMA and LZMA2 through liblzma, with a
// dictionary no larger than the output (every match lies within it).
std::vector<std::uint8_t> unpackHeader(const Coder& coder, const std::vector<std::uint8_t>& packed,
                                       std::uint64_t length) {
    // Allocated in full before decoding, so the caller must have limited length first, as
    // checkFile() does.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(length));
    if (isCoder(coder, {0x00})) {
        // Extra packed bytes are ignored; only a shortage is an error.
        if (packed.size() < length)
            malformed("the stored header is short");
        std::copy_n(packed.begin(), out.size(), out.begin());
        return out;
    }
    lzma_filter filters[2] = {};
    if (isCoder(coder, {0x03, 0x01, 0x01}))
        filters[0].id = LZMA_FILTER_LZMA1;
    else if (isCoder(coder, {0x21}))
        filters[0].id = LZMA_FILTER_LZMA2;
    else
        tooDemanding("a header packed with a coder not read here");
    // liblzma finds the end of the filter chain by this id, so the array needs one entry more than
    // the filters in use.
    filters[1].id = LZMA_VLI_UNKNOWN;
    if (lzma_properties_decode(&filters[0], nullptr, coder.properties.data(), coder.properties.size()) !=
        LZMA_OK)
        malformed("bad coder properties");
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    // The dictionary is allocated according to this field, so a stated 64 MiB shrinks to 10,000
    // bytes for a 10,000-byte header. Very short headers still get liblzma's minimum.
    options->dict_size = std::clamp<std::uint32_t>(options->dict_size, LZMA_DICT_SIZE_MIN,
                                                   std::max<std::uint64_t>(LZMA_DICT_SIZE_MIN, length));
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret started = lzma_raw_decoder(&stream, filters);
    // With a null allocator liblzma used malloc for the options, so free() matches. Doing it
    // before the result is tested covers the failure path too.
    std::free(filters[0].options);
    if (started != LZMA_OK)
        malformed("cannot start the header's decoder");
    stream.next_in = packed.data();
    stream.avail_in = packed.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    lzma_ret ret = LZMA_OK;
    // All input is already present, hence LZMA_FINISH. Success is judged by a full output rather
    // than by LZMA_STREAM_END, because a raw LZMA stream need not carry an end marker; truncated
    // input ends the loop with an error code.
    while (stream.avail_out > 0 && ret == LZMA_OK)
        ret = lzma_code(&stream, LZMA_FINISH);
    const bool whole = stream.avail_out == 0;
    lzma_end(&stream);
    if (!whole)
        malformed("the packed header does not decode");
    return out;
}

// The buffer is allocated before the read, so callers first compare offset and length with the
// file's length.
std::vector<std::uint8_t> readAt(std::ifstream& file, std::uint64_t offset, std::uint64_t length) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    if (!file || static_cast<std::uint64_t>(file.gcount()) != length)
        malformed("the archive ends early");
    return bytes;
}

void checkFile(std::ifstream& file, std::uint64_t fileLength) {
    // The reader also finds an archive behind a self-extracting program's prefix, where this
    // check would not look; an archive of ours always starts with the signature.
    if (fileLength < kStartHeaderLength)
        tooDemanding("not a 7z archive: too short for its signature");
    const auto start = readAt(file, 0, kStartHeaderLength);
    if (!std::equal(kSignature.begin(), kSignature.end(), start.begin()))
        tooDemanding("not a 7z archive: no signature at its start");
    const std::uint64_t offset = littleEndian64(start.data() + 12);
    const std::uint64_t length = littleEndian64(start.data() + 20);
    if (length == 0)
        return; // an empty archive
    if (length > SevenZipHeaderCheck::kMaximumHeaderLength)
        tooDemanding("a header of " + std::to_string(length) + " bytes");
    const std::uint64_t room = fileLength - kStartHeaderLength;
    // Written as a subtraction because offset + length could wrap. In a 1000-byte file room is
    // 968, so an offset of 900 leaves at most 68 bytes for the header.
    if (offset > room || length > room - offset)
        malformed("the header lies past the end of the archive");
    const auto header = readAt(file, kStartHeaderLength + offset, length);
    HeaderReader r(header.data(), header.size());
    const std::uint8_t kind = r.byte();
    if (kind == kHeader) {
        plainHeader(r);
        return;
    }
    if (kind != kEncodedHeader)
        malformed("not a header");
    const StreamsInfo packing = streamsInfo(r);
    // These conditions also make the [0] accesses below valid. Further pack sizes are tolerated,
    // but only the first is used.
    if (packing.folders.size() != 1 || packing.packSizes.empty() || packing.folders[0].coders.size() != 1 ||
        !packing.folders[0].coders[0].simple || packing.folders[0].unpackSizes.size() != 1)
        tooDemanding("a header packed in a way not read here");
    const std::uint64_t unpacked = packing.folders[0].unpackSizes[0];
    const std::uint64_t packedLength = packing.packSizes[0];
    // Both sizes are limited because both become buffers: one for the packed bytes, one for the
    // decoded header.
    if (unpacked > SevenZipHeaderCheck::kMaximumHeaderLength ||
        packedLength > SevenZipHeaderCheck::kMaximumHeaderLength)
        tooDemanding("a packed header of " + std::to_string(unpacked) + " bytes");
    const std::uint64_t packedAt = kStartHeaderLength + packing.packPosition;
    // The position is tested first: a huge one could have wrapped packedAt above, and the second
    // comparison relies on packedAt being no larger than fileLength.
    if (packing.packPosition > room || packedLength > fileLength - packedAt)
        malformed("the packed header lies past the end of the archive");
    const auto decoded =
        unpackHeader(packing.folders[0].coders[0], readAt(file, packedAt, packedLength), unpacked);
    HeaderReader inner(decoded.data(), decoded.size());
    const std::uint8_t innerKind = inner.byte();
    // Only one layer of packing is followed, which keeps the work to a single decode.
    if (innerKind == kEncodedHeader)
        tooDemanding("a header packed twice");
    if (innerKind != kHeader)
        malformed("the packed header is not a header");
    plainHeader(inner);
}

} // namespace

// A default Result stands for a header that passed as well as for a file that could not be opened
// or measured. Opening at the end lets tellg() give the length.
SevenZipHeaderCheck::Result SevenZipHeaderCheck::check(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return {}; // the reader reports the open failure
    const auto end = file.tellg();
    if (end < 0)
        return {};
    try {
        checkFile(file, static_cast<std::uint64_t>(end));
    } catch (const Refusal& refusal) {
        // Only a Refusal is handled here; other exceptions, such as a failed allocation, reach the
        // caller.
        return {refusal.verdict, refusal.reason};
    }
    return {};
}

} // namespace platform::detail
