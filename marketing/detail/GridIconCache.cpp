/*
 * Guards a folder of small pictures on the way in and on the way out. Writing, trimming and
 * loading share one weight check and one header check, so a file that one of them accepts is
 * judged alike by the others. Each write is followed by a trim, which keeps the folder near its
 * limit without a separate clean-up call.
 */
#include "marketing/detail/GridIconCache.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PictureHeader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

using platform::FileSystem;

namespace marketing::detail {

namespace {

bool isIconHeader(const std::uint8_t* bytes, std::size_t size) {
    if (!platform::Image::sniffFormat(bytes, size))
        return false;
    // The size comes from the header alone, so a small file that claims huge dimensions is refused
    // before any pixel memory is needed.
    const auto stated = platform::PictureHeader::statedPixelSize(bytes, size);
    return stated && stated->first > 0 && stated->second > 0 && stated->first <= GridIconCache::kMaxIconSide &&
           stated->second <= GridIconCache::kMaxIconSide;
}

// The start of a file, enough for its header: a junk file of megabytes is not read whole.
platform::Data headOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    platform::Data head(GridIconCache::kHeaderBytes);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // Cut to the bytes really read: a file shorter than the buffer must not be judged with zero
    // padding, and one that cannot be opened gives an empty head.
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return head;
}

void discard(const std::string& path, const char* why) {
    platform::Log::warning("grid picture cache: " + path + " " + why + "; removed");
    FileSystem::removeItem(path);
}

} // namespace

bool GridIconCache::isIconPicture(const platform::Data& bytes) {
    return isPictureWeight(bytes.size()) && isIconHeader(bytes.data(), bytes.size());
}

bool GridIconCache::store(const std::string& path, const platform::Data& bytes) {
    if (!isIconPicture(bytes)) {
        platform::Log::warning("grid picture cache: what " + path + " would hold is not an icon; not kept");
        return false;
    }
    if (!FileSystem::writeFileAtomically(path, bytes))
        return false;
    // The folder is everything before the last slash, so path must contain one. Trimming after the
    // write makes the new file count towards the limit.
    trim(path.substr(0, path.find_last_of('/')));
    return true;
}

void GridIconCache::trim(const std::string& folder, std::uint64_t maxBytes) {
    struct Entry {
        std::string path;
        double written;
        std::uint64_t size;
    };
    std::vector<Entry> kept;
    std::uint64_t total = 0;
    for (const auto& name : FileSystem::contentsOfDirectory(folder)) {
        const std::string path = folder + "/" + name;
        if (FileSystem::isDirectory(path))
            continue;
        // Skipped files are neither removed nor added to the total; deleting one here could break
        // another thread's write.
        if (name.find(".tmp") != std::string::npos || name.starts_with("."))
            continue; // an atomic write in progress
        const std::uint64_t size = FileSystem::fileSize(path).value_or(0);
        const auto head = headOf(path);
        if (!isPictureWeight(size) || !isIconHeader(head.data(), head.size())) {
            discard(path, "is not an icon");
            continue;
        }
        // A file whose date cannot be read gets 0 and so sorts ahead of files with a positive
        // date.
        kept.push_back({path, FileSystem::modificationDate(path).value_or(0), size});
        total += size;
    }
    std::sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) {
        // Equal dates fall back to the path, which makes the order of removal repeatable.
        return a.written != b.written ? a.written < b.written : a.path < b.path;
    });
    // Oldest first, stopping as soon as the total fits: with 34 MiB kept and a limit of 32 MiB,
    // files go until at least 2 MiB are dropped.
    for (const auto& entry : kept) {
        if (total <= maxBytes)
            break;
        FileSystem::removeItem(entry.path);
        total -= entry.size;
    }
}

std::shared_ptr<platform::Image> GridIconCache::load(const std::string& path, int tilePixels) {
    const auto head = headOf(path);
    if (!isPictureWeight(FileSystem::fileSize(path).value_or(0)) || !isIconHeader(head.data(), head.size())) {
        // A missing file also fails the check above, and is simply a cache miss with nothing to
        // remove or log.
        if (FileSystem::exists(path))
            discard(path, "is not an icon");
        return nullptr;
    }
    auto image = platform::Image::fromFile(path);
    if (!image)
        return nullptr;
    const int side = std::max(image->pixelWidth(), image->pixelHeight());
    // A tile size of 0 or less means no scaling, and a picture that already fits is never
    // enlarged.
    if (tilePixels <= 0 || side <= tilePixels)
        return image;
    // The longer side sets the factor: 240 by 120 for a tile of 60 gives 0.25 and so 60 by 30. The
    // lower bound of 1 matters for thin pictures, where 512 by 1 would otherwise round to a height
    // of 0.
    const double factor = static_cast<double>(tilePixels) / side;
    return image->resized(std::max(1, static_cast<int>(std::lround(image->pixelWidth() * factor))),
                          std::max(1, static_cast<int>(std::lround(image->pixelHeight() * factor))),
                          platform::Interpolation::high);
}

} // namespace marketing::detail
