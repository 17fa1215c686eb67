#pragma once

// The sharing service clients' fixture: a window with a root screen to present over, a temporary
// home, the social simulators and service addresses put back after each test, and a feedback that
// writes down what it hears.

#include "sharing/SharingGlobals.h"
#include "sharing/core/QZTaskFeedback.h"

#include "shell/QZViewController.h"

#include "platform/foundation/Services.h"
#include "platform/net/CookieStore.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Window.h"

#include <optional>
#include <string>
#include <vector>

// "start", "progress 0.50", "cancel", "finish <result>", "error <domain> <code> <text>".
class RecordingFeedback : public QZTaskFeedback {
public:
    void onStart() override { events.push_back("start"); }
    void onCancel() override { events.push_back("cancel"); }
    void onFinish(const platform::Value& result) override {
        events.push_back("finish " + result.asString());
        ++ends;
    }
    void onError(const platform::Error& error) override {
        events.push_back("error " + error.domain + " " + std::to_string(error.code) + " " + error.localizedDescription());
        ++ends;
    }
    bool onProgressChange(float progress) override {
        progress_.push_back(progress);
        return true;
    }
    bool respondsToProgressChange() const override { return true; }
    bool ended() const {
        return !events.empty() && (events.back() == "cancel" || ends > 0);
    }

    std::vector<std::string> events;
    std::vector<float> progress_;
    int ends = 0;
};

class ServicesTest : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        home.emplace();
        root = QZViewController::create();
        window()->setRootViewController(root);
        runUntilIdle();
    }
    void TearDown() override {
        root.reset();
        platform::ServiceEndpoints::resetForTesting();
        platform::CookieStore::shared().clear();
        platform::Services::reset();
        platform::Application::shared().setIdleTimerDisabled(false);
        SharingGlobals::resetForTesting();
        home.reset();
        UiTest::TearDown();
    }

    std::optional<platform::testing::TemporaryHome> home;
    std::shared_ptr<QZViewController> root;
};
