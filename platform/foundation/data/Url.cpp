/*
 * Splits a URL into its parts, checks each against the characters it may hold, and puts parts back
 * together as text. Parsing runs front to back on a shrinking view: scheme, authority, path,
 * query, then fragment, and one bad part refuses the whole text. Parts are stored still
 * percent-encoded, and the path is decoded when asked for. Resolving a reference assembles a
 * target from raw parts, composes it and parses that text again, so the result passes the same
 * checks as direct input.
 */
#include "platform/foundation/data/Url.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace platform {

namespace {

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

// True when every character is unreserved, a sub-delimiter, one of `extra`, or a whole "%XX" escape.
bool allAllowed(std::string_view text, std::string_view extra) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // The index test admits an escape that ends exactly at the end of the text: for "%41",
            // 0 + 2 is below the size 3, while "%4" has size 2 and fails.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

bool validScheme(std::string_view s) {
    if (s.empty() || !isAlpha(s[0]))
        return false;
    for (char c : s)
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    return (std::tolower(static_cast<unsigned char>(c)) - 'a') + 10;
}

// The lead byte gives the number n of continuation bytes and the top bits of the code point; each
// continuation byte adds six more. E2 82 AC goes through 0x2 and 0x82 to 0x20AC. An empty string
// passes.
bool isUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c >> 5) == 0x6) {
            n = 1;
            cp = c & 0x1f;
        } else if ((c >> 4) == 0xe) {
            n = 2;
            cp = c & 0x0f;
        } else if ((c >> 3) == 0x1e) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2)
                return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by n: C0 80 decodes to 0, below the 0x80 a two-byte form must reach, and
        // is refused.
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// RFC 3986 section 5.2.4. The input is taken from its front by moving a view, never by moving what
// is left of it, so a path of many segments costs its length once.
std::string removeDotSegments(std::string_view in) {
    std::string_view input = in;
    std::string output;
    while (!input.empty()) {
        if (input.rfind("../", 0) == 0) {
            input.remove_prefix(3);
        } else if (input.rfind("./", 0) == 0) {
            input.remove_prefix(2);
        } else if (input.rfind("/./", 0) == 0) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.rfind("/../", 0) == 0 || input == "/..") {
            // Keeps a leading slash for the next round and drops the last segment of the output
            // with its slash. For "/a/b/../c", output "/a/b" and input "/../c" become "/a" and
            // "/c", giving "/a/c". With the output already empty nothing is erased, so ".." cannot
            // climb above the root.
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            auto slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // Moves one segment, with its leading slash if any, up to the next slash. That slash
            // must stay in the input so that the next round can match "/./" or "/../".
            std::size_t start = input[0] == '/' ? 1 : 0;
            std::size_t next = std::min(input.find('/', start), input.size());
            output += input.substr(0, next);
            input.remove_prefix(next);
        }
    }
    return output;
}

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    Url url;
    std::string_view rest = text;

    std::size_t colon = rest.find(':');
    std::size_t firstDelimiter = rest.find_first_of("/?#");
    // A colon after the first "/", "?" or "#" is ordinary data: in "a/b:c" the slash at 1 comes
    // before the colon at 3, so no scheme is read.
    if (colon != std::string_view::npos &&
        (firstDelimiter == std::string_view::npos || colon < firstDelimiter)) {
        // A colon in the first segment always ends a scheme; "1a:b" is neither a URL nor a relative path.
        if (!validScheme(rest.substr(0, colon)))
            return std::nullopt;
        url.scheme_ = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }

    if (rest.rfind("//", 0) == 0) {
        rest.remove_prefix(2);
        std::size_t end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest.remove_prefix(authority.size());
        url.hasAuthority_ = true;
        // Kept whole, user and port included, because compose() writes this string and not user_,
        // host_ and port_.
        url.authority_ = std::string(authority);
        // The last "@" ends the user part; an earlier one would stay inside it and be refused,
        // since only ":" is added to the permitted characters.
        if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            std::string_view user = authority.substr(0, at);
            if (!allAllowed(user, ":"))
                return std::nullopt;
            url.user_ = std::string(user);
            authority.remove_prefix(at + 1);
        }
        std::string_view hostPart = authority;
        std::string_view portPart;
        bool hasPort = false;
        // An IPv6 literal holds colons itself, so the port is looked for only after the "]":
        // "[::1]:80" gives host "[::1]" and port text "80".
        if (!authority.empty() && authority[0] == '[') {
            std::size_t close = authority.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            hostPart = authority.substr(0, close + 1);
            for (char c : hostPart.substr(1, hostPart.size() - 2))
                if (!isHex(c) && c != ':' && c != '.')
                    return std::nullopt;
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':')
                    return std::nullopt;
                hasPort = true;
                portPart = after.substr(1);
            }
        } else {
            if (std::size_t pc = authority.find(':'); pc != std::string_view::npos) {
                hostPart = authority.substr(0, pc);
                hasPort = true;
                portPart = authority.substr(pc + 1);
            }
            if (!allAllowed(hostPart, ""))
                return std::nullopt;
        }
        url.host_ = std::string(hostPart);
        // A colon with no digits after it is accepted and leaves port_ empty, though authority_
        // keeps the colon.
        if (hasPort && !portPart.empty()) {
            // Five digits at most keep the sum within 99999, so it cannot overflow before the
            // range test.
            if (portPart.size() > 5)
                return std::nullopt;
            int port = 0;
            for (char c : portPart) {
                if (!isDigit(c))
                    return std::nullopt;
                port = port * 10 + (c - '0');
            }
            if (port > 65535)
                return std::nullopt;
            url.port_ = port;
        }
    }

    std::size_t pathEnd = rest.find_first_of("?#");
    std::string_view path = rest.substr(0, pathEnd);
    if (!allAllowed(path, ":@/"))
        return std::nullopt;
    url.path_ = std::string(path);
    rest.remove_prefix(path.size());

    if (!rest.empty() && rest[0] == '?') {
        std::size_t end = rest.find('#');
        // For "?x=1#top" end is 4 and the query is "x=1". A bare "?" sets query_ to an empty
        // string, which compose() writes back, unlike an absent query.
        std::string_view query =
            rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
        if (!allAllowed(query, ":@/?"))
            return std::nullopt;
        url.query_ = std::string(query);
        rest.remove_prefix(query.size() + 1);
    }
    if (!rest.empty() && rest[0] == '#') {
        std::string_view fragment = rest.substr(1);
        if (!allAllowed(fragment, ":@/?"))
            return std::nullopt;
        url.fragment_ = std::string(fragment);
    }
    url.text_ = std::string(text);
    return url;
}

Url Url::fileUrl(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        std::error_code ec;
        absolute = std::filesystem::absolute(path, ec).string();
    }
    // Always a valid URL: every byte outside the path characters is escaped.
    return *parse("file://" + percentEncode(absolute, "!$&'()*+,;=:@/"));
}

std::string Url::compose() const {
    std::string out;
    if (!scheme_.empty())
        out += scheme_ + ":";
    if (hasAuthority_)
        out += "//" + authority_;
    out += path_;
    if (query_)
        out += "?" + *query_;
    if (fragment_)
        out += "#" + *fragment_;
    return out;
}

std::string Url::path() const {
    auto decoded = percentDecode(path_);
    return decoded ? *decoded : path_;
}

// Splits after decoding, so "%2F" separates components just as "/" does. Empty pieces are dropped:
// "/a//b/" gives "/", "a" and "b".
std::vector<std::string> Url::pathComponents() const {
    std::vector<std::string> out;
    std::string p = path();
    if (!p.empty() && p[0] == '/')
        out.emplace_back("/");
    std::size_t i = 0;
    while (i < p.size()) {
        std::size_t next = p.find('/', i);
        if (next == std::string::npos)
            next = p.size();
        if (next > i)
            out.push_back(p.substr(i, next - i));
        i = next + 1;
    }
    return out;
}

std::string Url::lastPathComponent() const {
    auto components = pathComponents();
    return components.empty() ? std::string() : components.back();
}

std::string Url::pathExtension() const {
    std::string last = lastPathComponent();
    std::size_t dot = last.rfind('.');
    // A dot at index 0 belongs to the name: ".profile" gives "", while "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0)
        return {};
    return last.substr(dot + 1);
}

bool Url::isFileUrl() const {
    if (scheme_.size() != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(scheme_[i])) != "file"[i])
            return false;
    return true;
}

// The target gets only the parts compose() reads; the final parse fills in the text, user, host
// and port. Against a base path "/a/b.png", "../c" merges to "/a/../c" and ends as "/c".
std::optional<Url> Url::resolve(std::string_view reference) const {
    auto ref = parse(reference);
    if (!ref) {
        // An empty reference is the base itself (without its fragment).
        if (!reference.empty())
            return std::nullopt;
        // A Url with no parts takes the branch below that inherits the base's authority, path and
        // query.
        ref = Url();
    }
    Url target;
    if (!ref->scheme_.empty()) {
        target = *ref;
        target.path_ = removeDotSegments(ref->path_);
    } else {
        target.scheme_ = scheme_;
        if (ref->hasAuthority_) {
            target.hasAuthority_ = true;
            target.authority_ = ref->authority_;
            target.path_ = removeDotSegments(ref->path_);
            target.query_ = ref->query_;
        } else {
            target.hasAuthority_ = hasAuthority_;
            target.authority_ = authority_;
            if (ref->path_.empty()) {
                target.path_ = path_;
                // With no path of its own, a reference keeps the base's query unless it brings
                // one, even an empty one; "#x" thus changes the fragment alone.
                target.query_ = ref->query_ ? ref->query_ : query_;
            } else {
                if (ref->path_[0] == '/') {
                    target.path_ = removeDotSegments(ref->path_);
                } else {
                    std::string merged;
                    // Such a base has no slash to cut at; without the added one, "c" would run
                    // into the host when composed.
                    if (hasAuthority_ && path_.empty()) {
                        merged = "/" + ref->path_;
                    } else {
                        auto slash = path_.rfind('/');
                        merged = (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) +
                                 ref->path_;
                    }
                    target.path_ = removeDotSegments(merged);
                }
                target.query_ = ref->query_;
            }
        }
    }
    target.fragment_ = ref->fragment_;
    return parse(target.compose());
}

std::string Url::percentEncode(std::string_view text, std::string_view keep) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // NUL is escaped whatever `keep` holds. "%" is escaped too unless kept, so encoding twice
        // changes the text: "%20" becomes "%2520".
        if (isUnreserved(c) || (c != '\0' && keep.find(c) != std::string_view::npos)) {
            out.push_back(c);
            continue;
        }
        auto b = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0f]);
    }
    return out;
}

std::optional<std::string> Url::percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
            return std::nullopt;
        out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
        i += 2;
    }
    // Checked on the whole result, since one character may span several escapes: "%C3%A9" is valid
    // only as a pair.
    if (!isUtf8(out))
        return std::nullopt;
    return out;
}

} // namespace platform
