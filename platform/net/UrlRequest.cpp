#include "platform/net/UrlRequest.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [field, value] : headers)
        if (equalsIgnoringCase(field, name))
            return value;
    return std::nullopt;
}

void UrlRequest::setValue(std::string_view value, std::string_view headerField) {
    std::erase_if(headers, [&](const auto& h) { return equalsIgnoringCase(h.first, headerField); });
    headers.emplace_back(std::string(headerField), std::string(value));
}

} // namespace platform
