#pragma once

// The file name a grid picture (an icon or the grid button) is cached under in Caches/"GridCache":
// the last path component of its address, percent-decoded, so two addresses with one file name
// share a file. A component that cannot safely be a file name (empty, ".", "..", holding "/" or
// NUL, over 200 bytes, or not decodable) is replaced by the lower-case SHA-1 of the whole address
// plus the component's extension, so a server's address never names a path outside the folder.
// Pure; any thread.

#include <string>

namespace marketing::detail {

inline constexpr std::size_t kMaxCacheNameLength = 200;

std::string gridCacheFileName(const std::string& url);

} // namespace marketing::detail
