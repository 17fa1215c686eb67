/*
 * Derives a cache file name from an address: the decoded last component when it passes the name
 * check, otherwise a hash with an optional extension.
 */
#include "marketing/detail/GridCacheName.h"

#include "marketing/detail/UrlComponents.h"

#include "shell/net/QZURLUtils.h"

#include "platform/foundation/data/Url.h"

#include <algorithm>
#include <cctype>

namespace marketing::detail {

namespace {

bool isSafeName(const std::string& name) {
    // Must be given the decoded name, since "%2F" turns into "/" only after decoding.
    return !name.empty() && name != "." && name != ".." && name.size() <= kMaxCacheNameLength &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// ".png" for a short plain extension, else "".
std::string safeExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size())
        return {};
    const std::string extension = name.substr(dot + 1);
    // Letters and digits only, so no separator from a rejected name gets back in: "a/b.png" yields
    // ".png", "x.p/g" yields nothing.
    if (extension.size() > 8 ||
        !std::all_of(extension.begin(), extension.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
        return {};
    return "." + extension;
}

} // namespace

std::string gridCacheFileName(const std::string& url) {
    const std::string raw = rawLastPathComponent(url);
    const auto decoded = platform::Url::percentDecode(raw);
    if (decoded && isSafeName(*decoded))
        return *decoded;
    // Hashing the whole address keeps two addresses apart even when their last components are
    // equal.
    return QZURLUtils::sha1StringWithString(url) + safeExtension(decoded.value_or(raw));
}

} // namespace marketing::detail
