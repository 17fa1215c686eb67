/*
 * Wraps minizip's cursor over a zip's directory: callers step from entry to entry, then open, read
 * in pieces and close the current one. Impl holds the handle and whether an entry is being read;
 * moving on or opening first closes such an entry. An archive without entries may have no handle,
 * which entryNames() answers with an empty list and goToNextEntry() with the end.
 */
#include "platform/foundation/files/ZipArchive.h"

#include <unzip.h>

#include <climits>
#include <cstdio>
#include <vector>

namespace platform {

struct ZipArchive::Impl {
    unzFile file = nullptr; // none for an archive without entries
    bool entryOpen = false;
};

namespace {

// minizip misses an end record that starts the file, so a zip without entries (the end record
// alone, perhaps with a comment) fails to open although it is well formed.
bool isBareEmptyZip(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    unsigned char record[22];
    const bool read = std::fread(record, 1, sizeof record, f) == sizeof record;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    if (!read || record[0] != 'P' || record[1] != 'K' || record[2] != 5 || record[3] != 6)
        return false;
    // Zip numbers are little-endian: the bytes 5 and 1 give 5 | 1 << 8 = 261.
    auto u16 = [&](int at) { return record[at] | record[at + 1] << 8; };
    // In the end record, offsets 8 and 10 hold the entry counts, 12 and 14 the two halves of the
    // directory's size.
    const bool noEntries = u16(8) == 0 && u16(10) == 0 && u16(12) == 0 && u16(14) == 0;
    // The comment's length sits at 20, so a 10-byte comment needs a file of exactly 32 bytes;
    // anything more or less is refused.
    return noEntries && size == 22 + u16(20);
}

} // namespace

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ZipArchive::~ZipArchive() {
    if (!impl_->file)
        return;
    if (impl_->entryOpen)
        unzCloseCurrentFile(impl_->file);
    unzClose(impl_->file);
}

std::unique_ptr<ZipArchive> ZipArchive::open(const std::string& path) {
    unzFile file = unzOpen64(path.c_str());
    if (!file && !isBareEmptyZip(path))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
}

std::optional<std::vector<std::string>> ZipArchive::entryNames() {
    if (!impl_->file)
        return std::vector<std::string>{};
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(impl_->file, &info) != UNZ_OK)
        return std::nullopt;
    std::vector<std::string> names;
    if (info.number_entry == 0)
        return names;
    if (!goToFirstEntry())
        return std::nullopt;
    for (;;) {
        auto name = currentEntryName();
        if (!name)
            return std::nullopt;
        names.push_back(std::move(*name));
        const Step step = goToNextEntry();
        if (step == Step::End)
            break;
        if (step == Step::Failed)
            return std::nullopt;
    }
    // The directory said how many entries there are; a different count means it is damaged.
    if (names.size() != info.number_entry)
        return std::nullopt;
    return names;
}

bool ZipArchive::goToFirstEntry() {
    // The result of this close is dropped: a caller who wants to know about a checksum mismatch
    // calls closeCurrentEntry() before moving.
    if (impl_->entryOpen)
        closeCurrentEntry();
    return impl_->file && unzGoToFirstFile(impl_->file) == UNZ_OK;
}

ZipArchive::Step ZipArchive::goToNextEntry() {
    if (impl_->entryOpen)
        closeCurrentEntry();
    if (!impl_->file)
        return Step::End;
    const int r = unzGoToNextFile(impl_->file);
    if (r == UNZ_OK)
        return Step::Moved;
    return r == UNZ_END_OF_LIST_OF_FILE ? Step::End : Step::Failed;
}

std::optional<std::string> ZipArchive::currentEntryName() {
    unz_file_info64 info{};
    if (!impl_->file || unzGetCurrentFileInfo64(impl_->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    // The first call gave only the length. The extra byte leaves room for the zero minizip adds,
    // which the returned string omits.
    std::vector<char> name(info.size_filename + 1);
    if (unzGetCurrentFileInfo64(impl_->file, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return std::nullopt;
    return std::string(name.data(), info.size_filename);
}

bool ZipArchive::openCurrentEntry() {
    if (impl_->entryOpen)
        closeCurrentEntry();
    impl_->entryOpen = impl_->file && unzOpenCurrentFile(impl_->file) == UNZ_OK;
    return impl_->entryOpen;
}

long ZipArchive::readCurrentEntry(void* buffer, std::size_t size) {
    if (!impl_->entryOpen)
        return -1;
    // minizip reports the count as an int, so a larger request is cut to INT_MAX and the caller
    // gets the rest by calling again.
    const unsigned piece = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    const int n = unzReadCurrentFile(impl_->file, buffer, piece);
    return n < 0 ? -1 : n;
}

bool ZipArchive::closeCurrentEntry() {
    if (!impl_->entryOpen)
        return false;
    // Cleared even if the close fails, so the entry is not closed twice. minizip compares the
    // checksum only once the entry was read to its end, so closing early reports no mismatch.
    impl_->entryOpen = false;
    return unzCloseCurrentFile(impl_->file) == UNZ_OK;
}

} // namespace platform
