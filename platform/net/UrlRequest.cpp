/*
 * Looks up and replaces headers by name without regard to case, and works out an answer's body
 * length from them.
 */
#include "platform/net/UrlRequest.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The unsigned char parameters keep bytes above 127 from reaching std::tolower as negative
    // values, which is undefined.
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
    // Every match goes before the append: findHeader returns the first one, so an older value
    // would hide the new.
    std::erase_if(headers, [&](const auto& h) { return equalsIgnoringCase(h.first, headerField); });
    headers.emplace_back(std::string(headerField), std::string(value));
}

long long HttpResponse::expectedContentLength() const {
    if (auto encoding = valueForHeaderField("Content-Encoding"); encoding && !encoding->empty() &&
                                                                 !equalsIgnoringCase(*encoding, "identity"))
        return -1;
    auto text = valueForHeaderField("Content-Length");
    if (!text)
        return -1;
    long long length = -1;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), length);
    // The whole text must be a number: "1024" gives 1024, while "1024, 1024", "-5" and a value too
    // large for long long give -1.
    if (ec != std::errc() || end != text->data() + text->size() || length < 0)
        return -1;
    return length;
}

} // namespace platform
