#pragma once

// Archives made at test time (nothing binary is committed): 7z through libarchive's writer, zip
// through minizip's, and the damage tests need (a flipped byte, a cut-off copy).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

struct TestArchiveEntry {
    enum class Kind { File, Folder, Symlink };
    std::string name;
    std::string contents; // a file's bytes, or a link's target
    Kind kind = Kind::File;
};

// Lzma2 keeps every file in one solid block; Store keeps the bytes as they are, so that a flipped
// byte of packed data is a checksum error and not a decoder error.
enum class SevenZipMethod { Lzma2, Store };

// Written in the order given; false when the writer reports an error.
bool write7zArchive(const std::string& path, const std::vector<TestArchiveEntry>& entries,
                    SevenZipMethod method = SevenZipMethod::Lzma2);
// Folders become "name/" entries; files are deflated, or stored when `stored`. No links.
bool writeZipArchive(const std::string& path, const std::vector<TestArchiveEntry>& entries,
                     bool stored = false);

// A zip of deflated entries of filler bytes, each unpacking to its size (a zip bomb: 64 MB pack
// into some 65 KB), streamed into the writer so the test never holds them.
struct ZipBombEntry {
    std::string name;
    std::uint64_t unpackedSize = 0;
};
bool writeZipBomb(const std::string& path, const std::vector<ZipBombEntry>& entries, char filler = ' ');
// The same as bytes.
std::string zipBombBytes(const std::vector<ZipBombEntry>& entries, char filler = ' ');

// "<folder>/<NNNN>.jpg" entries of distinct made-up bytes, folder by folder, as the animation
// archives hold them.
std::vector<TestArchiveEntry> numberedFrames(const std::vector<std::string>& folders, int framesPerFolder,
                                             std::size_t bytesPerFrame = 700);

// Inverts the bits of the byte at offset; false when the file is shorter.
bool flipByte(const std::string& path, std::size_t offset);
// A copy of the first `size` bytes of path.
bool copyTruncated(const std::string& path, const std::string& copyPath, std::size_t size);
std::size_t fileSizeOf(const std::string& path);
std::string readWholeFile(const std::string& path);

// Byte offset where a stored 7z archive's packed data starts (right after its signature header).
inline constexpr std::size_t k7zPackedDataOffset = 32;

} // namespace platform::testing
