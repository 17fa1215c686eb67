#pragma once

// OAuthSigner: OAuth 1.0a request signing with HMAC-SHA1, as the platform's signed Twitter
// requests do it, and the signed verify-credentials request that proves a Twitter identity to a
// third party (OAuth Echo). Nothing is sent: the caller gets the "Authorization" header value.
// Pure functions except twitterVerifyCredentials, which reads the account store, the service
// addresses, Random (nonce) and the Clock (time stamp). Any thread.

#include "platform/net/UrlRequest.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct SocialAccount;

class OAuthSigner {
public:
    static constexpr const char* kVerifyCredentialsPath = "/1.1/account/verify_credentials.json";

    struct Credentials {
        std::string consumerKey;
        std::string consumerSecret;
        std::string token;
        std::string tokenSecret;
    };
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // RFC 3986 unreserved characters kept, every other byte "%XX".
    static std::string percentEncode(const std::string& text);
    // The base64 HMAC-SHA1 signature of the request. `url` may carry a query: its pairs join the
    // signed parameters.
    static std::string signature(const std::string& method, const std::string& url, const Parameters& parameters,
                                 const Credentials& credentials, const std::string& nonce,
                                 const std::string& timestamp);
    // 'OAuth oauth_consumer_key="...", oauth_nonce="...", oauth_signature="...", ...'.
    static std::string authorizationHeader(const std::string& method, const std::string& url,
                                           const Parameters& parameters, const Credentials& credentials,
                                           const std::string& nonce, const std::string& timestamp);

    // A GET of "twitter.api" + kVerifyCredentialsPath signed with the account and the store's
    // consumer pair; nothing without a "twitter.api" address.
    static std::optional<UrlRequest> twitterVerifyCredentials(const SocialAccount& account);
};

} // namespace platform
