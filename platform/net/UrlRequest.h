#pragma once

// UrlRequest: what one HTTP transfer asks for, as a value. Header names compare without regard to
// case, as HTTP has it; the last value set for a name wins.
// HttpResponse: the status line and headers of an answer.

#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The value of the first header named `name` (any case); nothing when absent.
std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name);

struct UrlRequest {
    static constexpr double kDefaultTimeoutInterval = 60;
    // Every answer a client of this program reads is a document, a web page or a picture of a
    // few megabytes at most; 32 MiB leaves them ample room and still fits a small device.
    static constexpr std::int64_t kDefaultMaximumBodyLength = 32LL * 1024 * 1024;

    UrlRequest() = default;
    UrlRequest(std::string url) : url(std::move(url)) {} // NOLINT: a request is its URL plus defaults

    std::string url;
    std::string httpMethod = "GET";
    HttpHeaders headers;
    Data body;
    // A large body (an upload) held once and shared with the transport, used in place of `body`.
    std::shared_ptr<const Data> sharedBody;
    // Seconds the transfer may stay idle (while connecting or with no bytes moving) before it
    // fails, and also the limit for the whole answer, counted from when the request (with its
    // body) has gone out: a server trickling a byte now and then cannot hold a request open.
    double timeoutInterval = kDefaultTimeoutInterval;
    // The answer's body, decoded, may not be longer: a longer one fails the transfer with
    // UrlError::DataLengthExceedsMaximum (an announced length above it fails before the
    // response is delivered). Bounds what a broken or hostile server can make a reader hold or
    // a downloader write; clients that know their answers are small ask for less.
    std::int64_t maximumBodyLength = kDefaultMaximumBodyLength;
    // The platform cache policy asked for (0: the protocol's default). The transport keeps no
    // cache, so every policy loads from the network.
    unsigned cachePolicy = 0;

    void setValue(std::string_view value, std::string_view headerField);
    std::optional<std::string> valueForHeaderField(std::string_view headerField) const {
        return findHeader(headers, headerField);
    }
};

struct HttpResponse {
    std::string url;
    int statusCode = 0;
    HttpHeaders headers;

    std::optional<std::string> valueForHeaderField(std::string_view headerField) const {
        return findHeader(headers, headerField);
    }
    // The body's length announced by "Content-Length"; -1 when the answer gives none (or one that
    // is not a number), or when the body comes encoded and is decoded on arrival.
    long long expectedContentLength() const;
};

} // namespace platform
