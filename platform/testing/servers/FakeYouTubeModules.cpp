// YouTube's side of the fake services: the accounts host (sign-in page and tokens), the data host
// (the channel test) and the upload host. Written apart from the client: its own body splitter,
// expat read directly, and the fixed values copied, so a client bug cannot cancel itself out.

#include "platform/testing/servers/FakeServices.h"

#include <expat.h>

#include <algorithm>
#include <memory>

namespace platform::testing {

namespace {

// Plays the three YouTube hosts: sign-in and tokens, the channel test, and video upload. The token
// handler issues numbered tokens into lists on FakeServices, and the data and upload handlers
// accept a bearer token only while it is in those lists, so a client has to exchange a code first.
// Uploads are split, parsed with expat and kept as records for the tests. The shared lists and
// counters are touched under mutex_, as handlers run on server threads. In the token, data and
// upload handlers the request checks come first, and scenario() shapes the reply only for a
// request that passed.
constexpr const char* kRedirect = "http://localhost";
// This is kYouTubeIssuedCode, "4/yt code+1", percent-encoded: %2F is the slash, %20 the space and
// %2B the plus. Change both together, since the token handler compares the decoded form value with
// the plain one.
constexpr const char* kIssuedCodeEncoded = "4%2Fyt%20code%2B1";
constexpr const char* kPhonePair[] = {"406351937260.apps.oauthclients.yt.test", "Tq3Lw9_hYe-RpN2cVb8xGk5D"};
constexpr const char* kTabletPair[] = {"406351937260-qbzy8wtr2hxk5cfd7egm3pslo9jnav4u.apps.oauthclients.yt.test",
                                       "Hn4Ws7pQzE2jVt9RcLm6Ya8F"};
// Compared as one string after query decoding, so both scopes must be present in this order with a
// single space between them.
constexpr const char* kScope = "https://www.yt.test/auth/youtube https://www.yt.test/auth/youtube.upload";
constexpr const char* kDeveloperKey =
    "key=Qm7TzR2kWv9pLx4Nc8Hs3Jd6Fb1Gy5Ke0Ua-Wn7Xr2Tq9Zp4Lm8Vc3Hk6Sd1Fj5Bg0Ny_Rt7Ew2Qa9Zs4Dx8Cv3Bn6Mk1Lo5Pi";
constexpr const char* kBoundary = "TmeudcjQhcdkXpodcaPhtgkJsvSjihbtvUfel";
constexpr const char* kCategoryScheme = "http://gdata.youtube.com/schemas/2007/categories.cat";
constexpr const char* kWatch = "https://www.youtube.test/watch?v=";

// Returns the first match. A missing key gives an empty string, just like a key sent with no
// value.
std::string valueOf(const std::vector<std::pair<std::string, std::string>>& values, const std::string& key) {
    for (const auto& [k, v] : values)
        if (k == key)
            return v;
    return {};
}

// Id and secret must come from the same pair: the phone id with the tablet secret is refused.
bool isClientPair(const std::string& id, const std::string& secret) {
    return (id == kPhonePair[0] && secret == kPhonePair[1]) || (id == kTabletPair[0] && secret == kTabletPair[1]);
}

// The Atom entry's fields as expat reads them.
struct Entry {
    // Keyed by the element name as written, prefix included, such as "media:title". Text of
    // repeated elements with the same name runs together under one key.
    std::map<std::string, std::string> text;
    std::string scheme;
    // Stack of the elements now open; its back is the one that incoming text belongs to.
    std::vector<std::string> path;
    std::string root;
};

// The parser is created without namespace handling, so names arrive with their prefixes and can be
// compared literally. Expat passes attributes as a null-terminated array of alternating names and
// values, hence the step of two.
void onEntryStart(void* user, const XML_Char* name, const XML_Char** attributes) {
    auto* entry = static_cast<Entry*>(user);
    if (entry->root.empty())
        entry->root = name;
    entry->path.push_back(name);
    for (const XML_Char** at = attributes; at[0]; at += 2)
        if (std::string(name) == "media:category" && std::string(at[0]) == "scheme")
            entry->scheme = at[1];
}

// Expat reports an end only for an element it has started, so the stack is not empty here.
void onEntryEnd(void* user, const XML_Char*) { static_cast<Entry*>(user)->path.pop_back(); }

// Expat may deliver one run of text in several calls, for instance around an entity, and the
// pieces are not null-terminated. Appending by length joins "a &amp; b" back into "a & b".
void onEntryText(void* user, const XML_Char* text, int length) {
    auto* entry = static_cast<Entry*>(user);
    if (!entry->path.empty())
        entry->text[entry->path.back()].append(text, static_cast<std::size_t>(length));
}

// Gives nullopt for XML that is not well formed. The unique_ptr frees the parser on both ways out,
// and the callbacks write into the local entry while XML_Parse runs.
std::optional<Entry> readEntry(const std::string& xml) {
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                                         &XML_ParserFree);
    Entry entry;
    XML_SetUserData(parser.get(), &entry);
    XML_SetElementHandler(parser.get(), &onEntryStart, &onEntryEnd);
    XML_SetCharacterDataHandler(parser.get(), &onEntryText);
    // XML_TRUE marks this as the last chunk, so an element left open is an error instead of a wait
    // for more input.
    if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_OK)
        return std::nullopt;
    return entry;
}

// The body as the service splits it: CR LF delimiters around two parts whose headers end in LF LF.
struct RelatedPart {
    std::string headers, body;
};
// Accepts exactly this shape: delimiter, first part, delimiter, second part, closing delimiter.
// The CR LF before the very first delimiter is required, and nothing may follow the closing one.
std::optional<std::vector<RelatedPart>> splitRelated(const std::string& body) {
    const std::string delimiter = std::string("\r\n--") + kBoundary + "\r\n";
    const std::string closing = std::string("\r\n--") + kBoundary + "--\r\n";
    if (!body.starts_with(delimiter) || !body.ends_with(closing))
        return std::nullopt;
    const std::string inner = body.substr(delimiter.size(), body.size() - delimiter.size() - closing.size());
    // The first delimiter inside ends the first part. A later one is not looked for and would stay
    // in the second part's bytes.
    const auto middle = inner.find(delimiter);
    if (middle == std::string::npos)
        return std::nullopt;
    std::vector<RelatedPart> parts;
    for (const std::string& chunk : {inner.substr(0, middle), inner.substr(middle + delimiter.size())}) {
        const auto end = chunk.find("\n\n");
        // Headers end at the first LF LF. A CR before that point means CR LF header lines, which
        // are refused; CR bytes in the part's body are not restricted.
        if (end == std::string::npos || chunk.substr(0, end).find('\r') != std::string::npos)
            return std::nullopt;
        // Skipping two characters drops just the blank line, so the body keeps its exact bytes and
        // its SHA-1 can be compared with that of the source file.
        parts.push_back({chunk.substr(0, end), chunk.substr(end + 2)});
    }
    return parts;
}

} // namespace

// Returns a copy made under the lock, because upload handlers may append while a test is reading.
std::vector<FakeServices::YouTubeUpload> FakeServices::youTubeUploads() const {
    std::lock_guard lock(mutex_);
    return youTubeUploads_;
}

// The issue counter is not reset, so tokens issued later get new numbers and a revoked one does
// not become valid again.
void FakeServices::revokeYouTubeTokens() {
    std::lock_guard lock(mutex_);
    youTubeAccessTokens_.clear();
    youTubeRefreshTokens_.clear();
}

void FakeServices::addYouTube() {
    Module& accounts = addModule("ytAccounts", {"oauth.accounts"});
    accounts.server.server().Get("/o/oauth2/auth", [this](const httplib::Request& req, httplib::Response& res) {
        LogEntry entry{"oauth.accounts", "GET", "/o/oauth2/auth"};
        // A bad request is only noted in the log; the redirect still follows the sign-in knob, so
        // a test has to look at the verdict.
        const bool good = (req.get_param_value("client_id") == kPhonePair[0] ||
                           req.get_param_value("client_id") == kTabletPair[0]) &&
                          req.get_param_value("redirect_uri") == kRedirect &&
                          req.get_param_value("response_type") == "code" && req.get_param_value("scope") == kScope;
        entry.checks.push_back(good ? "request ok" : "request bad");
        // Any value other than the three named ones, including the default "success", redirects
        // with a code.
        const std::string signIn = knobs("ytAccounts").signIn;
        if (signIn == "consent") {
            res.set_header("Location", "/o/oauth2/consent");
        } else if (signIn == "denied") {
            res.set_header("Location", std::string(kRedirect) + "?error=access_denied");
        } else if (signIn == "error") {
            res.set_header("Location", std::string(kRedirect) + "?error=server_error");
        } else {
            res.set_header("Location", std::string(kRedirect) + "?code=" + kIssuedCodeEncoded);
        }
        answer("ytAccounts", std::move(entry), 302, "", "text/html", res);
    });
    accounts.server.server().Get("/o/oauth2/consent", [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Location", std::string(kRedirect) + "/?code=" + kIssuedCodeEncoded);
        answer("ytAccounts", {"oauth.accounts", "GET", "/o/oauth2/consent"}, 302, "", "text/html", res);
    });
    accounts.server.server().Post("/o/oauth2/token", [this](const httplib::Request& req, httplib::Response& res,
                                                            const httplib::ContentReader& reader) {
        const std::string body = rawBody(reader);
        LogEntry entry{"oauth.accounts", "POST", "/o/oauth2/token"};
        entry.requestBytes = body.size();
        const auto form = parseForm(body);
        const std::string grant = valueOf(form, "grant_type");
        // The header is compared whole, so a charset suffix would fail.
        bool good = req.get_header_value("Content-Type") == "application/x-www-form-urlencoded" &&
                    isClientPair(valueOf(form, "client_id"), valueOf(form, "client_secret"));
        std::string access, refresh;
        {
            // Checking and issuing share one lock, so two simultaneous requests cannot get the
            // same number. The block ends before scenario() and answer(), which work with knobs
            // and the log guarded by this same non-recursive mutex.
            std::lock_guard lock(mutex_);
            if (grant == "authorization_code") {
                good = good && valueOf(form, "code") == kYouTubeIssuedCode && valueOf(form, "redirect_uri") == kRedirect;
                // The counter moves only once the request is accepted, so the coming number is
                // worked out here. A first exchange gives yt-refresh-1 with yt-access-1; a refresh
                // after that gives yt-access-2 and no new refresh token.
                refresh = "yt-refresh-" + std::to_string(youTubeTokensIssued_ + 1);
            } else if (grant == "refresh_token") {
                // A refresh token stays in the list after use, so it works repeatedly until
                // revoked.
                good = good && std::ranges::count(youTubeRefreshTokens_, valueOf(form, "refresh_token")) > 0;
            } else {
                good = false;
            }
            if (good) {
                access = "yt-access-" + std::to_string(++youTubeTokensIssued_);
                youTubeAccessTokens_.push_back(access);
                if (!refresh.empty())
                    youTubeRefreshTokens_.push_back(refresh);
            }
        }
        entry.checks.push_back(grant + (good ? " ok" : " bad"));
        if (!good) {
            answer("ytAccounts", std::move(entry), 400, R"({"error":"invalid_grant"})", "application/json", res);
            return;
        }
        const std::string kind = scenario("ytAccounts", "/o/oauth2/token");
        // "noRefresh" only leaves the token out of the reply; it was already stored above. A
        // refresh grant has none to send in any scenario.
        const std::string refreshPart = refresh.empty() || kind == "noRefresh" ? "" : R"(,"refresh_token":")" + refresh + "\"";
        if (kind == "garbage")
            answer("ytAccounts", std::move(entry), 200, "<html>Service unavailable", "text/html", res);
        else if (kind == "expiresText")
            answer("ytAccounts", std::move(entry), 200,
                   R"({"access_token":")" + access + R"(","token_type":"Bearer","expires_in":"3600")" + refreshPart + "}",
                   "application/json", res);
        else
            answer("ytAccounts", std::move(entry), 200,
                   R"({"access_token":")" + access + R"(","token_type":"Bearer","expires_in":3600)" + refreshPart + "}",
                   "application/json", res);
    });

    // True when the request carries a token this fake issued and has not revoked.
    auto bearerOk = [this](const httplib::Request& req) {
        const std::string authorization = req.get_header_value("Authorization");
        std::lock_guard lock(mutex_);
        // "Bearer " is seven characters long, so substr(7) is the bare token, which must equal an
        // issued one exactly.
        return authorization.starts_with("Bearer ") &&
               std::ranges::count(youTubeAccessTokens_, authorization.substr(7)) > 0;
    };

    Module& data = addModule("ytData", {"youtube.data", "youtube.mobile"});
    // The handler outlives this function, so it captures bearerOk by value.
    data.server.server().Get("/feeds/api/users/default", [this, bearerOk](const httplib::Request& req,
                                                                          httplib::Response& res) {
        LogEntry entry{"youtube.data", "GET", "/feeds/api/users/default"};
        // One verdict covers two conditions: "bearer bad" can also mean a missing or different
        // GData-Version.
        const bool good = bearerOk(req) && req.get_header_value("GData-Version") == "2.1";
        entry.checks.push_back(good ? "bearer ok" : "bearer bad");
        if (!good) {
            answer("ytData", std::move(entry), 401, "<HTML><BODY>Token invalid</BODY>", "text/html", res);
            return;
        }
        const std::string kind = scenario("ytData", "/feeds/api/users/default");
        const std::string incomplete = kind == "incomplete" ? "<yt:incomplete/>" : "";
        // The elements are never closed, so an XML parser that reads to the end must report an
        // error.
        if (kind == "garbage") {
            answer("ytData", std::move(entry), 200, "<entry><unclosed>", "application/atom+xml", res);
            return;
        }
        answer("ytData", std::move(entry), 200,
               "<?xml version='1.0' encoding='UTF-8'?><entry xmlns='http://www.w3.org/2005/Atom' "
               "xmlns:yt='http://gdata.youtube.com/schemas/2007'><title>kitten fan</title>" +
                   incomplete + "<yt:username>kittenfan</yt:username></entry>",
               "application/atom+xml", res);
    });
    data.server.server().Get("/create_channel", [this](const httplib::Request&, httplib::Response& res) {
        answer("ytData", {"youtube.mobile", "GET", "/create_channel"}, 200,
               "<html><body><h1>Create your channel</h1></body></html>", "text/html", res);
    });

    Module& upload = addModule("ytUpload", {"youtube.upload"});
    upload.server.server().Post("/feeds/api/users/default/uploads", [this, bearerOk](const httplib::Request& req,
                                                                                     httplib::Response& res,
                                                                                     const httplib::ContentReader& reader) {
        const std::string body = rawBody(reader);
        LogEntry entry{"youtube.upload", "POST", "/feeds/api/users/default/uploads"};
        entry.requestBytes = body.size();
        YouTubeUpload record;
        record.slug = req.get_header_value("Slug");
        // The Content-Type must match in full, boundary included, because splitRelated() looks for
        // that same fixed boundary.
        const bool headers = bearerOk(req) && req.get_header_value("GData-Version") == "2.1" &&
                             req.get_header_value("X-GData-Key") == kDeveloperKey && !record.slug.empty() &&
                             contentType(req) == std::string("multipart/related; boundary=") + kBoundary;
        record.checks.push_back(headers ? "headers ok" : "headers bad");
        const auto parts = splitRelated(body);
        // The body is split and examined even when the headers failed, so the record shows each
        // problem in one go.
        bool good = headers && parts.has_value();
        record.checks.push_back(parts ? "body ok" : "body bad");
        if (parts) {
            const auto& meta = (*parts)[0];
            const auto& video = (*parts)[1];
            const auto dot = record.slug.rfind('.');
            // The expected video type comes from the Slug's extension: "cat.mp4" gives
            // "video/mp4", and a name without a dot gives "video/". Case is kept as sent.
            const std::string type = "video/" + (dot == std::string::npos ? std::string() : record.slug.substr(dot + 1));
            // Both header blocks are compared as whole text, so order, spacing and the LF between
            // the two video headers all count.
            const bool partHeaders = meta.headers == "Content-Type: application/atom+xml; charset=UTF-8" &&
                                     video.headers == "Content-Type: " + type + "\nContent-Transfer-Encoding: binary";
            record.checks.push_back(partHeaders ? "part headers ok" : "part headers bad");
            auto atom = readEntry(meta.body);
            const bool entryOk = atom && atom->root == "entry" && atom->scheme == kCategoryScheme;
            record.checks.push_back(entryOk ? "entry ok" : "entry bad");
            good = good && partHeaders && entryOk;
            // Fields are copied even if the root or scheme was wrong, as long as the XML parsed.
            // An element that was absent gives an empty string.
            if (atom) {
                record.title = atom->text["media:title"];
                record.description = atom->text["media:description"];
                record.category = atom->text["media:category"];
                record.categoryScheme = atom->scheme;
                record.keywords = atom->text["media:keywords"];
            }
            record.videoSha1 = sha1Hex(video.body);
            record.videoBytes = video.body.size();
            entry.fileSha1s.push_back("video:" + record.videoSha1);
        }
        entry.checks = record.checks;
        int number = 0;
        {
            // Refused uploads are recorded too, but only accepted ones take a number. After one
            // refusal and one success there are two records, and the second has the id yt0001.
            std::lock_guard lock(mutex_);
            youTubeUploads_.push_back(record);
            if (good)
                number = ++youTubeVideos_;
        }
        if (!good) {
            answer("ytUpload", std::move(entry), 400, "<errors><error>Invalid request</error></errors>",
                   "application/vnd.google.gdata.error+xml", res);
            return;
        }
        char id[16];
        // Pads to four digits, so 7 becomes "yt0007". Sixteen bytes are enough even for the
        // largest 32-bit int.
        std::snprintf(id, sizeof id, "yt%04d", number);
        const std::string kind = scenario("ytUpload", "/feeds/api/users/default/uploads");
        if (kind == "garbage") {
            answer("ytUpload", std::move(entry), 201, "Upload accepted, thank you", "text/plain", res);
            return;
        }
        // The self link is in every entry built here, ahead of the alternates, so a client has to
        // choose by rel and not take the first link.
        std::string links = "<link rel='self' type='application/atom+xml' href='https://upload.youtube.test/self/" +
                            std::string(id) + "'/>";
        // Both alternates carry the same id; the extra one comes first and reads "&first=1" once
        // the XML is decoded.
        if (kind == "twoLinks")
            links += "<link rel='alternate' type='text/html' href='" + std::string(kWatch) + id + "&amp;first=1'/>";
        if (kind != "noLink")
            links += "<link rel='alternate' type='text/html' href='" + std::string(kWatch) + id + "'/>";
        const std::string thumbName = kind == "otherThumb" ? "hqdefault" : "default";
        // "padded": a good reply behind five megabytes of comment, longer than any reply is read.
        const std::string padding = kind == "padded" ? "<!--" + std::string(5u << 20, ' ') + "-->" : "";
        // The padding follows the XML declaration, which must open the document, so a padded reply
        // is still well formed. Its comment holds 5 << 20 = 5,242,880 spaces, and the entry starts
        // only after them.
        answer("ytUpload", std::move(entry), 201,
               "<?xml version='1.0' encoding='UTF-8'?>" + padding +
                   "<entry xmlns='http://www.w3.org/2005/Atom' "
                   "xmlns:media='http://search.yahoo.com/mrss/' "
                   "xmlns:yt='http://gdata.youtube.com/schemas/2007'>"
                   "<id>tag:youtube.test:video:" +
                   std::string(id) + "</id>" + links +
                   "<media:group><media:thumbnail url='https://i.ytimg.test/vi/" + id + "/" + thumbName +
                   ".jpg' height='90' width='120' yt:name='" + thumbName + "'/></media:group></entry>",
               "application/atom+xml", res);
    });
}

} // namespace platform::testing
