// The social network's sign-on: the session's validity, the token cached across runs (in the
// Keychain only), the reply URL of a later launch and the remembered flow classes.

#include "tests/sharing/share_screen/ShareScreenFixture.h"

#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/social/FacebookSession.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/UrlOpener.h"

namespace {

using platform::FileSystem;

// Feeds reply URLs to newly created sign-on managers and checks the session each one ends up with
// against the test's clock, the Keychain and the user defaults. launchWith stands for a fresh
// start of the app: the manager is new, so anything it knows beyond its URL comes from what an
// earlier one stored. That storage is shared by the launches inside a test, so their order
// matters. The tests follow the sign-on from leaving for the outside address, through the reply,
// to the cached token and the clearing of it all.
class SignOnTest : public ShareScreenTest {
protected:
    // expires_in counts seconds from the reply, so the session ends 60 seconds after launchWith.
    // The secrecy test searches for part of this token; if the token changes here, the searched
    // text must change too, or its absence would prove nothing.
    static constexpr const char* kReply = "fb731840562097418://authorize#access_token=S3CR3T-T0K3N&expires_in=60";
    // A new launch handed the reply.
    static std::shared_ptr<QZFacebookSsoManager> launchWith(const std::string& url) {
        auto manager = QZFacebookSsoManager::create();
        manager->determineIfComingFromFacebookAndLoadSessionData(url);
        return manager;
    }
};

TEST_F(SignOnTest, ASessionIsValidOnlyWithATokenThatExpiresAfterNow) {
    auto manager = launchWith(kReply);
    EXPECT_TRUE(manager->isSingleSignOn());
    EXPECT_TRUE(manager->sessionManager()->isSessionValid());
    // 59.9 and then 0.1 seconds reach the expiry of 60 exactly, where the session must already be
    // invalid: the expiry has to lie after now, not at it.
    runFor(59.9);
    EXPECT_TRUE(manager->sessionManager()->isSessionValid());
    runFor(0.1);
    EXPECT_FALSE(manager->sessionManager()->isSessionValid()) << "an expiry of exactly now";

    auto withoutExpiry = launchWith("fb731840562097418://authorize#access_token=A");
    EXPECT_TRUE(withoutExpiry->isSingleSignOn()) << "the reply completed the session";
    EXPECT_FALSE(withoutExpiry->sessionManager()->isSessionValid()) << "a token without an expiry";

    auto withoutToken = launchWith("fb731840562097418://authorize#error=access_denied");
    EXPECT_FALSE(withoutToken->isSingleSignOn());
}

TEST_F(SignOnTest, ATokenCachedInOneRunOpensTheSessionInTheNextAndIsKeptOnlyInTheKeychain) {
    std::vector<std::string> lines;
    // Added before the launch so that lines logged while the reply is handled are caught. The sink
    // holds a reference to the local vector, so it is removed before the first ASSERT that could
    // leave the test early.
    const auto sink = platform::Log::addSink([&](platform::LogLevel, const std::string& text) { lines.push_back(text); });
    launchWith(kReply);
    QZAnalitics::event("AfterSignOn");
    platform::UserDefaults::standard().synchronize();

    // Built without a URL, so an open session here can come only from the cached token.
    QZFacebookSdkSessionManager nextRun;
    EXPECT_EQ(nextRun.fbSession().state(), platform::FacebookSession::State::open) << "opened at once";
    EXPECT_TRUE(nextRun.isSessionValid());
    platform::Log::removeSink(sink);

    // The token is a secret: the Keychain has it; the user defaults, the analytics log and the app
    // log do not.
    const auto item = platform::Keychain::find(platform::FacebookSession::kKeychainService,
                                               QZFacebookSdkSessionManager::kAppId, {});
    ASSERT_TRUE(item);
    EXPECT_NE(std::string(item->begin(), item->end()).find("S3CR3T-T0K3N"), std::string::npos);
    for (const auto& path : {platform::UserDefaults::standard().filePath(), platform::Sandbox::home() + "/analytics.jsonl"}) {
        SCOPED_TRACE(path);
        // A file that cannot be read counts as empty text and passes, which is why the event and
        // the synchronize come before this search.
        EXPECT_EQ(FileSystem::readText(path).value_or("").find("S3CR3T"), std::string::npos);
    }
    for (const auto& line : lines)
        EXPECT_EQ(line.find("S3CR3T"), std::string::npos) << line;
}

TEST_F(SignOnTest, SigningOnLeavesForTheSignOnAddressWithTheAppIdPermissionsAndReturnAddress) {
    auto opener = std::make_shared<platform::RecordingUrlOpener>();
    // Must be in place before authorizeOutside, so that the address is recorded for the checks
    // below.
    platform::Services::install<platform::UrlOpener>(opener);
    auto manager = QZFacebookSsoManager::create();
    manager->authorizeOutside();
    ASSERT_EQ(opener->openedUrls().size(), 1u);
    const auto& url = opener->openedUrls()[0];
    EXPECT_TRUE(url.starts_with(platform::FacebookSession::kSignOnAddress)) << url;
    for (const char* part : {"client_id=731840562097418", "scope=publish_stream",
                             "redirect_uri=fb731840562097418%3A%2F%2Fauthorize"})
        EXPECT_NE(url.find(part), std::string::npos) << part;
    // Leaving for the sign-on is only half the way: until a reply brings a token the session stays
    // in its opening state and is not valid.
    EXPECT_EQ(manager->sessionManager()->fbSession().state(), platform::FacebookSession::State::createdOpening);
    EXPECT_FALSE(manager->sessionManager()->isSessionValid());
}

TEST_F(SignOnTest, TheRememberedClassesLoadOnlyFromAReplyAndOnlyWhenTheyAreClasses) {
    auto manager = QZFacebookSsoManager::create();
    manager->saveLastFlowClass(std::string("SignOnVideoFlow"));
    // Saving does not check the name. Whether it is a class is decided on loading, where this one
    // gives none.
    manager->saveLastLinkFlowClass(std::string("NoSuchFlowClass"));
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey(QZFacebookSsoManager::kLastFlowClassKey),
              platform::Value("SignOnVideoFlow"));

    auto ordinary = launchWith("qztuftin://info/shop");
    // Both names are stored by now, so it is the URL alone that keeps them from loading.
    EXPECT_FALSE(ordinary->isSingleSignOn());
    EXPECT_FALSE(ordinary->lastFlowClass()) << "no class loaded for another URL";

    auto back = launchWith(kReply);
    EXPECT_EQ(back->lastFlowClass(), "SignOnVideoFlow");
    EXPECT_FALSE(back->lastLinkFlowClass()) << "a stored name that is no class loads as none";

    // Saving no class removes the key instead of storing an empty value.
    back->saveLastFlowClass(std::nullopt);
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(QZFacebookSsoManager::kLastFlowClassKey));

    // Saved again because the step above removed it; otherwise clearSessionData would have no flow
    // class to clear. The link class is still stored from the start of the test.
    back->saveLastFlowClass(std::string("SignOnVideoFlow"));
    back->clearSessionData();
    EXPECT_FALSE(back->isSingleSignOn());
    EXPECT_FALSE(back->lastFlowClass());
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(QZFacebookSsoManager::kLastFlowClassKey));
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(QZFacebookSsoManager::kLastLinkFlowClassKey));
    EXPECT_FALSE(platform::Keychain::find(platform::FacebookSession::kKeychainService, QZFacebookSdkSessionManager::kAppId, {}))
        << "logged out, the cached token gone";
    EXPECT_FALSE(QZFacebookSdkSessionManager().isSessionValid());
}

} // namespace
