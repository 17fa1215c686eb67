// The social network's side of the fake services: its graph (posts and uploads) and its web
// dialogs, plus the maker's short links that sign-in pages return to.

#include "platform/testing/servers/FakeServices.h"

#include <algorithm>

namespace platform::testing {

namespace {

// Keeps the order in which the fields arrived, so the logged check shows it too: message and then
// access_token give "message,access_token".
std::string joinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys)
        out += (out.empty() ? "" : ",") + k;
    return out;
}

// The dialog's end when the user sent the invitation to both friends.
constexpr const char* kInvitedBoth = "fbconnect://success?request=987&to%5B0%5D=11&to%5B1%5D=22";

// The friend list: a header, two friends and Send, each in a band of fixed height so a touch finds
// Send 130 to 190 points below the page's top on any screen.
std::string friendListPage() {
    // The heights add up to the touch target: 50 + 40 + 40 = 130 above Send, then its own 60. The
    // body margin of 0 belongs to that sum, and changing any band moves Send.
    return "<html><body style=\"margin:0;font-family:sans-serif;font-size:18px\">"
           "<div style=\"height:50px;line-height:50px;padding-left:10px;font-weight:bold\">Invite "
           "friends</div>"
           "<div style=\"height:40px;line-height:40px;padding-left:10px\">Mira</div>"
           "<div style=\"height:40px;line-height:40px;padding-left:10px\">Jonas</div>"
           "<a href=\"/dialog/apprequests/send\" "
           "style=\"display:block;height:60px;line-height:60px;text-align:center;background-color:#3b5998;"
           "color:white;font-weight:bold;text-decoration:none\">Send</a></body></html>";
}

} // namespace

// Adds three modules, each with its own server: the graph, the web dialogs and the short links.
// The handlers run later, when requests arrive, and capture this; that is why the token, which a
// test may change meanwhile, is read under the lock.
void FakeServices::addFacebook() {
    Module& graph = addModule("facebook", {"facebook.graph"});
    for (const char* path : {"/me/feed", "/me/photos", "/me/videos"}) {
        // A string and not the bare pointer, so the handler's comparisons with literals compare
        // text.
        const std::string route = path;
        graph.server.server().Post(path, [this, route](const httplib::Request& req, httplib::Response& res,
                                                       const httplib::ContentReader& reader) {
            // Reading the body raw makes requestBytes count what was sent, multipart framing
            // included, and gives parseMultipart the bytes it needs.
            const std::string body = rawBody(reader);
            LogEntry entry{"facebook.graph", "POST", route};
            entry.requestBytes = body.size();
            std::vector<std::pair<std::string, std::string>> values;
            bool good = true;
            if (route == "/me/feed") {
                // A feed post is a plain form with no file, so it gets no file check and good
                // stays true.
                values = parseForm(body);
            } else if (const auto parts = parseMultipart(contentType(req), body)) {
                bool fileGood = false;
                for (const auto& part : *parts) {
                    // A part without a file name is an ordinary field. The token is kept out of
                    // the hashes but still goes into values, where the check below finds it.
                    if (part.fileName.empty()) {
                        values.emplace_back(part.name, part.body);
                        // What was published, comparable without being kept.
                        if (part.name != "access_token")
                            entry.textSha1s.push_back(part.name + ":" + sha1Hex(part.body));
                        continue;
                    }
                    // Every file is hashed, even under a wrong part name, and one acceptable part
                    // is enough for fileGood. A part named "clip.mp4" with the file name
                    // "clip.mp4" passes on /me/videos but not on /me/photos.
                    entry.fileSha1s.push_back(part.name + ":" + sha1Hex(part.body));
                    // Photos as "source"; videos as "source" or under their own file name.
                    fileGood = fileGood || part.name == "source" || (route == "/me/videos" && part.name == part.fileName);
                }
                entry.checks.push_back(fileGood ? "file ok" : "file bad");
                good = fileGood;
            } else {
                entry.checks.push_back("multipart bad");
                good = false;
            }
            std::vector<std::string> keys;
            std::string token;
            for (const auto& [k, v] : values) {
                keys.push_back(k);
                // If the field is repeated, the last one counts.
                if (k == "access_token")
                    token = v;
            }
            entry.checks.push_back("fields " + joinKeys(keys));
            std::string expected;
            {
                // Held just for the copy: scenario() and answer() lock mutex_ themselves, so this
                // thread must have let go of it before calling them.
                std::lock_guard lock(mutex_);
                expected = facebookToken_;
            }
            // An empty token never passes, so before setFacebookToken is called each request is
            // logged as "token bad".
            const bool tokenGood = !token.empty() && token == expected;
            entry.checks.push_back(tokenGood ? "token ok" : "token bad");
            int status = 200;
            const std::string kind = scenario("facebook", route, &status);
            // A bad request is refused before the scripted reply is considered, so a scenario
            // shows only for requests that passed the checks. A bad file and a bad token get the
            // same answer; the logged checks tell them apart.
            if (!good || !tokenGood) {
                answer("facebook", std::move(entry), 400,
                       R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190}})",
                       "application/json", res);
            } else if (kind == "error") {
                answer("facebook", std::move(entry), 400,
                       R"({"error":{"message":"Duplicate status message","type":"GraphMethodException","code":506}})",
                       "application/json", res);
            } else if (kind == "error_msg") {
                // The error comes with status 200, so a client notices it only by reading the
                // body.
                answer("facebook", std::move(entry), 200, R"({"error_msg":"Video file is too large"})", "application/json", res);
            } else if (kind == "empty") {
                answer("facebook", std::move(entry), 200, "", "application/json", res);
            } else if (kind == "page") {
                answer("facebook", std::move(entry), status, "<html><body>Bad Gateway</body></html>", "text/html", res);
            } else {
                answer("facebook", std::move(entry), 200, R"({"id":123})", "application/json", res);
            }
        });
    }

    Module& web = addModule("facebookWeb", {"facebook.www"});
    web.server.server().Get("/dialog/apprequests", [this](const httplib::Request& req, httplib::Response& res) {
        LogEntry entry{"facebook.www", "GET", "/dialog/apprequests"};
        std::string expected;
        {
            std::lock_guard lock(mutex_);
            expected = facebookToken_;
        }
        // An absent parameter reads as "", so without the test on expected an unset token would
        // match a missing one.
        const bool tokenGood = req.get_param_value("access_token") == expected && !expected.empty();
        entry.checks.push_back(tokenGood ? "token ok" : "token bad");
        entry.checks.push_back(req.get_param_value("redirect_uri") == "fbconnect://success" ? "redirect ok" : "redirect bad");
        const std::string kind = scenario("facebookWeb", "/dialog/apprequests");
        if (!tokenGood) {
            // A page and not a redirect: the dialog stays open instead of ending with a result.
            answer("facebookWeb", std::move(entry), 200, "<html><body>Please sign in.</body></html>", "text/html", res);
            return;
        }
        if (kind == "friendList") {
            // The friends to choose from, and a Send that completes the dialog with both.
            answer("facebookWeb", std::move(entry), 200, friendListPage(), "text/html", res);
            return;
        }
        // Any kind not named below, "ok" included, ends as if both friends were invited. In the
        // encoded address %5B0%5D is [0], so the ids arrive as to[0] and to[1].
        std::string location = kInvitedBoth;
        if (kind == "cancelled")
            location = "fbconnect://success?error_code=4201&error_message=User+canceled+the+Dialog+flow";
        else if (kind == "completedWithoutIds")
            location = "fbconnect://success?request=987";
        // answer() sets status and body but no Location, so a redirect needs this header from the
        // handler.
        res.set_header("Location", location);
        answer("facebookWeb", std::move(entry), 302, "", "text/html", res);
    });
    // Reached from the friend list's Send link. It asks for no token, as the list itself is shown
    // only after the token check.
    web.server.server().Get("/dialog/apprequests/send", [this](const httplib::Request&,
                                                               httplib::Response& res) {
        res.set_header("Location", kInvitedBoth);
        answer("facebookWeb", {"facebook.www", "GET", "/dialog/apprequests/send"}, 302, "", "text/html", res);
    });
    // Routes are regular expressions, so the dot is escaped to match just a dot.
    web.server.server().Get(R"(/photo\.php)", [this](const httplib::Request&, httplib::Response& res) {
        answer("facebookWeb", {"facebook.www", "GET", "/photo.php"}, 200, "<html><body>video</body></html>", "text/html", res);
    });

    // Both addresses give the same page; the path in the log tells which way the sign-in ended.
    Module& shortlink = addModule("shortlink", {"maker.shortlink"});
    for (const char* path : {"/renren_login_ok", "/renren_login_not_ok"}) {
        const std::string route = path;
        shortlink.server.server().Get(path, [this, route](const httplib::Request&, httplib::Response& res) {
            answer("shortlink", {"maker.shortlink", "GET", route}, 200, "<html><body>Back to the app</body></html>",
                   "text/html", res);
        });
    }
}

} // namespace platform::testing
