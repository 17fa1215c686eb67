/*
 * Compresses the whole text with a single deflate call into a buffer sized beforehand.
 */
#include "platform/testing/media/Gzip.h"

#include <zlib.h>

namespace platform::testing {

std::string gzipped(const std::string& text) {
    z_stream stream{};
    // 16 + window bits: a gzip header and trailer around the deflate stream.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // One Z_FINISH call completes only if all output fits; compressBound allows for zlib's smaller
    // wrapper, so the 32 bytes leave room for gzip's.
    std::string out(compressBound(static_cast<uLong>(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace platform::testing
