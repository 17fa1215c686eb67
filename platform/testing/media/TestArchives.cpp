/*
 * Builds archives on disk from lists of entries and damages or reads back files for tests. Each
 * writer carries an ok flag through its steps, stops adding data at the first failure, and still
 * closes the archive before reporting the result. zipBombBytes goes through a temporary file,
 * using writeZipBomb and readWholeFile. The file helpers at the end report an unreadable file as
 * size 0 or as empty text, and flipByte and copyTruncated build on them.
 */
#include "platform/testing/media/TestArchives.h"

#include <archive.h>
#include <archive_entry.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace platform::testing {

bool write7zArchive(const std::string& path, const std::vector<TestArchiveEntry>& entries,
                    SevenZipMethod method) {
    archive* a = archive_write_new();
    bool ok =
        archive_write_set_format_7zip(a) == ARCHIVE_OK &&
        archive_write_set_format_option(a, "7zip", "compression",
                                        method == SevenZipMethod::Store ? "store" : "lzma2") == ARCHIVE_OK &&
        archive_write_open_filename(a, path.c_str()) == ARCHIVE_OK;
    for (const auto& entry : entries) {
        if (!ok)
            break;
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, entry.name.c_str());
        // A constant time keeps the entries' stamps the same from run to run.
        archive_entry_set_mtime(e, 1300000000, 0);
        la_ssize_t size = 0;
        switch (entry.kind) {
        case TestArchiveEntry::Kind::File:
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            size = static_cast<la_ssize_t>(entry.contents.size());
            archive_entry_set_size(e, size);
            break;
        case TestArchiveEntry::Kind::Folder:
            archive_entry_set_filetype(e, AE_IFDIR);
            archive_entry_set_perm(e, 0755);
            break;
        case TestArchiveEntry::Kind::Symlink:
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_perm(e, 0777);
            archive_entry_set_symlink(e, entry.contents.c_str());
            break;
        }
        // Only files set size, so a link's contents serve as its target and are not written as
        // data. A short write returns a different count and fails the entry.
        ok = archive_write_header(a, e) == ARCHIVE_OK &&
             (size == 0 || archive_write_data(a, entry.contents.data(), entry.contents.size()) == size);
        archive_entry_free(e);
    }
    // Closing still writes to the file, so it can fail after every entry has succeeded. It also
    // runs after an earlier failure.
    if (archive_write_close(a) != ARCHIVE_OK)
        ok = false;
    archive_write_free(a);
    return ok;
}

bool writeZipArchive(const std::string& path, const std::vector<TestArchiveEntry>& entries, bool stored) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& entry : entries) {
        // A link ends the writing with false, but entries before it are already in the file, which
        // is still closed below.
        if (entry.kind == TestArchiveEntry::Kind::Symlink) {
            ok = false;
            break;
        }
        const bool folder = entry.kind == TestArchiveEntry::Kind::Folder;
        // Zip marks a folder by its trailing slash: "a" becomes "a/", and "a/" stays as it is.
        const std::string name = folder && !entry.name.ends_with('/') ? entry.name + "/" : entry.name;
        zip_fileinfo info{};
        const int method = stored || folder ? 0 : Z_DEFLATED;
        const int level = stored || folder ? 0 : Z_DEFAULT_COMPRESSION;
        // The chain stops at the first failing step. Empty files and folders skip the write, so
        // contents given for a folder are ignored.
        ok = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level,
                                   0) == ZIP_OK &&
             (entry.contents.empty() || folder ||
              zipWriteInFileInZip(zip, entry.contents.data(), static_cast<unsigned>(entry.contents.size())) ==
                  ZIP_OK) &&
             zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok)
            break;
    }
    // zipClose comes first in the condition so that it runs even when ok is already false.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool writeZipBomb(const std::string& path, const std::vector<ZipBombEntry>& entries, char filler) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    const std::string piece(64 * 1024, filler);
    bool ok = true;
    for (const auto& [name, unpackedSize] : entries) {
        zip_fileinfo info{};
        // The last argument asks for zip64 fields, which must be chosen before the data is
        // written; sizes from 0xFFFFFFFF up do not fit the 32-bit ones.
        ok =
            ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_BEST_COMPRESSION, unpackedSize >= 0xFFFFFFFFULL) == ZIP_OK;
        for (std::uint64_t left = unpackedSize; ok && left > 0;) {
            // The last piece may be shorter: 150,000 bytes go out as 65,536, 65,536 and 18,928.
            const auto n = static_cast<unsigned>(std::min<std::uint64_t>(left, piece.size()));
            ok = zipWriteInFileInZip(zip, piece.data(), n) == ZIP_OK;
            left -= n;
        }
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::string zipBombBytes(const std::vector<ZipBombEntry>& entries, char filler) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/tuftin-zipbomb-XXXXXX";
    if (!::mkdtemp(folder))
        return {};
    const std::string path = std::string(folder) + "/bomb.zip";
    // An empty result means the folder or the archive could not be made.
    std::string bytes = writeZipBomb(path, entries, filler) ? readWholeFile(path) : std::string();
    // The file goes first, since rmdir removes only an empty folder.
    std::remove(path.c_str());
    ::rmdir(folder);
    return bytes;
}

std::vector<TestArchiveEntry> numberedFrames(const std::vector<std::string>& folders, int framesPerFolder,
                                             std::size_t bytesPerFrame) {
    std::vector<TestArchiveEntry> entries;
    // The fixed start makes each call produce the same bytes, while carrying the seed across
    // frames makes one frame differ from the next.
    std::uint32_t seed = 12345;
    for (const auto& folder : folders) {
        for (int n = 1; n <= framesPerFolder; ++n) {
            char name[32];
            // Frame 7 of folder "walk" becomes "walk/0007.jpg"; numbers above 9999 simply grow
            // wider.
            std::snprintf(name, sizeof name, "/%04d.jpg", n);
            std::string bytes(bytesPerFrame, '\0');
            for (auto& b : bytes) {
                seed = seed * 1664525u + 1013904223u;
                // The top byte is used because the low bits of such a generator repeat after short
                // cycles.
                b = static_cast<char>(seed >> 24);
            }
            entries.push_back({folder + name, std::move(bytes)});
        }
    }
    return entries;
}

bool flipByte(const std::string& path, std::size_t offset) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // A missing file has size 0 here, so any offset is refused.
    if (!file || offset >= fileSizeOf(path))
        return false;
    file.seekg(static_cast<std::streamoff>(offset));
    char byte = 0;
    file.read(&byte, 1);
    byte = static_cast<char>(~byte);
    // The read moved the position on by one, and a file stream needs a seek between reading and
    // writing.
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(&byte, 1);
    return static_cast<bool>(file);
}

bool copyTruncated(const std::string& path, const std::string& copyPath, std::size_t size) {
    // The source is read completely before the copy is opened, so both paths may name the same
    // file.
    std::string bytes = readWholeFile(path);
    if (bytes.size() < size)
        return false;
    std::ofstream out(copyPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

std::size_t fileSizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace platform::testing
