#pragma once

// QZFileLib: file dates, folder sizes and blocking downloads. Dates are read and stamped through
// FileSystem, on the Clock's time base, so freshness checks follow the manual clock in tests.
// The downloads wait on the caller's thread; failures answer nothing or false, nothing more.

#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

class QZFileLib {
public:
    // Nothing when the file's attributes cannot be read.
    static std::optional<platform::Date> getFileModificationDate(const std::string& path);
    static bool setFileModificationDate(const std::string& path, platform::Date date);
    static bool touchFile(const std::string& path);
    // 24 December 2001, 00:00 UTC: older than any freshness limit, so the file counts as stale.
    static bool setOldFileDate(const std::string& path);
    static constexpr double kOldFileUnixTime = 1009152000;

    // A blocking download decoded as an image (PNG or JPEG); nullptr when the download fails or
    // the bytes are not an image.
    static std::shared_ptr<platform::Image> getUIImageFromURL(const std::optional<std::string>& url);
    // A blocking download written atomically to path; false when it fails.
    static bool saveFileFromURL(const std::optional<std::string>& url, const std::string& path);

    // Moves a file that cannot be read to `path` + ".bad", so the next save cannot overwrite what
    // it held, and says so once in the app log (QZLogSystem) and the console; `what` names the
    // record. Earlier copies are kept, numbered by age (".bad.1", ".bad.2"); only the oldest
    // beyond kKeptSetAsideCopies goes, so a second damaged file never destroys the first. False
    // when the file could not be moved.
    static constexpr int kKeptSetAsideCopies = 3;
    static bool setAsideUnreadableFile(const std::string& path, const std::string& what);
    // Where setAsideUnreadableFile keeps the copy of that age (0: the newest, ".bad").
    static std::string setAsidePath(const std::string& path, int age);

    // The sizes of every entry below the folder at any depth, folders' own entries included
    // (links are not followed); 0 when the folder cannot be listed.
    static std::uint64_t folderSize(const std::string& path);
};
