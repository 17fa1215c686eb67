/*
 * Reads and stamps file dates, fetches files over blocking HTTP, sums folder sizes and moves
 * unreadable files out of the way. The stamping methods share one setter and the two fetching
 * methods share one download step, which turns a missing address, a failed request or an error
 * status into an empty result. Moving a file aside first shifts the older copies, then renames the
 * file and logs the outcome.
 */
#include "shell/foundation/QZFileLib.h"

#include "shell/foundation/QZLogSystem.h"

#include "shell/detail/BlockingHttp.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

using platform::Date;
using platform::FileSystem;

namespace {

// The body of a successful (2xx) download; an error page is not the file asked for.
std::optional<platform::Data> download(const std::optional<std::string>& url) {
    if (!url)
        return std::nullopt;
    auto response = shell::detail::blockingGet(*url);
    if (!response || !response->isSuccess())
        return std::nullopt;
    return std::move(response->body);
}

} // namespace

std::optional<Date> QZFileLib::getFileModificationDate(const std::string& path) {
    auto seconds = FileSystem::modificationDate(path);
    if (!seconds)
        return std::nullopt;
    return Date{*seconds};
}

bool QZFileLib::setFileModificationDate(const std::string& path, Date date) {
    if (!FileSystem::exists(path))
        return false;
    FileSystem::setModificationDate(path, date.seconds);
    return true;
}

bool QZFileLib::touchFile(const std::string& path) {
    return setFileModificationDate(path, platform::Clock::shared().date());
}

bool QZFileLib::setOldFileDate(const std::string& path) {
    // The constant counts from the Unix epoch, so it goes through fromUnix; the seconds FileSystem
    // deals in are put into a Date as they are.
    return setFileModificationDate(path, Date::fromUnix(kOldFileUnixTime));
}

std::shared_ptr<platform::Image> QZFileLib::getUIImageFromURL(const std::optional<std::string>& url) {
    auto bytes = download(url);
    return bytes ? platform::Image::decode(*bytes) : nullptr;
}

bool QZFileLib::saveFileFromURL(const std::optional<std::string>& url, const std::string& path) {
    auto bytes = download(url);
    // The body is complete in memory before the path is touched, so a failed download leaves an
    // existing file as it was.
    return bytes && FileSystem::writeFileAtomically(path, *bytes);
}

std::uint64_t QZFileLib::folderSize(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::recursive_directory_iterator it(path, ec);
    if (ec)
        return 0;
    std::uint64_t total = 0;
    for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        // An error partway ends the walk, and the sum reached so far is returned.
        if (ec)
            break;
        // lstat measures a link itself and not its target. An entry that cannot be read adds
        // nothing.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0)
            total += static_cast<std::uint64_t>(st.st_size);
    }
    return total;
}

std::string QZFileLib::setAsidePath(const std::string& path, int age) {
    return age == 0 ? path + ".bad" : platform::format("%s.bad.%d", path, age);
}

bool QZFileLib::setAsideUnreadableFile(const std::string& path, const std::string& what) {
    // The older copies move up one place first; the oldest beyond the kept number goes.
    platform::FileSystem::removeItem(setAsidePath(path, kKeptSetAsideCopies - 1));
    // Runs from the oldest copy to the newest so that each target name is already free. With three
    // kept copies, ".bad.2" has just been removed, ".bad.1" becomes ".bad.2", then ".bad" becomes
    // ".bad.1"; the other direction would move a copy onto one not yet shifted.
    for (int age = kKeptSetAsideCopies - 2; age >= 0; --age)
        if (platform::FileSystem::exists(setAsidePath(path, age)))
            platform::FileSystem::moveItem(setAsidePath(path, age), setAsidePath(path, age + 1));
    const std::string aside = setAsidePath(path, 0);
    platform::Error error;
    // The name ".bad" is free by now. False tells the caller that the file was not set aside, so a
    // later save to the path could still overwrite it.
    if (!platform::FileSystem::moveItem(path, aside, &error)) {
        const std::string text = platform::format("%s %s cannot be read nor moved aside: %s", what, path,
                                                  error.localizedDescription());
        QZLogSystem::LogToFile(text, platform::LogLevel::Error); // the console hears it too
        return false;
    }
    const std::string text =
        platform::format("%s %s cannot be read; moved to %s, starting fresh", what, path, aside);
    QZLogSystem::LogToFile(text, platform::LogLevel::Warning);
    return true;
}
