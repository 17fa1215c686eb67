/*
 * Copies the current entry of an open zip into a file, piece by piece, and moves the reader on
 * between entries. Bytes are charged to a budget shared by the entries of one archive, and each
 * failure becomes a named exception, thrown after the partial file is removed.
 */
#include "shell/extract/ZipEntryCopy.h"

#include "platform/core/Error.h"
#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/FileWriter.h"

#include <filesystem>

using platform::FileSystem;

namespace shell::zip {

void raiseNamed(const char* name, const std::string& reason) {
    throw platform::NamedException(name, reason);
}

bool goToNextZipEntry(platform::ZipArchive& zip) {
    const auto step = zip.goToNextEntry();
    if (step == platform::ZipArchive::Step::Failed)
        raiseNamed(kZipException, "cannot go to the next entry");
    return step == platform::ZipArchive::Step::Moved;
}

void copyZipEntry(platform::ZipArchive& zip, const std::string& path, std::vector<std::uint8_t>& buffer,
                  const char* openFailureName, ZipBudget& budget) {
    if (FileSystem::exists(path) && !FileSystem::removeItem(path))
        raiseNamed(kFileWriteException, platform::format("Cannot delete file %s", path));
    // Declared outside the try block so that the handler can still close it before removing the
    // file.
    platform::FileWriter file;
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (!FileSystem::createDirectories(parent) || !file.open(path))
        raiseNamed(kFileWriteException, platform::format("Cannot create file %s", path));
    std::uint64_t written = 0;
    try {
        if (!zip.openCurrentEntry())
            raiseNamed(openFailureName, "Cannot read from file");
        for (;;) {
            const long n = zip.readCurrentEntry(buffer.data(), buffer.size());
            if (n < 0)
                raiseNamed(kFileReadException, "Cannot read from file");
            if (n == 0)
                break;
            const auto length = static_cast<std::uint64_t>(n);
            // Tested before the write, so no byte over a limit reaches the file. With 16384-byte
            // pieces and the 16777216-byte entry limit, 1024 pieces fit exactly and one more byte
            // raises.
            if (written + length > budget.entryLimit || length > budget.archiveLeft)
                raiseNamed(kZipException, platform::format("%s unpacks to more than allowed", path));
            written += length;
            budget.archiveLeft -= length;
            if (!file.write(buffer.data(), static_cast<std::size_t>(n)))
                raiseNamed(kFileWriteException, "Cannot write to file, disk full");
        }
        // Damaged stored bytes read without complaint; only the checksum at the close tells.
        if (!zip.closeCurrentEntry())
            raiseNamed(kFileReadException, "Cannot read from file");
        // The close is checked like a write: an error that shows only here must not pass for a
        // finished file.
        if (!file.close())
            raiseNamed(kFileWriteException, "Cannot write to file, disk full");
    } catch (...) {
        // Reached from a failure at any stage; the reader's entry and the file are released before
        // the removal, then the original exception goes on unchanged.
        zip.closeCurrentEntry();
        if (file.isOpen())
            file.close();
        FileSystem::removeItem(path);
        throw;
    }
}

} // namespace shell::zip
