/*
 * Carries each request's outcome from its callback into plain data that a test can compare. A test
 * sends what request() built, pumps the main loop through one of the wait methods and then reads
 * answers, which the callbacks fill. Home, keychain, bundle and proxy host are set process-wide,
 * so TearDown lets outstanding requests end, checks what is left and only then resets that state
 * for the next test.
 */
#pragma once

// The fixture of the shell's HTTP tests: a manual clock, a temporary home and bundle (URL scheme
// "qztuftin", version "1.2.3"), a loopback server standing for the maker's primary host, and a
// check after every test that no request is left registered or running and the activity flag is off.

#include "shell/net/NetworkStateTesting.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/ShellState.h"

#include "marketing/MarketingState.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/UiState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell_http_test {

// What one callback saw.
struct Answer {
    // The label given to request(), which tells the answers of several requests apart.
    std::string tag;
    int status = 0;
    // No value when the request had no text to give; an empty body that was received is an empty
    // string.
    std::optional<std::string> body;
    std::optional<platform::Error> error;
    std::string errorString;
    bool success = false;
};

class HttpFixture : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Sandbox::setHome(scratch.file("home"));
        platform::Keychain::setDirectory(scratch.file("keychain"));
        // The "fb" scheme is listed first, so finding "qztuftin" takes skipping an entry and not
        // just reading the first.
        platform::Dictionary info{
            {"CFBundleIdentifier", "com.example.tuftin"},
            {"CFBundleVersion", "1.2.3"},
            {"CFBundleURLTypes", platform::Array{platform::Dictionary{
                                     {"CFBundleURLSchemes", platform::Array{"fb1234", "qztuftin"}}}}},
        };
        // The folder must exist before Info.plist is written into it.
        std::filesystem::create_directories(scratch.path() / "bundle");
        platform::PropertyList::writeFile(scratch.file("bundle/Info.plist"), info,
                                          platform::PropertyList::Format::Xml);
        platform::Bundle::setMainPath(scratch.file("bundle"));
        // Called from SetUp and not from a constructor, so the virtual call reaches the derived
        // class's override.
        addRoutes();
        // If this fails, GoogleTest skips the test body but still runs TearDown.
        ASSERT_TRUE(server.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, server.hostAndPort());
    }

    void TearDown() override {
        // Must come first: a handler blocked on the gate would keep its request running and the
        // wait below could not succeed.
        server.gate().open();
        // The result is ignored because the checks that follow report which count did not reach
        // zero.
        platform::testing::runMainLoopUntil([] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 &&
                   QZAsyncHttpRequest::runningRequestCount() == 0;
        });
        EXPECT_EQ(QZAsyncHttpRequest::registeredRequestCount(), 0u);
        EXPECT_EQ(QZAsyncHttpRequest::pendingRequestCount(), 0u);
        EXPECT_EQ(QZAsyncHttpRequest::runningRequestCount(), 0);
        EXPECT_FALSE(platform::Application::shared().isNetworkActivityIndicatorVisible());
        // Resets come after the checks, so that these see the state the test left behind.
        resetShellNetworkStateForTesting();
        resetMarketingStateForTesting();
        platform::resetUiStateForTesting();
        resetShellStateForTesting();
        platform::Keychain::resetForTesting();
        platform::UserDefaults::resetStandard();
        platform::Services::reset();
        platform::Bundle::resetMain();
        platform::Sandbox::setHome(platform::Sandbox::defaultHome());
        ManualClockTest::TearDown();
    }

    // Routes of the test's server, added before it starts.
    virtual void addRoutes() {}

    // A request whose callback appends to answers.
    std::shared_ptr<QZAsyncHttpRequest> request(const std::string& url, const std::string& tag,
                                                const std::string& method = "GET") {
        auto r = QZAsyncHttpRequest::create(url, method, true);
        // The callback captures the fixture, so it must not run after the fixture is gone; the
        // wait in TearDown sees to the requests still registered.
        r->setCallbackSelector(nullptr, [this, tag](QZAsyncHttpRequest& done) {
            answers.push_back({tag, done.httpStatus(), done.getDataAsString(), done.httpError(),
                               done.getErrorString(), done.isHTTPSuccess()});
        });
        return r;
    }

    // Returns false if the pump gives up first. More answers than asked for also satisfy it, so a
    // test that needs an exact number checks the size itself.
    bool waitForAnswers(std::size_t count) {
        return platform::testing::runMainLoopUntil([&] { return answers.size() >= count; });
    }
    // Counts requests that reached the server; their callbacks may still be to come.
    bool waitForHits(int total) {
        return platform::testing::runMainLoopUntil([&] { return server.totalHits() >= total; });
    }

    std::vector<std::string> tags() const {
        std::vector<std::string> result;
        for (const auto& a : answers)
            result.push_back(a.tag);
        return result;
    }

    platform::testing::ScratchFolder scratch;
    platform::testing::LoopbackHttpServer server;
    std::vector<Answer> answers;
};

} // namespace shell_http_test
