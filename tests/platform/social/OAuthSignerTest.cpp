// OAuth 1.0a signing: a known answer computed apart from this code, and the signed
// verify-credentials request of the device's first Twitter account.

#include "platform/social/AccountStore.h"
#include "platform/social/OAuthSigner.h"

#include "platform/foundation/Services.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

namespace {

using platform::OAuthSigner;

// Nonce and timestamp are passed in as fixed text, so the signature is repeatable and can be
// compared with a constant. The second call also passes the method as "get" and must still give
// the same 28 characters.
TEST(OAuthSignerTest, SignsTheKnownAnswer) {
    const OAuthSigner::Credentials credentials{"ck", "cs", "tk", "ts"};
    EXPECT_EQ(OAuthSigner::signature("GET", "https://api.twitter.test/1.1/account/verify_credentials.json", {},
                                     credentials, "n0nce", "1700000000"),
              "VhQYhMA41WwkfPfZAf58ENHpEZU=");
    // A default port and upper-case host sign as the plain address.
    EXPECT_EQ(OAuthSigner::signature("get", "https://API.twitter.test:443/1.1/account/verify_credentials.json", {},
                                     credentials, "n0nce", "1700000000"),
              "VhQYhMA41WwkfPfZAf58ENHpEZU=");
    // The header takes the same inputs as the signature above, but its values are percent-encoded:
    // the closing "=" of the signature arrives as %3D.
    const std::string header = OAuthSigner::authorizationHeader(
        "GET", "https://api.twitter.test/1.1/account/verify_credentials.json", {}, credentials, "n0nce", "1700000000");
    EXPECT_EQ(header, "OAuth oauth_consumer_key=\"ck\", oauth_nonce=\"n0nce\", "
                      "oauth_signature=\"VhQYhMA41WwkfPfZAf58ENHpEZU%3D\", oauth_signature_method=\"HMAC-SHA1\", "
                      "oauth_timestamp=\"1700000000\", oauth_token=\"tk\", oauth_version=\"1.0\"");
}

class SignedRequestTest : public platform::ManualClockTest {
protected:
    // Endpoint addresses and services are shared by the whole process, so both are reset here,
    // before the base class tears down. A twitter.api address left set would break the next test
    // that expects none.
    void TearDown() override {
        platform::ServiceEndpoints::resetForTesting();
        platform::Services::reset();
        ManualClockTest::TearDown();
    }
};

TEST_F(SignedRequestTest, NeedsTheApiAddressAndSignsWithTheClockAndTheStoresPair) {
    auto store = platform::AccountStore::shared();
    store->setTwitterConsumer("ck", "cs");
    const platform::SocialAccount account{platform::SocialAccountType::twitter, "kit", "tk", "ts"};
    // This must run before the address is set below: with no twitter.api address there is no
    // request at all, even though consumer pair and account are complete.
    EXPECT_EQ(OAuthSigner::twitterVerifyCredentials(account), std::nullopt);

    platform::ServiceEndpoints::set("twitter.api", "https://api.twitter.test");
    const double now = clock().now();
    const auto request = OAuthSigner::twitterVerifyCredentials(account);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->url, "https://api.twitter.test/1.1/account/verify_credentials.json");
    const std::string header = request->valueForHeaderField("Authorization").value_or("");
    // The expected stamp is the manual clock's reading plus 978307200, with the fraction cut off
    // by the cast. The clock stands still between reading it and signing, so the match is exact.
    const std::string stamp = std::to_string(static_cast<long long>(now + 978307200));
    EXPECT_NE(header.find("oauth_timestamp=\"" + stamp + "\""), std::string::npos) << header;
    EXPECT_NE(header.find("oauth_token=\"tk\""), std::string::npos);
    // Two requests use two nonces.
    EXPECT_NE(OAuthSigner::twitterVerifyCredentials(account)->valueForHeaderField("Authorization"),
              request->valueForHeaderField("Authorization"));
}

} // namespace
