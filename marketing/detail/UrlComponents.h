#pragma once

// The last path component of an address as a server wrote it, and size numbers replaced in it:
// the picture variants of the grid and the news differ only in these digits. Pure; any thread.

#include <string>

namespace marketing::detail {

// The raw (still percent-encoded) last component of the address's path; query and fragment left
// out; "" when the address has no path.
std::string rawLastPathComponent(const std::string& url);
// Every `from` in the last path component becomes `to`; the rest of the address is kept.
std::string replaceInLastPathComponent(const std::string& url, const std::string& from, const std::string& to);

} // namespace marketing::detail
