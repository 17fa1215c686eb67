/*
 * Stores byte buffers as files below one root folder and keeps two shared records, the error
 * messages and the relative paths written. `write` turns the outcome of `writeFile` into an entry
 * in one of them. `removeUnwritten` compares the folder with the written paths, so it has to run
 * after all writes and `noteWritten` calls are done. The mutex guards only the records; file work
 * in `writeFile` runs outside it, so threads can write different files side by side.
 */
#include "resources/detail/BundleOutput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace resgen {

bool BundleOutput::writeFile(const std::string& path, const Bytes& bytes, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A failure here is not reported by itself: `ec` is reused by the rename, and without the
    // folder the stream below cannot open.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string temporary = path + ".partial";
    {
        // The inner block closes the stream, and so flushes it, before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error)
                *error = "cannot write " + path;
            std::remove(temporary.c_str());
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec && error)
        *error = "cannot rename " + temporary + ": " + ec.message();
    return !ec;
}

// Empty contents are treated as an error and leave the disk untouched. The lock is not held here,
// because `fail` and `noteWritten` each take it and a std::mutex cannot be locked twice by one
// thread.
bool BundleOutput::write(const std::string& relative, const Bytes& bytes)
{
    std::string error;
    if (bytes.empty()) {
        fail("nothing to write for " + relative);
        return false;
    }
    if (writeFile(pathOf(relative), bytes, &error)) {
        noteWritten(relative);
        return true;
    }
    fail(error);
    return false;
}

void BundleOutput::fail(const std::string& message)
{
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(message);
}

void BundleOutput::noteWritten(const std::string& relative) {
    std::lock_guard<std::mutex> lock(mutex_);
    written_.insert(relative);
}

// Paths are collected first and deleted afterwards, so the directory walk never runs over a tree
// that is changing under it. Only regular files are considered; folders stay even when they end up
// empty. An error during the walk ends it, and the files found up to then are still removed.
int BundleOutput::removeUnwritten() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        // The generic form uses forward slashes, so the result compares equal to names such as
        // "en.lproj/about.html". Names passed to `write` or `noteWritten` must be spelled the same
        // way, without a leading "./", or their files would count as stale.
        const std::string relative = fs::relative(it->path(), root_, ec).generic_string();
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ec && !written_.count(relative))
            stale.push_back(it->path());
    }
    int removed = 0;
    // Only a removal that took place is counted; a file that cannot be deleted adds 0.
    for (const auto& path : stale)
        removed += fs::remove(path, ec) ? 1 : 0;
    return removed;
}

// Returns a copy made under the lock, so the caller can read it while other threads still add
// messages.
std::vector<std::string> BundleOutput::errors() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

} // namespace resgen
