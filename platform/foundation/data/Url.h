#pragma once

// Url: a parsed URL or relative reference (RFC 3986). Parsing is strict: text with characters
// a URL never holds unescaped (space, quotes, "<", ">", non-ASCII...), a broken percent escape,
// a bad scheme or a port above 65535 gives nothing, so a malformed address from a server never
// turns into a request to somewhere else.
//
//   auto url = Url::parse("http://example.com:8080/a/b.png?x=1#top");
//   url->host();            // "example.com"
//   url->pathComponents();  // {"/", "a", "b.png"}
//   url->resolve("../c")->absoluteString(); // "http://example.com:8080/c"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Url {
public:
    static std::optional<Url> parse(std::string_view text);
    // A file URL for a path (made absolute against the working folder when relative).
    static Url fileUrl(const std::string& path);

    const std::string& absoluteString() const { return text_; }
    // Empty for a relative reference.
    const std::string& scheme() const { return scheme_; }
    bool hasAuthority() const { return hasAuthority_; }
    const std::string& user() const { return user_; }
    // As written; an IPv6 literal keeps its brackets.
    const std::string& host() const { return host_; }
    std::optional<int> port() const { return port_; }
    // The path with percent escapes decoded (as written when it does not decode to UTF-8).
    std::string path() const;
    const std::string& percentEncodedPath() const { return path_; }
    // As written (still percent-encoded); nothing when the URL has no "?" / "#".
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    // Decoded components; an absolute path starts with "/": "/a/b/" gives {"/", "a", "b"}.
    std::vector<std::string> pathComponents() const;
    // "" when the path is empty.
    std::string lastPathComponent() const;
    // The text after the last "." of the last component ("" when none).
    std::string pathExtension() const;
    bool isFileUrl() const;

    // The reference resolved against this URL (RFC 3986 section 5.2); nothing for a bad reference.
    std::optional<Url> resolve(std::string_view reference) const;

    // Escapes every byte except ALPHA, DIGIT, "-", ".", "_", "~" and the characters in `keep`,
    // as "%XX" with upper-case hex digits.
    static std::string percentEncode(std::string_view text, std::string_view keep = {});
    // Nothing for a "%" not followed by two hex digits or a result that is not UTF-8.
    static std::optional<std::string> percentDecode(std::string_view text);

    friend bool operator==(const Url& a, const Url& b) { return a.text_ == b.text_; }

private:
    Url() = default;
    std::string compose() const;

    std::string text_;
    std::string scheme_;
    bool hasAuthority_ = false;
    std::string user_;
    std::string host_;
    std::optional<int> port_;
    std::string authority_; // as written, for composing
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

} // namespace platform
