#pragma once

// The YouTube client's fixture: the services fixture with the keychain in the temporary home, the
// fake services started and installed, a transport that writes down every address it is asked
// for (so a test can prove an address was never fetched), and helpers that sign in.

#include "ServicesFixture.h"

#include "sharing/services/youtube/QZYouTubeSessionData.h"
#include "sharing/services/youtube/QZYouTubeSessionManager.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/Services.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/security/Keychain.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/testing/MainLoopPump.h"

#include <gtest/gtest.h>

#include <mutex>

// The program's transport, recording the address of every exchange it is asked to make.
class RecordingTransport final : public platform::HttpTransport {
public:
    TransferId start(const platform::UrlRequest& request, std::weak_ptr<Sink> sink) override {
        note(request.url);
        return inner_->start(request, std::move(sink));
    }
    void cancel(TransferId transfer) override { inner_->cancel(transfer); }
    std::size_t activeTransferCount() const override { return inner_->activeTransferCount(); }
    SynchronousReply sendSynchronously(const platform::UrlRequest& request) override {
        note(request.url);
        return inner_->sendSynchronously(request);
    }
    std::vector<std::string> urls() const {
        std::lock_guard lock(mutex_);
        return urls_;
    }

private:
    void note(const std::string& url) {
        std::lock_guard lock(mutex_);
        urls_.push_back(url);
    }
    std::shared_ptr<platform::CurlHttpTransport> inner_ = std::make_shared<platform::CurlHttpTransport>();
    mutable std::mutex mutex_;
    std::vector<std::string> urls_;
};

// "start", "progress", "cancel", "finish" or "finish <result>", "error <domain> <code>".
class YtFeedback : public QZTaskFeedback {
public:
    void onStart() override { events.push_back("start"); }
    void onCancel() override { events.push_back("cancel"); }
    void onFinish(const platform::Value& result) override {
        events.push_back(result.isNull() ? "finish" : "finish " + result.asString());
    }
    void onError(const platform::Error& error) override {
        events.push_back("error " + error.domain + " " + std::to_string(error.code));
    }
    bool onProgressChange(float) override {
        ++progress;
        return true;
    }
    bool respondsToProgressChange() const override { return true; }
    bool ended() const {
        return !events.empty() && events.back() != "start";
    }
    std::vector<std::string> events;
    int progress = 0;
};

class YouTubeTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        platform::Keychain::setDirectory((home->path() / "keychain").string());
        QZYouTubeSessionData::resetForTesting();
        platform::Services::install<platform::HttpTransport>(transport);
        ASSERT_TRUE(fakes.start());
        fakes.installEndpoints();
    }
    void TearDown() override {
        fakes.stop();
        QZYouTubeSessionData::resetForTesting();
        platform::Keychain::resetForTesting();
        ServicesTest::TearDown();
    }

    // A loopback address nobody listens on.
    static std::string downUrl() {
        return "http://127.0.0.1:" + std::to_string(platform::testing::LoopbackHttpServer::closedPort());
    }
    // A session as a finished sign-in leaves it, with tokens the fakes accept.
    void signIn(bool linked = true) {
        auto feedback = std::make_shared<YtFeedback>();
        QZYouTubeSessionManager::create()->requestAccessTokenForAuthorizationCode(
            platform::testing::FakeServices::kYouTubeIssuedCode, feedback);
        ASSERT_EQ(feedback->events, (std::vector<std::string>{"start", "finish"}));
        if (linked)
            QZYouTubeSessionManager::create()->setAccountLinked();
    }
    // The stored session's expiry moved to `seconds` from now.
    static void expireIn(double seconds) {
        auto session = QZYouTubeSessionData::instance();
        session->setExpiryDate(platform::Date{platform::Clock::shared().now() + seconds});
        session->saveNow();
    }

    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    platform::testing::FakeServices fakes;
};
