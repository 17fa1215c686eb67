/*
 * Reads and writes property lists whose root has to be a dictionary. The writer calls the reader
 * to judge a file already at the path, so both agree on what counts as unreadable.
 */
#include "marketing/detail/NewsFiles.h"

#include "shell/foundation/QZFileLib.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"

namespace marketing::detail {

std::optional<platform::Dictionary> readNewsDictionary(const std::string& path) {
    if (!platform::FileSystem::exists(path))
        return std::nullopt;
    const auto file = platform::PropertyList::readFile(path);
    if (!file || !file->dictionary())
        return std::nullopt;
    return *file->dictionary();
}

bool writeNewsDictionary(const std::string& path, const platform::Dictionary& news) {
    // A missing file also reads as nothing, so existence is tested first: only a file that is
    // there but yields no dictionary is set aside.
    if (platform::FileSystem::exists(path) && !readNewsDictionary(path))
        QZFileLib::setAsideUnreadableFile(path, "news");
    return platform::PropertyList::writeFile(path, platform::Value(news), platform::PropertyList::Format::Xml);
}

} // namespace marketing::detail
