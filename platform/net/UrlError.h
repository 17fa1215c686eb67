#pragma once

// The errors a URL transfer fails with: domain "NSURLErrorDomain" and the platform's codes, the
// failing URL under "NSErrorFailingURLStringKey" and the transport's own text as description.

#include "platform/core/Error.h"

#include <cstdint>
#include <string>

namespace platform {

struct UrlError {
    static constexpr const char* kDomain = "NSURLErrorDomain";
    static constexpr const char* kFailingUrlStringKey = "NSErrorFailingURLStringKey";

    enum Code : std::int64_t {
        Unknown = -1,
        Cancelled = -999,
        BadUrl = -1000,
        TimedOut = -1001,
        UnsupportedUrl = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        HttpTooManyRedirects = -1007,
        NotConnectedToInternet = -1009,
        CannotDecodeContentData = -1016,
        // An answer that came in whole but could not be read (a page the engine gives up on).
        CannotParseResponse = -1017,
        // A load that would carry credentials over plain http (a redirect from https).
        AppTransportSecurityRequiresSecureConnection = -1022,
        DataLengthExceedsMaximum = -1103,
        SecureConnectionFailed = -1200,
    };

    static Error make(Code code, const std::string& description, const std::string& url);
};

} // namespace platform
