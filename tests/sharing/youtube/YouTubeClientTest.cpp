// The YouTube client against the fake services: the XML parser and the blocking exchange it
// stands on, the session rules and token replies, the session kept across runs (tokens only in
// the keychain), logout, and the sign-in page.

#include "YouTubeFixture.h"

#include "sharing/SharingGlobals.h"
#include "sharing/services/youtube/QZYouTubeWebViewController.h"

#include "shell/foundation/StringExtras.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/foundation/data/XmlParser.h"
#include "platform/net/CookieStore.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/net/UrlConnection.h"
#include "platform/net/UrlError.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/ui/views/NavigationItem.h"

#include <sys/stat.h>

namespace {

using platform::testing::FakeServices;
using platform::testing::runMainLoopUntil;

// Turns the parser's callbacks into one list of strings, so a test can compare their content and
// order in a single check. An error is recorded by its domain alone; the tests read its line from
// the parser.
struct XmlEvents : platform::XmlParserDelegate {
    void parserDidStartDocument(platform::XmlParser&) override { events.push_back("document"); }
    void didStartElement(platform::XmlParser&, const std::string& name, const platform::XmlAttributes& attributes) override {
        std::string line = "<" + name;
        for (const auto& [key, value] : attributes)
            line += " " + key + "=" + value;
        events.push_back(line);
    }
    void foundCharacters(platform::XmlParser&, const std::string& text) override { events.push_back("text " + text); }
    void didEndElement(platform::XmlParser&, const std::string& name) override { events.push_back("/" + name); }
    void parseErrorOccurred(platform::XmlParser&, const platform::Error& error) override {
        events.push_back("error " + error.domain);
    }
    std::vector<std::string> events;
};

// Names keep their prefixes, even media:, which the document does not declare. An element without
// content still gives a start and an end.
TEST(XmlParserTest, ReportsQualifiedNamesAttributesAndTextInOrder) {
    XmlEvents events;
    platform::XmlParser parser(std::string(
        "<entry xmlns:yt='urn:yt'><yt:incomplete/><media:thumbnail yt:name='default' url='u&amp;1'/>a&lt;b</entry>"));
    ASSERT_TRUE(parser.parse(events));
    // The text "a&lt;b" arrives in three pieces, split around the entity, so a delegate has to
    // join the pieces it gets until the element ends. The entity in the attribute is already
    // decoded inside its one value.
    EXPECT_EQ(events.events, (std::vector<std::string>{"document", "<entry xmlns:yt=urn:yt", "<yt:incomplete",
                                                       "/yt:incomplete", "<media:thumbnail yt:name=default url=u&1",
                                                       "/media:thumbnail", "text a", "text <", "text b", "/entry"}));
    EXPECT_FALSE(parser.parserError());
}

TEST(XmlParserTest, AFaultStopsTheParseWithItsLine) {
    struct Case {
        const char* text;
        int line;
    };
    for (const Case& c : {Case{"<a>\n<b>\n</a>", 3}, Case{"not xml at all", 1}, Case{"", 1},
                          Case{"<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a>&e;</a>", 1}}) {
        SCOPED_TRACE(c.text);
        XmlEvents events;
        platform::XmlParser parser(std::string(c.text));
        EXPECT_FALSE(parser.parse(events));
        ASSERT_TRUE(parser.parserError());
        EXPECT_EQ(parser.parserError()->domain, platform::XmlParser::kErrorDomain);
        EXPECT_EQ(parser.errorLine(), c.line);
        // The error is the last event: nothing is reported to the delegate after it.
        EXPECT_EQ(events.events.back(), "error XmlParserErrorDomain");
    }
}

TEST_F(YouTubeTest, TheBlockingExchangeAnswersWithinTheCallWithoutTurningTheRunLoop) {
    auto fake = std::make_shared<platform::FakeHttpTransport>();
    // The body comes in two pieces, which the reply has to join to "ok".
    fake->script("http://h.test/a", {platform::FakeHttpTransport::response(201), platform::FakeHttpTransport::data("o"),
                                     platform::FakeHttpTransport::data("k"), platform::FakeHttpTransport::finish()});
    bool turned = false;
    // A probe: the block stays queued unless something turns the main loop. As turned is still
    // false after both exchanges, neither of them ran other main loop work inside the call.
    platform::RunLoop::main().post([&] { turned = true; });
    // The cookie is put in the shared store and not on the request, so finding it among the sent
    // headers shows that the exchange adds cookies by itself.
    platform::CookieStore::shared().setCookie({"s", "1", "h.test", "/", false, true});
    const auto reply = platform::UrlConnection::sendSynchronousRequest(platform::UrlRequest("http://h.test/a"), fake);
    EXPECT_FALSE(turned);
    ASSERT_TRUE(reply.response);
    EXPECT_EQ(reply.response->statusCode, 201);
    EXPECT_EQ(std::string(reply.data.begin(), reply.data.end()), "ok");
    EXPECT_FALSE(reply.error);
    EXPECT_EQ(fake->requests().at(0).valueForHeaderField("Cookie"), "s=1");

    // Over the network: a host that is down fails at once.
    const auto down = platform::UrlConnection::sendSynchronousRequest(
        platform::UrlRequest(downUrl() + "/x"));
    ASSERT_TRUE(down.error);
    EXPECT_EQ(down.error->code, platform::UrlError::CannotConnectToHost);
    EXPECT_FALSE(turned);
}

// A token counts as used up once 90 s or less of its life remain: 90 still asks for a new one, 91
// does not. What is asked for then depends on the refresh token. With one it is a refresh, without
// one a sign-in, and the two are not both true in any case.
TEST_F(YouTubeTest, TheSessionMarginDecidesBetweenNothingARefreshAndASignIn) {
    struct Case {
        double expiresIn;
        bool refreshToken;
        bool login, refresh;
    };
    for (const Case& c : {Case{60, true, false, true}, Case{60, false, true, false}, Case{90, true, false, true},
                          Case{91, false, false, false}, Case{3600, true, false, false}, Case{-5, false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.expiresIn) + (c.refreshToken ? " with refresh" : " without"));
        auto session = QZYouTubeSessionData::instance();
        // The session object is shared, so it is emptied for each case. Otherwise the refresh
        // token of the first case would still be there in the second, which expects a sign-in.
        session->clearNow();
        session->setAccessToken(std::string("a"));
        if (c.refreshToken)
            session->setRefreshToken(std::string("r"));
        expireIn(c.expiresIn);
        QZYouTubeSessionManager manager;
        EXPECT_EQ(manager.needToLogin(), c.login);
        EXPECT_EQ(manager.needToRefreshToken(), c.refresh);
        // True in each case, even with a token good for an hour: setting tokens does not link the
        // account.
        EXPECT_TRUE(manager.needToLinkAccount());
    }
    QZYouTubeSessionData::instance()->clearNow();
    EXPECT_TRUE(QZYouTubeSessionManager().needToLogin()) << "no session at all";
}

TEST_F(YouTubeTest, TheCodeExchangeNeedsARefreshTokenAndTheRefreshKeepsTheOldOne) {
    // "expires_in" as text works as well as a number.
    fakes.setKnobs("ytAccounts", {.reply = "expiresText", .route = "/o/oauth2/token"});
    signIn(false);
    auto session = QZYouTubeSessionData::instance();
    EXPECT_EQ(session->accessToken(), "yt-access-1");
    EXPECT_EQ(session->refreshToken(), "yt-refresh-1");
    EXPECT_NEAR(session->expiryDate()->seconds - platform::Clock::shared().now(), 3600, 0.001);

    // A reply without a refresh token: refused by the exchange, nothing stored.
    fakes.setKnobs("ytAccounts", {.reply = "noRefresh", .route = "/o/oauth2/token"});
    // A first exchange has to bring a refresh token, because there is no older one to fall back
    // on. The refusal reaches the delegate as an error with code 0, and the session from the
    // sign-in above stays as it was.
    auto exchange = std::make_shared<YtFeedback>();
    QZYouTubeSessionManager::create()->requestAccessTokenForAuthorizationCode(FakeServices::kYouTubeIssuedCode, exchange);
    EXPECT_EQ(exchange->events, (std::vector<std::string>{"start", "error could not get access token 0"}));
    EXPECT_EQ(session->accessToken(), "yt-access-1");

    // ... and accepted by the refresh, which keeps the refresh token it had.
    expireIn(60);
    auto refresh = std::make_shared<YtFeedback>();
    QZYouTubeSessionManager::create()->refreshAccessTokenWithDelegate(refresh);
    EXPECT_EQ(refresh->events, (std::vector<std::string>{"start", "finish"}));
    // The number is 3 and not 2 because the fake host also issued a token for the refused
    // exchange. The log agrees: sign-in, refused exchange, refresh.
    EXPECT_EQ(session->accessToken(), "yt-access-3");
    EXPECT_EQ(session->refreshToken(), "yt-refresh-1");
    EXPECT_FALSE(QZYouTubeSessionManager().needToRefreshToken());
    const auto log = fakes.log("oauth.accounts");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].checks, std::vector<std::string>{"refresh_token ok"});
}

TEST_F(YouTubeTest, ATabletSignsInWithItsOwnClientPair) {
    // The profile is switched before the id is read, since the client pair is chosen by the kind
    // of device.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::Pad));
    EXPECT_TRUE(QZYouTubeSessionManager::clientId().starts_with("406351937260-qbzy8wtr2hxk5cfd7egm3pslo9jnav4u.apps."));
    EXPECT_EQ(QZYouTubeSessionManager::clientSecret(), "Hn4Ws7pQzE2jVt9RcLm6Ya8F");
    signIn();
    // The fake host's own verdict on the request it received, which shows that the tablet's pair
    // was accepted in the exchange too.
    EXPECT_EQ(fakes.log("oauth.accounts").at(0).checks, std::vector<std::string>{"authorization_code ok"});
    platform::DeviceProfile::resetCurrent();
}

// A refused refresh is treated differently from a refused exchange: it wipes the session from
// memory, the defaults and the keychain, so the next step is a full sign-in. An exchange that gets
// an unreadable reply stores no token.
TEST_F(YouTubeTest, AFailedRefreshClearsTheRecordAndGarbageIsNoToken) {
    signIn();
    fakes.revokeYouTubeTokens();
    expireIn(30);
    auto refresh = std::make_shared<YtFeedback>();
    QZYouTubeSessionManager::create()->refreshAccessTokenWithDelegate(refresh);
    EXPECT_EQ(refresh->events, (std::vector<std::string>{"start", "error could not refresh access token 0"}));
    EXPECT_TRUE(QZYouTubeSessionManager().needToLogin());
    EXPECT_TRUE(QZYouTubeSessionManager().needToLinkAccount());
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(QZYouTubeSessionData::kDefaultsKey));
    EXPECT_FALSE(platform::Keychain::find(QZYouTubeSessionData::kKeychainService, "refreshToken", ""));

    fakes.setKnobs("ytAccounts", {.reply = "garbage", .route = "/o/oauth2/token"});
    auto exchange = std::make_shared<YtFeedback>();
    QZYouTubeSessionManager::create()->requestAccessTokenForAuthorizationCode(FakeServices::kYouTubeIssuedCode, exchange);
    EXPECT_EQ(exchange->events.back(), "error could not get access token 0");
    EXPECT_FALSE(QZYouTubeSessionData::instance()->accessToken());

    // The accounts host down: the transport's error, no hang.
    platform::ServiceEndpoints::set("oauth.accounts", downUrl());
    auto down = std::make_shared<YtFeedback>();
    QZYouTubeSessionManager::create()->requestAccessTokenForAuthorizationCode(FakeServices::kYouTubeIssuedCode, down);
    // Exactly two events, the start and one error. The error is compared by its beginning because
    // a message follows the domain and the code. -1004 is the URL loading code for a host that
    // cannot be connected to.
    ASSERT_EQ(down->events.size(), 2u);
    EXPECT_TRUE(down->events[1].starts_with("error NSURLErrorDomain -1004")) << down->events[1];
}

TEST_F(YouTubeTest, TheSessionSurvivesARestartWithItsTokensOnlyInTheKeychain) {
    signIn();
    // Drops the object in memory. The session has to be fetched again after this, as only a new
    // instance reads the stored values back.
    QZYouTubeSessionData::resetForTesting(); // as after a restart
    auto session = QZYouTubeSessionData::instance();
    EXPECT_EQ(session->accessToken(), "yt-access-1");
    EXPECT_EQ(session->refreshToken(), "yt-refresh-1");
    EXPECT_TRUE(session->accountLinked());
    QZYouTubeSessionManager manager;
    EXPECT_FALSE(manager.needToLogin() || manager.needToRefreshToken() || manager.needToLinkAccount());

    // The keychain here is a file. The mask leaves the permission bits, and 0600 lets the owner
    // read and write and nobody else.
    struct stat info {};
    ASSERT_EQ(::stat(platform::Keychain::filePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto record = platform::UserDefaults::standard().objectForKey(QZYouTubeSessionData::kDefaultsKey);
    ASSERT_TRUE(record && record->dictionary());
    EXPECT_TRUE((*record)["expiryDate"].date());
    EXPECT_TRUE((*record)["accountLinked"].asBool());
    // The defaults keep what is not secret, the expiry date and the link mark. The tokens must not
    // appear under their own keys here.
    EXPECT_TRUE((*record)["accessToken"].isNull());
    EXPECT_TRUE((*record)["refreshToken"].isNull());
    // Looks through every regular file under the home, whatever wrote it, so a token that ends up
    // in a cache or a log is found as well. Paths containing "keychain" are left out, because the
    // tokens belong there.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home->path())) {
        if (!entry.is_regular_file() || entry.path().string().find("keychain") != std::string::npos)
            continue;
        const auto bytes = platform::FileSystem::readFile(entry.path().string()).value_or(platform::Data{});
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.find("yt-access"), std::string::npos) << entry.path();
        EXPECT_EQ(text.find("yt-refresh"), std::string::npos) << entry.path();
    }
    // The services' log must not show tokens either. The prefix "yt-" covers both yt-access and
    // yt-refresh.
    for (const auto& entry : fakes.log())
        EXPECT_EQ(FakeServices::logLine(entry).find("yt-"), std::string::npos);
}

TEST_F(YouTubeTest, LogoutForgetsTheSessionAndTheAccountsHostsCookiesOnly) {
    signIn();
    // The address is changed after the sign-in, which needs the fake host, and before the logout,
    // which takes the host of the cookies to delete from it.
    platform::ServiceEndpoints::set("oauth.accounts", "https://accounts.yt.test");
    auto& cookies = platform::CookieStore::shared();
    // Three neighbouring hosts: the accounts host itself, a sibling and a subdomain. The match is
    // on the exact host, so the last two have to survive.
    for (const char* host : {"accounts.yt.test", "other.yt.test", "sub.accounts.yt.test"})
        cookies.setCookie({"SID", "1", host, "/", false, true});
    // The counter is global and may not be 0 here, so the test compares with the value before the
    // call.
    const int before = SharingGlobals::shared().youTubeLogouts;
    QZYouTubeSessionManager::logout();
    EXPECT_EQ(SharingGlobals::shared().youTubeLogouts, before + 1);
    EXPECT_TRUE(QZYouTubeSessionManager().needToLogin());
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(QZYouTubeSessionData::kDefaultsKey));
    EXPECT_FALSE(platform::Keychain::find(QZYouTubeSessionData::kKeychainService, "accessToken", ""));
    std::vector<std::string> left;
    for (const auto& cookie : cookies.cookies())
        left.push_back(cookie.domain);
    // Sorted because the order in which the store lists its cookies is not part of what is tested.
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{"other.yt.test", "sub.accounts.yt.test"}));
}

TEST_F(YouTubeTest, ThePageCheckReadsTheRedirectAddressOnly) {
    // codeOrDomain is the expected code for a success and the expected error domain for an error.
    // For a cancel or no result only the type is compared.
    struct Case {
        const char* url;
        unsigned type;
        const char* codeOrDomain;
        std::int64_t errorCode;
    };
    using Data = QZYouTubeSessionManagerLoginData;
    // The code is percent-decoded, so 4%2Fab%20c%2B1 becomes "4/ab c+1". The error access_denied
    // means the user declined and counts as a cancel, while another error value becomes the domain
    // with code 0. A blank code or no query gives UNKNOWN with code 1. The last address merely
    // carries the redirect address as a parameter, and a search for it anywhere in the text would
    // wrongly take the login page for the result.
    for (const Case& c : {Case{"http://localhost?code=4%2Fab%20c%2B1", Data::kSuccess, "4/ab c+1", 0},
                          Case{"http://localhost/?error=access_denied", Data::kCancel, "", 0},
                          Case{"http://localhost?error=server_error", Data::kError, "server_error", 0},
                          Case{"http://localhost?code=%20%20&state=x", Data::kError, "UNKNOWN", 1},
                          Case{"http://localhost", Data::kError, "UNKNOWN", 1},
                          Case{"https://accounts.yt.test/o/oauth2/auth?redirect_uri=http://localhost", Data::kNone, "", 0}}) {
        SCOPED_TRACE(c.url);
        const auto data = QZYouTubeSessionManager().checkUrlAndParseLoginData(c.url);
        EXPECT_EQ(data->loginType(), c.type);
        if (c.type == Data::kSuccess) {
            EXPECT_EQ(data->authorizationCode(), c.codeOrDomain);
        }
        if (c.type == Data::kError) {
            ASSERT_TRUE(data->error());
            EXPECT_EQ(data->error()->domain, c.codeOrDomain);
            EXPECT_EQ(data->error()->code, c.errorCode);
        }
    }
    // The login page asks for both scopes with the phone's client id.
    const auto login = platform::Url::parse(QZYouTubeSessionManager().createLoginUrl().value());
    // The query is decoded before it is compared, so the space between the two scopes can be
    // written in any valid encoding.
    const auto query = queryDictionaryFromFormEncodedString(*login->query());
    EXPECT_EQ(query.get("client_id").asString(), QZYouTubeSessionManager::clientId());
    EXPECT_TRUE(QZYouTubeSessionManager::clientId().starts_with("406351937260.apps."));
    EXPECT_EQ(query.get("scope").asString(),
              std::string(QZYouTubeSessionManager::kScopeYouTube) + " " + QZYouTubeSessionManager::kScopeUpload);
}

// What a sign-in page tells its delegate.
struct LoginRecorder : QZYouTubeLoginDelegate {
    void youTubeLoginCanceled() override { events.push_back("cancel"); }
    void youTubeLoginSuccess(const std::string& code) override { events.push_back("success " + code); }
    void youTubeLoginError(const platform::Error& error) override {
        events.push_back("error " + error.domain + " " + std::to_string(error.code));
    }
    std::vector<std::string> events;
};

class YouTubeSignInPageTest : public YouTubeTest {
protected:
    // Runs one sign-in on a new page, with the fake accounts host set to end it in the given way,
    // and returns what the delegate was told. The tests compare the whole list, so a second report
    // would show.
    std::vector<std::string> signInWith(const std::string& outcome) {
        fakes.setKnobs("ytAccounts", {.signIn = outcome});
        auto recorder = std::make_shared<LoginRecorder>();
        present();
        page->startLoginWithDelegate(recorder);
        EXPECT_TRUE(runMainLoopUntil([&] { return !recorder->events.empty(); }));
        // The loop goes on after the first event, so that a late second result would still be
        // recorded before the list is returned.
        runUntilIdle();
        EXPECT_FALSE(page->loginDelegate()) << "one result per sign-in";
        return recorder->events;
    }
    // A new page over the root screen, in place of the last one.
    void present() {
        if (root->presentedViewController())
            root->dismissViewControllerAnimated(false);
        runUntilIdle();
        page = QZYouTubeWebViewController::initWithSessionManager(QZYouTubeSessionManager::create());
        root->presentViewController(page, false);
        runUntilIdle();
    }
    // Looks through the addresses the transport was asked for. The redirect points to localhost,
    // where nothing has to listen: the page is meant to read the result from the address and stop
    // the load.
    bool fetchedRedirect() const {
        return std::ranges::any_of(transport->urls(), [](const std::string& url) { return url.starts_with("http://localhost"); });
    }
    std::shared_ptr<QZYouTubeWebViewController> page;
};

TEST_F(YouTubeSignInPageTest, TheRedirectCarriesTheOutcomeAndIsNeverFetched) {
    EXPECT_EQ(signInWith("success"), std::vector<std::string>{std::string("success ") + FakeServices::kYouTubeIssuedCode});
    EXPECT_EQ(page->navItem()->title(), "YouTube");
    // A refusal on the page comes back as access_denied, which the address check turns into a
    // cancel and not an error.
    EXPECT_EQ(signInWith("denied"), std::vector<std::string>{"cancel"});
    EXPECT_EQ(signInWith("error"), std::vector<std::string>{"error server_error 0"});
    // Another address on the way loads.
    EXPECT_EQ(signInWith("consent"), std::vector<std::string>{std::string("success ") + FakeServices::kYouTubeIssuedCode});
    const auto log = fakes.log("oauth.accounts");
    // One request each for success, denied and error, and two for consent, whose extra page is the
    // last entry. There is no token request among them: the page hands over the code and leaves
    // the exchange to its caller.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].checks, std::vector<std::string>{"request ok"});
    EXPECT_EQ(log[4].path, "/o/oauth2/consent");
    EXPECT_FALSE(fetchedRedirect());
}

TEST_F(YouTubeSignInPageTest, AnAccountsHostThatIsDownOrMissingFailsTheSignIn) {
    platform::ServiceEndpoints::set("oauth.accounts", downUrl());
    EXPECT_EQ(signInWith("success"), std::vector<std::string>{"error NSURLErrorDomain -1004"});
    // With no address set for the service the error changes from -1004, cannot connect, to -1009,
    // not connected to the internet. Both reach the delegate as a single error.
    platform::ServiceEndpoints::clear("oauth.accounts");
    EXPECT_EQ(signInWith("success"), std::vector<std::string>{"error NSURLErrorDomain -1009"});

    // Cancel cancels, once.
    platform::ServiceEndpoints::set("oauth.accounts", fakes.serviceUrls().at("oauth.accounts"));
    auto recorder = std::make_shared<LoginRecorder>();
    present();
    page->startLoginWithDelegate(recorder);
    // The page is closed before the main loop turns again, and then a second time. The first press
    // reports the cancel. Neither the second press nor the load begun earlier may add another
    // event.
    page->onClosePress();
    page->onClosePress();
    runUntilIdle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"cancel"});
}

} // namespace
