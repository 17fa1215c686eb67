#pragma once

// QZURLUtils: query strings, percent encoding, URL pieces and SHA-1 hex digests. The digest is
// the signature of every signed request to the maker's server: callers join their fields and a
// salt and send sha1StringWithString of it. Pure functions, safe on any thread, except the
// blocking download, which waits on the caller's thread.

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

class QZURLUtils {
public:
    // "key=value" pairs in the dictionary's own order, each side written as "%@" and then
    // encoded with URL_UTF8EncodedString, joined by "&"; "" for an empty dictionary.
    static std::string createQueryStringFromDict(const platform::Dictionary& dict);
    // The URL followed by "?" (or "&" when it already holds a "?") and the query string; an
    // empty dictionary still adds the "?" or "&".
    static std::string urlStringWithParameters(std::string_view url, const platform::Dictionary& params);

    // Escapes every UTF-8 byte except letters, digits and "-", ".", "_", "~": the reserved
    // characters ! * ' ( ) ; : @ & = + $ , / ? % # [ ], the double quote and the space included.
    static std::string URL_UTF8EncodedString(std::string_view text);
    // Every percent escape replaced by its UTF-8 character. Nothing for a broken escape ("%",
    // "%G1") or bytes that are not UTF-8: a malformed query never turns into a different text.
    static std::optional<std::string> decodeURL_UTF8EncodedString(std::string_view text);

    // Up to the first "?", or the whole URL.
    static std::string getUrlWithoutParams(std::string_view url);
    // After the first "?"; nothing without one.
    static std::optional<std::string> getUrlParamsString(std::string_view url);
    // Up to and including the last "/", then text; the URL unchanged without a "/".
    static std::string replaceLastPathComponentInUrl(std::string_view url, std::string_view text);

    // 40 lower-case hex digits. Text that is not valid UTF-8 is digested with U+FFFD in place of
    // each broken sequence.
    static std::string sha1StringWithString(std::string_view text);
    static std::string sha1StringWithData(const platform::Data& data);
    // Nothing when the file cannot be read.
    static std::optional<std::string> sha1StringForFile(const std::string& path);
    // True when the file's digest equals hash exactly (lower case); false when unreadable.
    static bool checkSHA1ForFile(const std::string& path, std::string_view hash);

    // A blocking GET with "Accept: application/json" and, given base64 credentials,
    // "Authorization: Basic <credentials>". The body as text for a 2xx status (nothing when it is
    // not UTF-8). Otherwise nothing;
    // for a status outside 2xx error gets domain "HTTP status code <status>." and code -1000.
    static std::optional<std::string> jsonStringWithContentsOfURL(const std::string& url,
                                                                  const std::optional<std::string>& auth,
                                                                  platform::Error* error = nullptr);
};
