#include "shell/detail/SevenZipDriver.h"

#include "shell/extract/ArchiveEntryName.h"
#include "shell/extract/LZMAExtractor.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/Archive7z.h"

#include <cassert>
#include <sys/stat.h>
#include <vector>

using platform::Archive7z;

namespace {

// The app log, never the terminal: the program keeps a quiet one, and the preparation that
// extracts runs before the launch silences the standard streams.
void printError(const std::string& text) {
    if (!text.empty())
        platform::Log::error("7z extraction: ERROR: " + text);
}

int resultOf(Archive7z::Status status) {
    switch (status) {
    case Archive7z::Status::Ok:
        return SevenZipResult::kOk;
    case Archive7z::Status::OutOfMemory:
        return SevenZipResult::kOutOfMemory;
    case Archive7z::Status::CrcError:
        return SevenZipResult::kCrcError;
    case Archive7z::Status::Unsupported:
        return SevenZipResult::kUnsupported;
    case Archive7z::Status::OutputOpenFailed:
        printError("can not open output file");
        return SevenZipResult::kOutputFile;
    case Archive7z::Status::OutputWriteFailed:
        printError("can not write output file");
        return SevenZipResult::kOutputFile;
    case Archive7z::Status::OutputCloseFailed:
        printError("can not close output file");
        return SevenZipResult::kOutputFile;
    case Archive7z::Status::DataError:
        break;
    }
    return SevenZipResult::kDataError;
}

void printResult(int result) {
    switch (result) {
    // Asked for: no fault of the archive's.
    case SevenZipResult::kOk:
    case SevenZipResult::kCancelled:
        return;
    case SevenZipResult::kOutOfMemory:
        printError("can not allocate memory");
        return;
    case SevenZipResult::kCrcError:
        printError("CRC error");
        return;
    case SevenZipResult::kUnsupported:
        printError("decoder doesn't support this archive");
        return;
    default:
        printError("#" + std::to_string(result));
        return;
    }
}

// Every folder up to each "/" of the name, below the target (errors ignored: the file's own open
// reports what matters).
void makeParentFolders(const std::string& target, const std::string& name) {
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        ::mkdir((target + "/" + name.substr(0, slash)).c_str(), 0777);
}

// The progress notice is due when the entry index moved more than 5 % of the count since the
// last one; the last value is kept as a float and compared in double precision, so a step of
// exactly 5 % (2 of 40 entries) is not enough.
struct ProgressThrottle {
    float lastReported = 0;
    void entryReached(std::size_t index, std::size_t count) {
        const double p = static_cast<double>(index) / static_cast<double>(count);
        if (p - lastReported <= 0.05)
            return;
        lastReported = static_cast<float>(p);
        LZMAExtractor::postNotification(platform::Notification{
            LZMAExtractor::kNotificationProgress, nullptr, {{LZMAExtractor::kProgressKey, lastReported}}});
    }
};

int walk(Archive7z& archive, const SevenZipDriverRequest& request, std::size_t& written) {
    const bool singleEntry = !request.entryName.empty();
    std::vector<Archive7z::Entry> listed;
    if (const auto status = archive.list(listed); status != Archive7z::Status::Ok) {
        printError(archive.errorMessage());
        return resultOf(status);
    }
    const std::size_t count = listed.size();
    ProgressThrottle progress;
    for (std::size_t i = 0; i < count; ++i) {
        if (request.cancel && request.cancel->load())
            return SevenZipResult::kCancelled;
        progress.entryReached(i, count);
        Archive7z::Entry entry;
        if (!archive.nextEntry(entry)) {
            // The walk found fewer entries than the headers listed: a damaged archive.
            const auto status = archive.status();
            printError(status == Archive7z::Status::Ok ? "fewer entries than listed"
                                                       : archive.errorMessage());
            return resultOf(status == Archive7z::Status::Ok ? Archive7z::Status::DataError : status);
        }
        if (entry.kind == Archive7z::EntryKind::Other)
            continue; // links and devices are not created
        std::string output;
        if (singleEntry) {
            if (entry.kind != Archive7z::EntryKind::File || entry.name != request.entryName)
                continue;
            output = request.entryPath;
        } else {
            if (entry.name && !isContainedEntryName(*entry.name)) {
                printError("entry name leads out of the target folder: " + *entry.name);
                return SevenZipResult::kDataError;
            }
            if (entry.name)
                makeParentFolders(request.targetFolder, *entry.name);
            if (entry.kind == Archive7z::EntryKind::Folder) {
                if (entry.name)
                    ::mkdir((request.targetFolder + "/" + *entry.name).c_str(), 0777);
                continue;
            }
            if (!entry.name) {
                printError("can not open output file");
                return SevenZipResult::kOutputFile;
            }
            output = request.targetFolder + "/" + *entry.name;
        }
        if (const auto status = archive.extractEntry(output); status != Archive7z::Status::Ok) {
            printError(archive.errorMessage());
            return resultOf(status);
        }
        ++written;
    }
    return SevenZipResult::kOk;
}

} // namespace

int runSevenZipDriver(const SevenZipDriverRequest& request, std::size_t* filesWritten) {
    assert((request.entryName.empty() || !request.entryPath.empty()) &&
           "single-entry mode needs the entry's output path");
    std::size_t written = 0;
    if (filesWritten)
        *filesWritten = 0;
    auto archive = Archive7z::open(request.archivePath);
    if (!archive) {
        printError("can not open input file");
        return SevenZipResult::kDataError;
    }
    const int result = walk(*archive, request, written);
    if (filesWritten)
        *filesWritten = written;
    printResult(result);
    return result;
}
