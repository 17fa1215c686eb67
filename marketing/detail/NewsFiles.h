#pragma once

// The news manager's property-list files: read as a dictionary, written atomically, an unreadable
// file set aside before it is written over. Main thread.

#include "platform/core/Value.h"

#include <optional>
#include <string>

namespace marketing::detail {

// Nothing when the file is missing or is not a dictionary.
std::optional<platform::Dictionary> readNewsDictionary(const std::string& path);
bool writeNewsDictionary(const std::string& path, const platform::Dictionary& news);

} // namespace marketing::detail
