/*
 * Packs named byte buffers into one 7z file and puts it in place only when complete. A single `ok`
 * flag carries the state: the first libarchive call that fails stops the calls after it, and
 * control then runs through closing, reading the error text and freeing. The archive grows under a
 * temporary name beside the target, and a last rename gives it its real name.
 */
#include "resources/detail/ArchiveWriter.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace resgen {

// The list is taken by value, so sorting leaves the caller's order alone. The contents are only
// pointed to: each pointer must be non-null and stay valid until the call returns. `error` may be
// null.
bool ArchiveWriter::write7z(const std::string& path, std::vector<Entry> entries, std::string* error)
{
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    std::error_code dirError;
    // The result is not looked at here; a folder that could not be made shows up as a failed open
    // below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), dirError);
    std::string temporary = path + ".partial";
    archive* a = archive_write_new();
    // Each step is compared with ARCHIVE_OK itself, so a mere libarchive warning also counts as
    // failure.
    bool ok = archive_write_set_format_7zip(a) == ARCHIVE_OK &&
              archive_write_set_format_option(a, "7zip", "compression", "lzma2") == ARCHIVE_OK &&
              // JPEG frames hardly compress: the fastest preset keeps the build quick.
              archive_write_set_format_option(a, "7zip", "compression-level", "1") == ARCHIVE_OK &&
              archive_write_open_filename(a, temporary.c_str()) == ARCHIVE_OK;
    for (const Entry& entry : entries) {
        if (!ok)
            break;
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, entry.first.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // The size has to be set before the header is written, as libarchive takes no more data
        // for an entry than its header announced.
        archive_entry_set_size(e, static_cast<la_int64_t>(entry.second->size()));
        archive_entry_set_mtime(e, kEntryTime, 0);
        // The write answers the number of bytes taken, so a short write fails the comparison. An
        // empty entry passes, with 0 equal to 0.
        ok = archive_write_header(a, e) == ARCHIVE_OK &&
             archive_write_data(a, entry.second->data(), entry.second->size()) ==
                 static_cast<la_ssize_t>(entry.second->size());
        archive_entry_free(e);
    }
    // The 7z format writes its directory of entries on close, so the archive counts as good only
    // once this has succeeded too.
    if (archive_write_close(a) != ARCHIVE_OK)
        ok = false;
    // The error text belongs to the archive object and must be copied before the object is freed.
    if (!ok && error)
        *error = archive_error_string(a) ? archive_error_string(a) : "cannot write " + path;
    archive_write_free(a);
    if (!ok) {
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec && error)
        *error = ec.message();
    return !ec;
}

} // namespace resgen
