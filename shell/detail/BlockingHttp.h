#pragma once

// A blocking HTTP GET through libcurl's easy interface, for the few helpers that wait for a
// download on the caller's thread. Redirects are followed (as many as the platform's connection
// follows); only http and https are fetched; an answer longer than the platform's default body
// limit (32 MiB) is no answer. Safe to call from any thread; the caller owns what comes back.

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace shell::detail {

struct HttpResponse {
    long status = 0;
    platform::Data body;

    bool isSuccess() const { return status >= 200 && status <= 299; }
};

// Nothing when no response arrived (bad URL, refused, timed out after 60 s, too many redirects,
// a body over the limit).
std::optional<HttpResponse> blockingGet(const std::string& url, const std::vector<std::string>& headers = {});

} // namespace shell::detail
