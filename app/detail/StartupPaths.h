#pragma once

// Path helpers of the start-up preparation.

#include <string>

namespace app::detail {

// The path without the slashes at its end (a lone "/" stays).
std::string withoutTrailingSlashes(std::string path);

} // namespace app::detail
