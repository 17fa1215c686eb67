#pragma once

// gzipped: the text compressed in the gzip format, for test servers that send compressed answers.

#include <string>

namespace platform::testing {

std::string gzipped(const std::string& text);

} // namespace platform::testing
