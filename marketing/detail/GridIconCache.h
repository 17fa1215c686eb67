#pragma once

// GridIconCache: what goes into and comes out of the grid's picture cache (Caches/"GridCache",
// the item icons and the grid button). A server may send anything: only bytes that are a PNG or
// JPEG of an icon's size (at most kMaxIconSide pixels a side, read from the header before any
// pixel is decoded) and weight (at most kMaxPictureBytes, so no text or padding chunk rides along
// to be read again at every decode) are kept; the folder is held to kMaxFolderBytes, the least
// recently written files dropped first; and an icon is read back scaled down to the tile it shows
// in, so what a grid holds does not grow with what the server sent. A file found in the cache
// that is not such a picture (one kept by an older version) is removed when read and when the
// folder is trimmed.
//
// Any thread for each call (the icon queue decodes through load()); calls on one folder from
// two threads at once may each trim it, which only drops a file twice.

#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace marketing::detail {

class GridIconCache {
public:
    // Icons are 57 to 144 pixels, the grid button 240: anything past this is not one.
    static constexpr long kMaxIconSide = 512;
    // An icon, the grid button and the news picture take tens of kilobytes; a picture's download
    // stops past this, and a file heavier than this is not one of them.
    static constexpr std::uint64_t kMaxPictureBytes = 1024 * 1024;
    static constexpr std::uint64_t kMaxFolderBytes = 32ULL * 1024 * 1024;
    // A PNG or JPEG header reaches this far at most before it states the picture's size.
    static constexpr std::size_t kHeaderBytes = 64 * 1024;

    // Whether a picture's file or download of this many bytes may be kept and decoded.
    static bool isPictureWeight(std::uint64_t bytes) { return bytes <= kMaxPictureBytes; }
    // Whether the bytes are a picture the cache keeps.
    static bool isIconPicture(const platform::Data& bytes);
    // Writes the bytes atomically to path (in the cache folder) when they are an icon picture,
    // then trims the folder; false when refused or not written.
    static bool store(const std::string& path, const platform::Data& bytes);
    // Removes what is not an icon picture, then the least recently written files until the
    // folder holds at most maxBytes.
    static void trim(const std::string& folder, std::uint64_t maxBytes = kMaxFolderBytes);
    // The cached picture, scaled down (aspect kept) to at most tilePixels a side; nullptr, and
    // the file removed, when it is not an icon picture.
    static std::shared_ptr<platform::Image> load(const std::string& path, int tilePixels);
};

} // namespace marketing::detail
