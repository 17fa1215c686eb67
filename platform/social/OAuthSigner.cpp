/*
 * Builds the OAuth 1.0a signature of an HTTP request and the header that carries it. signature()
 * gathers the url's query pairs, the caller's parameters and the oauth_ fields into one sorted
 * list and signs method, address and list with a key made of both secrets. authorizationHeader()
 * calls it and writes the same nonce, time stamp and token into the header, since a receiver can
 * only check a signature against the values that were signed. twitterVerifyCredentials() supplies
 * these inputs from the account store, the random source and the clock.
 */
#include "platform/social/OAuthSigner.h"

#include "platform/core/Random.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/Crypto.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/social/AccountStore.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Seconds from 1970 to the clock's 2001 epoch.
constexpr double kUnixEpochOffset = 978307200;

// Plus signs become spaces before the percent decoding, so that an encoded plus, "%2B", still
// comes out as "+". Text that cannot be percent-decoded is used with only its plus signs replaced.
std::string decode(const std::string& text) {
    std::string plus = text;
    std::ranges::replace(plus, '+', ' ');
    return Url::percentDecode(plus).value_or(plus);
}

} // namespace

std::string OAuthSigner::percentEncode(const std::string& text) {
    return Url::percentEncode(text);
}

std::string OAuthSigner::signature(const std::string& method, const std::string& url, const Parameters& parameters,
                                   const Credentials& credentials, const std::string& nonce,
                                   const std::string& timestamp) {
    std::string base = url;
    Parameters all = parameters;
    if (const auto q = url.find('?'); q != std::string::npos) {
        base = url.substr(0, q);
        const std::string query = url.substr(q + 1);
        // The last pair has no '&' after it, so min() ends it at the query's size and the next
        // start lies past the end. "a=1&&b" gives ("a", "1") and ("b", ""): the empty pair is
        // skipped, and a name without '=' gets an empty value.
        for (std::size_t start = 0; start < query.size();) {
            const auto amp = std::min(query.find('&', start), query.size());
            const std::string pair = query.substr(start, amp - start);
            const auto eq = pair.find('=');
            if (!pair.empty())
                all.emplace_back(decode(pair.substr(0, eq)), eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
            start = amp + 1;
        }
    }
    if (const auto hash = base.find('#'); hash != std::string::npos)
        base.resize(hash);
    all.emplace_back("oauth_consumer_key", credentials.consumerKey);
    all.emplace_back("oauth_nonce", nonce);
    all.emplace_back("oauth_signature_method", "HMAC-SHA1");
    all.emplace_back("oauth_timestamp", timestamp);
    // Left out rather than signed as empty; authorizationHeader() makes the same choice, and the
    // two must agree.
    if (!credentials.token.empty())
        all.emplace_back("oauth_token", credentials.token);
    all.emplace_back("oauth_version", "1.0");
    std::vector<std::pair<std::string, std::string>> encoded;
    for (const auto& [k, v] : all)
        encoded.emplace_back(percentEncode(k), percentEncode(v));
    // Sorted after encoding, because OAuth orders parameters by their encoded bytes, equal names
    // by value.
    std::ranges::sort(encoded);
    std::string normalized;
    for (const auto& [k, v] : encoded)
        normalized += (normalized.empty() ? "" : "&") + k + "=" + v;
    // Scheme and host in lower case; default ports dropped.
    std::string baseUrl = base;
    if (auto parsed = Url::parse(base)) {
        std::string scheme = parsed->scheme();
        std::string host = parsed->host();
        std::ranges::transform(scheme, scheme.begin(), ::tolower);
        std::ranges::transform(host, host.begin(), ::tolower);
        const auto port = parsed->port();
        // Port 80 is dropped for http and 443 for https; 8080 stays as ":8080". An address that
        // does not parse is signed as it stands.
        const bool defaultPort = !port || (scheme == "http" && *port == 80) || (scheme == "https" && *port == 443);
        baseUrl = scheme + "://" + host + (defaultPort ? "" : ":" + std::to_string(*port)) +
                  (parsed->percentEncodedPath().empty() ? "/" : parsed->percentEncodedPath());
    }
    std::string upper = method;
    std::ranges::transform(upper, upper.begin(), ::toupper);
    // The list is encoded a second time as a whole: a space in a value is "%20" in the list and
    // "%2520" here.
    const std::string text = upper + "&" + percentEncode(baseUrl) + "&" + percentEncode(normalized);
    // The '&' stays when there is no token secret: the key is then the consumer secret and a
    // trailing '&'.
    const std::string key = percentEncode(credentials.consumerSecret) + "&" + percentEncode(credentials.tokenSecret);
    return Crypto::base64Encode(Crypto::hmacSha1(key, text));
}

std::string OAuthSigner::authorizationHeader(const std::string& method, const std::string& url,
                                             const Parameters& parameters, const Credentials& credentials,
                                             const std::string& nonce, const std::string& timestamp) {
    const std::string sig = signature(method, url, parameters, credentials, nonce, timestamp);
    // The caller's parameters are signed but not listed here, so they have to travel in the
    // request itself. The base64 signature may hold '+', '/' and '=', which the encoding below
    // turns into "%XX".
    Parameters header{{"oauth_consumer_key", credentials.consumerKey},
                      {"oauth_nonce", nonce},
                      {"oauth_signature", sig},
                      {"oauth_signature_method", "HMAC-SHA1"},
                      {"oauth_timestamp", timestamp}};
    if (!credentials.token.empty())
        header.emplace_back("oauth_token", credentials.token);
    header.emplace_back("oauth_version", "1.0");
    std::string out = "OAuth ";
    for (std::size_t i = 0; i < header.size(); ++i)
        out += (i ? ", " : "") + header[i].first + "=\"" + percentEncode(header[i].second) + "\"";
    return out;
}

std::optional<UrlRequest> OAuthSigner::twitterVerifyCredentials(const SocialAccount& account) {
    auto url = ServiceEndpoints::address("twitter.api", kVerifyCredentialsPath);
    if (!url)
        return std::nullopt;
    auto store = AccountStore::shared();
    const Credentials credentials{store->twitterConsumerKey(), store->twitterConsumerSecret(), account.oauthToken,
                                  account.oauthTokenSecret};
    // 16 random bytes make a nonce of 32 hex digits, fresh for each request.
    Data nonceBytes;
    for (int i = 0; i < 16; ++i)
        nonceBytes.push_back(static_cast<std::uint8_t>(Random::shared().uniform(256)));
    const std::string nonce = Crypto::hex(nonceBytes);
    // OAuth counts whole seconds from 1970: a clock at 10.7 gives "978307210".
    const std::string timestamp =
        std::to_string(static_cast<long long>(std::floor(Clock::shared().now() + kUnixEpochOffset)));
    UrlRequest request(*url);
    // Signs the very address the request was made with; a query in it would be picked up by
    // signature(), so no parameters are passed.
    request.setValue(authorizationHeader("GET", *url, {}, credentials, nonce, timestamp), "Authorization");
    return request;
}

} // namespace platform
