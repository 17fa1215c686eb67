// Renren's side of the fake services: the sign-in page and the signed API with its upload slot.

#include "platform/testing/servers/FakeServices.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>

namespace platform::testing {

namespace {

// Closes the text that signatureOf hashes, so a client signing with another secret is logged as
// "sig bad".
constexpr const char* kSecret = "a9f2fff5d22bd78f0e4ab11a0ca43e2f";
// Used both to register the route and to build the address that /api/video/getUrl hands out, which
// keeps the two in step.
constexpr const char* kUploadSlot = "/upload/slot1";

// Gives lower-case hex, two digits a byte with the high half first, so 15 becomes "0f". The result
// is compared as text, so the client's signature must be lower-case too.
std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned char c = digest[i];
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// The first `count` characters of UTF-8 text (continuation bytes never start one).
std::string firstCharacters(const std::string& text, std::size_t count) {
    // The cut falls where character count + 1 starts, so a character is never split. For "aéb" and
    // 2, the bytes are a, C3, A9, b: seen is 2 on reaching b, and the first three bytes are
    // returned.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

// Takes a copy because it removes "sig", which cannot sign itself, and reorders the rest.
std::string signatureOf(std::vector<std::pair<std::string, std::string>> values) {
    std::erase_if(values, [](const auto& kv) { return kv.first == "sig"; });
    // Sorting makes the signature independent of the order of sending. The pairs are joined with
    // nothing between them: v=1.0 and call_id=2 give "call_id=2v=1.0", followed by the secret.
    std::ranges::sort(values);
    std::string text;
    for (const auto& [k, v] : values)
        text += k + "=" + firstCharacters(v, 50);
    return md5Hex(text + kSecret);
}

// The first match wins, and a missing key looks like an empty value. The checks below refuse an
// empty value in either case.
std::string valueOf(const std::vector<std::pair<std::string, std::string>>& values, const std::string& key) {
    for (const auto& [k, v] : values)
        if (k == key)
            return v;
    return {};
}

// "call_id" as the client prints it: a number with six decimals.
bool isCallId(const std::string& text) {
    // strtod must use up the whole text, and six characters must follow the first dot: "12.345678"
    // passes, "12.34" and "12" fail.
    const auto dot = text.find('.');
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && dot != std::string::npos && text.size() - dot - 1 == 6;
}

} // namespace

void FakeServices::addRenren() {
    Module& login = addModule("renrenLogin", {"renren.login"});
    login.server.server().Get("/mlogin/auth/auth", [this](const httplib::Request& req, httplib::Response& res) {
        LogEntry entry{"renren.login", "GET", "/mlogin/auth/auth"};
        // Only logged: a bad request is answered like a good one, so a test has to look at the
        // checks.
        const bool keyGood = req.get_param_value("client_id") == "7d1b04ac93e2f86b5a0c4e17d29f3b68" &&
                             req.get_param_value("response_type") == "token";
        entry.checks.push_back(keyGood ? "request ok" : "request bad");
        // This page follows signIn and not reply. A route in the knobs does not limit signIn,
        // though answer() still compares it before gating, dropping or slowing.
        const Knobs k = knobs("renrenLogin");
        if (k.signIn == "error") {
            answer("renrenLogin", std::move(entry), 500, "<html><body>Internal error</body></html>", "text/html", res);
            return;
        }
        if (k.signIn == "page") {
            // The page waits for the user, who may only leave it.
            answer("renrenLogin", std::move(entry), 200,
                   "<html><body><h1>Renren</h1><p>Sign in to share your video.</p>"
                   "<p>Account</p><p>Password</p></body></html>",
                   "text/html", res);
            return;
        }
        // Any signIn value not handled so far, short of "refused", signs in. The token is appended
        // after "?", so redirect_uri must come without a query of its own.
        if (k.signIn == "refused")
            res.set_header("Location", req.get_param_value("cancel_url"));
        else
            res.set_header("Location", req.get_param_value("redirect_uri") + "?access_token=" + kRenrenIssuedToken +
                                           "&expires_in=3600000");
        answer("renrenLogin", std::move(entry), 302, "", "text/html", res);
    });

    Module& api = addModule("renren", {"renren.api"});
    // The getUrl handler needs the server's address when a request comes. The pointer stays good
    // after this method returns because modules_ owns the module.
    auto* server = &api.server;
    for (const char* path : {"/api/photos/uploadbin", "/api/video/getUrl", "/api/video/save", kUploadSlot}) {
        const std::string route = path;
        api.server.server().Post(path, [this, route, server](const httplib::Request& req, httplib::Response& res,
                                                             const httplib::ContentReader& reader) {
            const std::string body = rawBody(reader);
            LogEntry entry{"renren.api", "POST", route};
            entry.requestBytes = body.size();
            const auto parts = parseMultipart(contentType(req), body);
            std::vector<std::pair<std::string, std::string>> values;
            // Holds the form name of the file part, not the file's own name; with several files
            // the last one counts.
            std::string fileName;
            if (parts)
                for (const auto& part : *parts) {
                    if (part.fileName.empty()) {
                        values.emplace_back(part.name, part.body);
                    } else {
                        fileName = part.name;
                        entry.fileSha1s.push_back(part.name + ":" + sha1Hex(part.body));
                    }
                }
            // A body that does not parse leaves values empty, and the request is refused below
            // whatever the other checks say.
            bool good = parts.has_value();
            if (route == kUploadSlot) {
                // The slot takes a single kind of part, a file named "upload". Any form field
                // makes it bad, and no signature or token is looked for.
                good = good && values.empty() && fileName == "upload";
                entry.checks.push_back(good ? "upload ok" : "upload bad");
            } else {
                std::string token;
                {
                    std::lock_guard lock(mutex_);
                    token = renrenToken_;
                }
                // signatureOf leaves "sig" out by itself, so the full list can be passed.
                const bool sig = signatureOf(values) == valueOf(values, "sig");
                const bool common = valueOf(values, "v") == "1.0" && isCallId(valueOf(values, "call_id")) &&
                                    !token.empty() && valueOf(values, "access_token") == token;
                entry.checks.push_back(sig ? "sig ok" : "sig bad");
                entry.checks.push_back(common ? "common ok" : "common bad");
                // Of the signed calls only this one carries a file, so the others get no file
                // check.
                if (route == "/api/photos/uploadbin") {
                    entry.checks.push_back(fileName == "data" ? "file ok" : "file bad");
                    good = good && fileName == "data";
                }
                good = good && sig && common;
            }
            int status = 500;
            const std::string kind = scenario("renren", route, &status);
            if (!good) {
                // Refusals come before any scripted reply and keep status 200, with the error in
                // the JSON alone.
                answer("renren", std::move(entry), 200, R"({"error_code":104,"error_msg":"Signature check failed","code":104})",
                       "application/json", res);
            } else if (kind == "error_msg") {
                answer("renren", std::move(entry), 200, R"({"error_msg":"Session expired","code":2002})", "application/json", res);
            } else if (kind == "result") {
                answer("renren", std::move(entry), 200, R"({"result":3,"code":77,"message":"File too large"})",
                       "application/json", res);
            } else if (kind == "resultWithoutMessage") {
                answer("renren", std::move(entry), 200, R"({"result":3,"code":78})", "application/json", res);
            } else if (kind == "notJson") {
                answer("renren", std::move(entry), 200, "<html><body>done</body></html>", "text/html", res);
            } else if (kind == "page") {
                // A status below 400 is raised to 500, so this page is always an HTTP error: 503
                // stays 503, 200 becomes 500.
                answer("renren", std::move(entry), status >= 400 ? status : 500, "<html><body>Server error</body></html>",
                       "text/html", res);
            } else if (kind == "noUrl" && route == "/api/video/getUrl") {
                // Only getUrl has an address to leave out; on the other routes "noUrl" falls
                // through to the normal reply.
                answer("renren", std::move(entry), 200, R"({"item_code":"ic-5"})", "application/json", res);
            } else if (route == "/api/video/getUrl") {
                // The address points back at this same server, so the upload that follows lands in
                // the slot handler above and in the same log.
                answer("renren", std::move(entry), 200,
                       R"({"url":")" + server->url(kUploadSlot) + R"(","item_code":"ic-5"})", "application/json", res);
            } else if (route == kUploadSlot) {
                answer("renren", std::move(entry), 200, R"({"result":0})", "application/json", res);
            } else {
                answer("renren", std::move(entry), 200, R"({"id":501})", "application/json", res);
            }
        });
    }
}

} // namespace platform::testing
