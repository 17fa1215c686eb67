/*
 * Builds and splits URLs, makes SHA-1 hex digests and fetches JSON text with a blocking request.
 * The query builder feeds the URL builder, and the file check goes through the file digest to the
 * data digest. Failures come back as an empty optional or false. No state is kept between calls.
 */
#include "shell/net/QZURLUtils.h"

#include "shell/detail/BlockingHttp.h"

#include "platform/core/Format.h"
#include "platform/core/Utf16.h"
#include "platform/foundation/data/Crypto.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Url.h"

using platform::Crypto;
using platform::Value;

std::string QZURLUtils::createQueryStringFromDict(const platform::Dictionary& dict) {
    std::string query;
    for (const auto& [key, value] : dict) {
        if (!query.empty())
            query += '&';
        // Key and value are encoded separately, so an "&" or "=" inside either cannot be taken for
        // a separator: key "a" with value "b&c" gives "a=b%26c".
        query += URL_UTF8EncodedString(key) + "=" + URL_UTF8EncodedString(platform::format("%@", value));
    }
    return query;
}

std::string QZURLUtils::urlStringWithParameters(std::string_view url, const platform::Dictionary& params) {
    std::string out(url);
    out += url.find('?') == std::string_view::npos ? '?' : '&';
    return out + createQueryStringFromDict(params);
}

std::string QZURLUtils::URL_UTF8EncodedString(std::string_view text) {
    return platform::Url::percentEncode(text);
}

std::optional<std::string> QZURLUtils::decodeURL_UTF8EncodedString(std::string_view text) {
    return platform::Url::percentDecode(text);
}

std::string QZURLUtils::getUrlWithoutParams(std::string_view url) {
    // Without a "?" find returns npos, and substr then takes the whole text.
    return std::string(url.substr(0, url.find('?')));
}

std::optional<std::string> QZURLUtils::getUrlParamsString(std::string_view url) {
    const std::size_t mark = url.find('?');
    if (mark == std::string_view::npos)
        return std::nullopt;
    // A URL ending in "?" gives an empty string, which differs from the empty optional for a URL
    // with no "?".
    return std::string(url.substr(mark + 1));
}

std::string QZURLUtils::replaceLastPathComponentInUrl(std::string_view url, std::string_view text) {
    const std::size_t slash = url.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(url);
    return std::string(url.substr(0, slash + 1)) + std::string(text);
}

std::string QZURLUtils::sha1StringWithString(std::string_view text) {
    if (platform::isValidUtf8(text))
        return Crypto::hex(Crypto::sha1(text));
    return Crypto::hex(Crypto::sha1(platform::sanitizedUtf8(text)));
}

std::string QZURLUtils::sha1StringWithData(const platform::Data& data) {
    return Crypto::hex(Crypto::sha1(data));
}

std::optional<std::string> QZURLUtils::sha1StringForFile(const std::string& path) {
    auto bytes = platform::FileSystem::readFile(path);
    if (!bytes)
        return std::nullopt;
    return sha1StringWithData(*bytes);
}

bool QZURLUtils::checkSHA1ForFile(const std::string& path, std::string_view hash) {
    auto digest = sha1StringForFile(path);
    // An unreadable file has no digest, so it fails the check whatever the hash is.
    return digest && *digest == hash;
}

std::optional<std::string> QZURLUtils::jsonStringWithContentsOfURL(const std::string& url,
                                                                   const std::optional<std::string>& auth,
                                                                   platform::Error* error) {
    std::vector<std::string> headers{"Accept: application/json"};
    if (auth)
        headers.push_back(platform::format("Authorization: Basic %@", Value(*auth)));
    auto response = shell::detail::blockingGet(url, headers);
    // error is left untouched here and for a body that is not UTF-8, so callers must test the
    // returned optional, not error.
    if (!response)
        return std::nullopt;
    if (!response->isSuccess()) {
        if (error)
            *error = platform::Error::make(platform::format("HTTP status code %d.", response->status), -1000);
        return std::nullopt;
    }
    std::string text(response->body.begin(), response->body.end());
    if (!platform::isValidUtf8(text))
        return std::nullopt;
    return text;
}
