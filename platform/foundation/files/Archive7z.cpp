/*
 * Lists and extracts 7z entries through libarchive. list() opens a reader of its own for each
 * call, while nextEntry() and extractEntry() share one walker that only moves forward; both kinds
 * come from openReader(), which has the header checked first. Impl carries the state between
 * calls: nextEntry() marks an entry as current and extractEntry() uses that mark up. The first
 * failure recorded in the status ends the walk, since nextEntry() returns false from then on.
 */
#include "platform/foundation/files/Archive7z.h"

#include "platform/core/Error.h"
#include "platform/foundation/ArchiveLibrary.h"
#include "platform/foundation/files/FileWriter.h"
#include "platform/foundation/detail/SevenZipHeaderCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kReadBlockSize = 128 * 1024;

// Lets every early return free the reader, and with it the error text it owns; that text must be
// copied before the reader goes.
struct ReaderDeleter {
    void operator()(archive* a) const { libarchive().archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

// libarchive reports failures as an errno and a text; the decoder's codes are told apart by them.
Archive7z::Status statusOf(archive* a) {
    const int code = libarchive().archive_errno(a);
    const std::string_view text =
        libarchive().archive_error_string(a) ? libarchive().archive_error_string(a) : "";
    // Only parts of words are searched, so "nsupported" matches with a capital or a small first
    // letter.
    const auto has = [&](std::string_view part) { return text.find(part) != std::string_view::npos; };
    // The order decides when a text fits several cases: a memory failure that also mentions a
    // codec is OutOfMemory, not Unsupported. Whatever matches nothing is a DataError.
    if (code == ENOMEM || has("memory") || has("allocate"))
        return Archive7z::Status::OutOfMemory;
    if (has("CRC"))
        return Archive7z::Status::CrcError;
    if (has("nsupported") || has("not supported") || has("codec") || has("Unrecognized archive format") ||
        has("Not 7-Zip"))
        return Archive7z::Status::Unsupported;
    return Archive7z::Status::DataError;
}

// Gives a null reader on failure, with status and message both set; on success it leaves both as
// they were.
Reader openReader(const std::string& path, Archive7z::Status& status, std::string& message) {
    // The reader trusts the counts and dictionary sizes its header states: weighed first.
    const auto verdict = detail::SevenZipHeaderCheck::check(path);
    if (verdict.verdict != detail::SevenZipHeaderCheck::Verdict::Acceptable) {
        status = verdict.verdict == detail::SevenZipHeaderCheck::Verdict::Malformed
                     ? Archive7z::Status::DataError
                     : Archive7z::Status::Unsupported;
        message = "header refused: " + verdict.reason;
        return nullptr;
    }
    // libarchive() is called only after this check has passed. It comes after the header check, so
    // a refused header is reported as such even where the library cannot be loaded.
    if (!ArchiveLibrary::get()) {
        status = Archive7z::Status::Unsupported;
        message = "cannot read archives: " + ArchiveLibrary::loadError();
        return nullptr;
    }
    Reader reader(libarchive().archive_read_new());
    if (!reader) {
        status = Archive7z::Status::OutOfMemory;
        message = "cannot allocate a reader";
        return nullptr;
    }
    libarchive().archive_read_support_format_7zip(reader.get());
    if (libarchive().archive_read_open_filename(reader.get(), path.c_str(), kReadBlockSize) != ARCHIVE_OK) {
        // Read while the reader is still alive: returning destroys it.
        status = statusOf(reader.get());
        message = libarchive().archive_error_string(reader.get())
                      ? libarchive().archive_error_string(reader.get())
                      : "cannot open";
        return nullptr;
    }
    return reader;
}

Archive7z::Entry entryOf(archive_entry* e) {
    Archive7z::Entry entry;
    // A name that cannot be converted stays unset, which callers can tell from an empty one.
    if (const char* name = libarchive().archive_entry_pathname_utf8(e))
        entry.name = name;
    switch (libarchive().archive_entry_filetype(e)) {
    case AE_IFREG:
        entry.kind = Archive7z::EntryKind::File;
        break;
    case AE_IFDIR:
        entry.kind = Archive7z::EntryKind::Folder;
        break;
    default:
        entry.kind = Archive7z::EntryKind::Other;
        break;
    }
    // An unstated size shows as 0. That passes the first limit check in extractEntry(), where the
    // count kept during decoding still applies.
    entry.size = libarchive().archive_entry_size_is_set(e)
                     ? static_cast<std::uint64_t>(libarchive().archive_entry_size(e))
                     : 0;
    return entry;
}

} // namespace

struct Archive7z::Impl {
    std::string path;
    Reader walker; // the second pass, made on the first nextEntry()
    bool walkStarted = false;
    // True only between a successful nextEntry() and the next extractEntry() or nextEntry(): an
    // entry's data can be read once.
    bool atEntry = false;
    std::uint64_t currentSize = 0; // as the header states it
    Status status = Status::Ok;
    std::string message;

    void fail(Status s, archive* a) {
        status = s;
        message = a && libarchive().archive_error_string(a) ? libarchive().archive_error_string(a) : "";
    }
};

Archive7z::Archive7z(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Archive7z::~Archive7z() = default;

std::unique_ptr<Archive7z> Archive7z::open(const std::string& path) {
    // Only tests that the file can be read. The descriptor is closed at once and the readers open
    // the path again, so the file has to stay in place until then.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    ::close(fd);
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    return std::unique_ptr<Archive7z>(new Archive7z(std::move(impl)));
}

// Works with a local status and a separate reader, so a successful listing moves neither the walk
// nor its status. When it fails midway, the entries read so far stay in the vector.
Archive7z::Status Archive7z::list(std::vector<Entry>& entries) {
    entries.clear();
    Status status = Status::Ok;
    std::string message;
    Reader reader = openReader(impl_->path, status, message);
    if (!reader) {
        impl_->status = status;
        impl_->message = message;
        return status;
    }
    // Data is never read, so the reader only steps over the headers: no block is decoded.
    archive_entry* e = nullptr;
    for (;;) {
        const int r = libarchive().archive_read_next_header(reader.get(), &e);
        if (r == ARCHIVE_EOF)
            return Status::Ok;
        // Libarchive's codes fall with severity: an entry that comes with a warning is still
        // listed, and only worse results end the pass.
        if (r < ARCHIVE_WARN) {
            impl_->fail(statusOf(reader.get()), reader.get());
            return impl_->status;
        }
        entries.push_back(entryOf(e));
    }
}

bool Archive7z::nextEntry(Entry& entry) {
    if (impl_->status != Status::Ok)
        return false;
    // The walker is opened on first use, so a caller that only lists does not pay for a second
    // reader.
    if (!impl_->walkStarted) {
        impl_->walkStarted = true;
        impl_->walker = openReader(impl_->path, impl_->status, impl_->message);
    }
    if (!impl_->walker)
        return false;
    archive_entry* e = nullptr;
    const int r = libarchive().archive_read_next_header(impl_->walker.get(), &e);
    // Cleared before the result is looked at, so neither the end nor a failure leaves an entry to
    // extract.
    impl_->atEntry = false;
    if (r == ARCHIVE_EOF)
        return false;
    if (r < ARCHIVE_WARN) {
        impl_->fail(statusOf(impl_->walker.get()), impl_->walker.get());
        return false;
    }
    impl_->atEntry = true;
    entry = entryOf(e);
    impl_->currentSize = entry.size;
    return true;
}

Archive7z::Status Archive7z::extractEntry(const std::string& outputPath) {
    // Reached before the first nextEntry(), after the end, or on a second extraction of one entry.
    // It counts as a failure and so ends the walk too.
    if (!impl_->atEntry) {
        impl_->status = Status::DataError;
        impl_->message = "no current entry";
        return impl_->status;
    }
    impl_->atEntry = false;
    archive* a = impl_->walker.get();
    FileWriter out;
    Error error;
    // What failed is recorded first; the partial output never stays.
    const auto abandon = [&] {
        if (out.isOpen())
            out.close();
        ::unlink(outputPath.c_str());
        return impl_->status;
    };
    // Takes its text from error, which the failed output call must have filled.
    const auto outputFailure = [&](Status s) {
        impl_->status = s;
        impl_->message = error.localizedDescription();
        return abandon();
    };
    const auto tooLong = [&] {
        impl_->status = Status::Unsupported;
        impl_->message = "the entry unpacks to more than " + std::to_string(kMaximumEntryLength) + " bytes";
        return abandon();
    };
    // Refused before the output is opened, so abandon() is not used and a file already at
    // outputPath stays as it is.
    if (impl_->currentSize > kMaximumEntryLength) {
        impl_->status = Status::Unsupported;
        impl_->message = "the entry unpacks to more than " + std::to_string(kMaximumEntryLength) + " bytes";
        return impl_->status;
    }
    if (!out.open(outputPath, &error)) {
        impl_->status = Status::OutputOpenFailed;
        impl_->message = error.localizedDescription();
        return impl_->status;
    }
    static const std::vector<std::uint8_t> zeros(64 * 1024);
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        // The block belongs to libarchive and holds until the next read, so it is written out
        // within the same turn. The limit check that follows compares size with what is left after
        // offset, as adding the two could wrap round.
        const int r = libarchive().archive_read_data_block(a, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            break;
        // A bad CRC comes as a warning with the entry's last block: the entry is lost all the same.
        if (r != ARCHIVE_OK) {
            impl_->fail(statusOf(a), a);
            return abandon();
        }
        // The stated size is the archive's own word: the bytes are counted as they come.
        if (offset < 0 || static_cast<std::uint64_t>(offset) > kMaximumEntryLength ||
            size > kMaximumEntryLength - static_cast<std::uint64_t>(offset))
            return tooLong();
        // Holes (none in 7z, but the reader may report them) are written as zeros.
        while (offset >= 0 && static_cast<std::uint64_t>(offset) > out.bytesWritten()) {
            // A hole goes out in pieces of at most 64 KiB: 150,000 bytes become 65,536, 65,536 and
            // 18,928. The loop ends because bytesWritten() catches up with offset.
            const std::size_t gap = std::min<std::uint64_t>(zeros.size(), static_cast<std::uint64_t>(offset) -
                                                                              out.bytesWritten());
            if (!out.write(zeros.data(), gap, &error))
                return outputFailure(Status::OutputWriteFailed);
        }
        if (size > 0 && !out.write(block, size, &error))
            return outputFailure(Status::OutputWriteFailed);
    }
    // An output that cannot be closed counts as failed and is removed, just as after a failed
    // write.
    if (!out.close(&error))
        return outputFailure(Status::OutputCloseFailed);
    return Status::Ok;
}

Archive7z::Status Archive7z::status() const {
    return impl_->status;
}

std::string Archive7z::errorMessage() const {
    return impl_->message;
}

} // namespace platform
