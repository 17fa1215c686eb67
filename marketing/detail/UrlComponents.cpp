/*
 * Finds the last path component of an address by character positions, without decoding anything.
 * Both public functions work on that one span, so text outside it, such as the host or the query,
 * comes back unchanged.
 */
#include "marketing/detail/UrlComponents.h"

#include <algorithm>

namespace marketing::detail {

namespace {

struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
    bool found = false;
};

// Where the last path component stands in the address.
Span lastComponentSpan(const std::string& url) {
    const std::size_t end = std::min(url.find_first_of("?#"), url.size());
    const std::size_t scheme = url.find("://");
    const std::size_t pathStart = scheme == std::string::npos || scheme >= end ? 0 : url.find('/', scheme + 3);
    if (pathStart == std::string::npos || pathStart >= end)
        return {};
    const std::size_t slash = end == 0 ? std::string::npos : url.rfind('/', end - 1);
    const std::size_t start = slash == std::string::npos || slash < pathStart ? pathStart : slash + 1;
    return {start, end, true};
}

} // namespace

std::string rawLastPathComponent(const std::string& url) {
    const auto span = lastComponentSpan(url);
    return span.found ? url.substr(span.start, span.end - span.start) : std::string();
}

std::string replaceInLastPathComponent(const std::string& url, const std::string& from, const std::string& to) {
    const auto span = lastComponentSpan(url);
    if (!span.found || from.empty())
        return url;
    std::string component = url.substr(span.start, span.end - span.start);
    // The search resumes behind the inserted text; otherwise replacing "60" by "160" would find
    // its own result again and never finish.
    for (std::size_t at = component.find(from); at != std::string::npos; at = component.find(from, at + to.size()))
        component.replace(at, from.size(), to);
    return url.substr(0, span.start) + component + url.substr(span.end);
}

} // namespace marketing::detail
