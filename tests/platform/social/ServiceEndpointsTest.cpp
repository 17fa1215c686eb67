// Service addresses: which ones are taken, and the offline answer of a service without one.

#include "platform/net/ServiceEndpoints.h"
#include "platform/net/UrlError.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using platform::ServiceEndpoints;

class ServiceEndpointsTest : public ::testing::Test {
protected:
    void TearDown() override { ServiceEndpoints::resetForTesting(); }
};

TEST_F(ServiceEndpointsTest, RefusesUnknownNamesBadAddressesAndCredentialsInClear) {
    struct Case {
        const char* option;
        bool accepted;
        const char* says; // a part of the refusal
    };
    const Case cases[] = {
        {"nosuch=http://127.0.0.1:1", false, "unknown service 'nosuch'"},
        {"twitvid.upload=not-a-url", false, "wants an http:// or https:// address"},
        {"twitvid.upload=ftp://127.0.0.1/x", false, "wants an http:// or https:// address"},
        {"twitvid.upload=http://example.com", false, "carries credentials"},
        {"facebook.graph=http://10.0.0.2:8080", false, "carries credentials"},
        // Names that only look like loopback resolve wherever their owner likes.
        {"twitvid.upload=http://127.0.0.1.nip.io/", false, "carries credentials"},
        {"twitvid.upload=http://127.evil.example/", false, "carries credentials"},
        {"twitvid.upload=http://127.0.0.1x:9", false, "carries credentials"},
        {"twitvid.upload=http://1127.0.0.1:9", false, "carries credentials"},
        {"=http://127.0.0.1", false, "NAME=URL"},
        {"twitvid.upload", false, "NAME=URL"},
        {"twitvid.upload=http://127.0.0.1:9", true, ""},
        {"twitvid.upload=http://localhost:9/", true, ""},
        {"twitvid.upload=http://127.255.3.4:9/", true, ""},
        {"twitvid.upload=http://[::1]:9/", true, ""},
        {"twitvid.upload=https://upload.example.com", true, ""},
        // Without credentials plain http may go anywhere.
        {"twitvid.terms=http://example.com", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const auto checked = ServiceEndpoints::checkOption(c.option);
        const auto set = ServiceEndpoints::setFromOption(c.option);
        EXPECT_EQ(checked, set);
        EXPECT_EQ(!set.has_value(), c.accepted);
        if (set) {
            EXPECT_NE(set->find(c.says), std::string::npos) << *set;
        }
    }
}

// Every service the program knows, and whether what it is sent (or sends back: a sign-in page's
// token, a redirect carrying one, a signed echo) must stay off plain http to a remote host.
TEST_F(ServiceEndpointsTest, TheWholeTableAndWhichServicesCarryCredentials) {
    const std::map<std::string, bool> expected{
        {"facebook.graph", true}, {"facebook.www", true}, {"maker.shortlink", true},
        {"oauth.accounts", true}, {"offers", false},      {"renren.api", true},
        {"renren.login", true},   {"twitter.api", true},  {"twitvid.terms", false},
        {"twitvid.upload", true}, {"youtube.data", true}, {"youtube.mobile", false},
        {"youtube.upload", true},
    };
    std::map<std::string, bool> table;
    for (const auto& name : ServiceEndpoints::names())
        table[name] = ServiceEndpoints::carriesCredentials(name);
    EXPECT_EQ(table, expected);
    for (const auto& [name, credentials] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ServiceEndpoints::check(name, "http://remote.example").has_value(), credentials);
        EXPECT_EQ(ServiceEndpoints::check(name, "https://remote.example"), std::nullopt);
        EXPECT_EQ(ServiceEndpoints::check(name, "http://127.0.0.1:9"), std::nullopt);
    }
}

TEST_F(ServiceEndpointsTest, AddressesJoinTheBaseAndAServiceWithoutOneIsOffline) {
    EXPECT_EQ(ServiceEndpoints::address("twitvid.upload", "/api/upload"), std::nullopt);
    const auto offline = ServiceEndpoints::offlineError("twitvid.upload");
    EXPECT_EQ(offline.domain, platform::UrlError::kDomain);
    EXPECT_EQ(offline.code, platform::UrlError::NotConnectedToInternet);

    ASSERT_EQ(ServiceEndpoints::set("twitvid.upload", "http://127.0.0.1:8/"), std::nullopt);
    EXPECT_EQ(ServiceEndpoints::address("twitvid.upload", "/api/upload"), "http://127.0.0.1:8/api/upload");
    // A refused address leaves the good one in place.
    EXPECT_TRUE(ServiceEndpoints::set("twitvid.upload", "http://example.com").has_value());
    EXPECT_EQ(ServiceEndpoints::url("twitvid.upload"), "http://127.0.0.1:8");
    ServiceEndpoints::clear("twitvid.upload");
    EXPECT_EQ(ServiceEndpoints::url("twitvid.upload"), std::nullopt);
}

} // namespace
