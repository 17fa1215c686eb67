#pragma once

// PageTileRing: shared memory that carries a page helper's painted tiles to the program, so a
// tile's megabytes are copied once, from warm pages to warm pages, instead of through a socket in
// small pieces. The program makes the memory (a sealed memory file: the helper cannot shrink it
// under the program's reads) and gives it to the helper, which writes each tile after the last and
// tells where over the socket (PageMessageKind::sharedTile); the program copies the tile out and
// hands the room back. Only pixels pass this way: where and how large a tile is comes in the
// message, and is checked against the ring like any answer of the helper. A tile with no room left
// goes over the socket as before.
//
//   Helper:  if (auto slot = ring->put(image.pixels(), bytes)) send sharedTile(fields, *slot)
//   Program: auto tile = ring->tileOf(message.payload);
//
// One writer (the helper's thread) and one reader (the program's reader thread of that helper).

#include "platform/ui/web/PageProtocol.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

class PageTileRing {
public:
    // Room for a phone's first screen and the row below it many times over, and a tablet's.
    static constexpr std::size_t kBytes = 16u << 20;

    // A new memory file for one helper (close-on-exec), or -1 (logged) when none can be made.
    static int createFile();
    // Maps a ring's file; nothing when it is not one (its size). Its pages are taken as the tiles
    // come (the first tiles of a page pay for them): a ring mapped ahead of every page kept 16 MB
    // in the program and in each helper at rest.
    static std::unique_ptr<PageTileRing> map(int fd);
    ~PageTileRing();
    PageTileRing(const PageTileRing&) = delete;
    PageTileRing& operator=(const PageTileRing&) = delete;

    // Where a tile's pixels were put: offset in the ring, and the ring's position after them.
    struct Slot {
        std::uint64_t offset = 0, end = 0;
    };
    // Helper: copies the bytes in after the last ones, when the program has taken enough of what
    // came before; nothing when there is no room.
    std::optional<Slot> put(const void* data, std::size_t size);
    // Program: the tile a sharedTile payload describes (its fields, then the slot), its pixels
    // copied out; the room is handed back. Nothing for a payload out of bounds.
    std::shared_ptr<const PageTile> tileOf(std::string_view payload);

private:
    PageTileRing(unsigned char* base, std::size_t mapped);

    unsigned char* base_;
    std::size_t mapped_;
    std::uint64_t written_ = 0; // the helper's position
};

} // namespace platform
