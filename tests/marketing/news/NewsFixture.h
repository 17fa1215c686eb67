/*
 * Puts the shared news object into surroundings the tests control, so that what it shows, refuses
 * or reports can be read back. SetUp installs the replacement services and the window before it
 * attaches the delegate. A test then passes in a dictionary from item() or writes one to disk with
 * storePending(), and reads the outcome through pendingId(), noImpressions() and the delegate's
 * counters. The news object is shared and the pending item is a file, so the helpers for them can
 * be static.
 */
#pragma once

// What the news tests share: the grid fixture on a phone, a cached grid whose reporting address is
// the primary fake (so telemetry reports reach its log), a counted launch after the first, a
// window with a screen to show news over, a recording news delegate, a recorded URL opener and a
// text-message simulator.

#include "../grid/EntriesSupport.h"
#include "../grid/GridFixture.h"

#include "marketing/news/QZNews.h"
#include "marketing/news/QZNewsDelegate.h"

#include "shell/net/QZAsyncHttpRequest.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/messageui/MessageComposerSimulator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/UiState.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <filesystem>

namespace news_test {

using namespace grid_test;
using platform::Dictionary;

// Counts the callbacks and answers the questions from its public fields, which a test sets
// beforehand.
class RecordingNewsDelegate : public platform::Object, public QZNewsDelegate {
public:
    void PelmoraNewsUpdateWithNewsItem(const std::shared_ptr<QZNewsItem>& item) override { received.push_back(item); }
    void PelmoraNewsNewSplashScreenReady() override { ++ready; }
    void PelmoraNewsDidClose() override { ++closed; }
    bool didReceivePushNotification() override { return push; }
    bool isSingleSignOnStart() override { return signOn; }
    std::optional<bool> canOpenQZNewsItem(const std::shared_ptr<QZNewsItem>&) override { return canOpen; }
    std::optional<bool> handleQZNewsItemAction(const std::shared_ptr<QZNewsItem>&) override { return handles; }

    int ready = 0;
    int closed = 0;
    bool push = false;
    bool signOn = false;
    // Empty by default, meaning the delegate gives no answer, which differs from answering false.
    // The same goes for the next field.
    std::optional<bool> canOpen;
    std::optional<bool> handles;
    std::vector<std::shared_ptr<QZNewsItem>> received;
};

// A no-impression report: its item and why.
struct NoImpression {
    std::string newsId;
    std::string reason;
    // Defaults to empty, so an expected report can be written with an id and a reason alone.
    std::string desc{};
    friend bool operator==(const NoImpression&, const NoImpression&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NoImpression; without it a failed comparison would not print readable fields.
inline void PrintTo(const NoImpression& r, std::ostream* os) {
    *os << "{" << r.newsId << " " << r.reason << (r.desc.empty() ? "" : " " + r.desc) << "}";
}

class NewsFixture : public GridFixture {
public:
    void SetUp() override {
        GridFixture::SetUp();
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::Phone));
        // The screens' pictures, from the generated bundle.
        std::filesystem::create_directory_symlink(std::string(TUFTIN_BUNDLE_DIR) + "/QZResources.bundle",
                                                  platform::Bundle::main().bundlePath() + "/QZResources.bundle");
        // If this fails, GoogleTest skips the test body but still runs TearDown, where resetting a
        // window that was never created does no harm.
        ASSERT_TRUE(grid()->updateAppsGridWithJSONStr(
            platform::Json::serialize(platform::Value(Dictionary{{"reportingUrl", primary.url("/report")}})), true));
        platform::UserDefaults::standard().setInteger("qzer_sct", 2);
        // Both objects are members built anew for each test, so opened URLs and text-message
        // settings do not carry over.
        platform::Services::install<platform::UrlOpener>(opener);
        platform::Services::install<platform::MessageComposerBackend>(sms);
        window = platform::Window::create();
        window->makeKeyAndVisible();
        window->setRootViewController(parent);
        // Lets the work queued by showing the window finish before the delegate is attached and
        // the test begins.
        runUntilIdle();
        news()->setDelegate(delegate);
    }
    void TearDown() override {
        // The window goes first, before the interface state it was shown with is reset; the base
        // fixture goes last, as it was set up first.
        window.reset();
        platform::Application::shared().setStatusBarHidden(false);
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
        platform::resetUiStateForTesting();
        GridFixture::TearDown();
    }

    static std::shared_ptr<QZNews> news() { return QZNews::sharedNews(); }

    // A native item "n<timestamp>" with a picture the fake serves "side" pixels wide.
    Dictionary item(const std::string& timestamp, int side = 194, Dictionary extra = {}) {
        // These keys are set after the caller's, so they win over equal keys in extra. For
        // example, item("11") gives newsId "n11" and a picture ending in /img/promo194.png.
        extra.set("timestamp", timestamp);
        extra.set("newsId", "n" + timestamp);
        extra.set("imageUrl", primary.url("/img/promo" + std::to_string(side) + ".png"));
        return extra;
    }
    // The item pending as a fresh grid leaves it, with its picture when side > 0.
    static void storePending(const Dictionary& news, int side = 194) {
        // Writes the file directly, so no arrival checks run and no report is sent.
        ASSERT_TRUE(platform::PropertyList::writeFile(QZNews::newsSplashFilePath(), platform::Value(news),
                                                      platform::PropertyList::Format::Xml));
        // With side 0 a picture already on disk stays there; a test that needs it gone must remove
        // it.
        if (side > 0) {
            const std::string png = MakerServer::squarePng(side);
            ASSERT_TRUE(platform::FileSystem::writeFileAtomically(QZNews::newsSplashImagePath(),
                                                                  platform::Data(png.begin(), png.end())));
        }
    }
    static std::optional<std::string> pendingId() {
        // The result is empty both when nothing is pending and when the pending item has no id.
        const auto pending = QZNews::getNewsSplashDict();
        return pending ? QZNewsItem::newsItemWithDictionary(*pending)->newsId() : std::nullopt;
    }
    bool settled() {
        return platform::testing::runMainLoopUntil([] {
            auto reporter = QZEventReporting::sharedReporter();
            // Both conditions are needed: the reporter can be busy with an event while no request
            // is registered. A missing reporter counts as idle.
            return QZAsyncHttpRequest::registeredRequestCount() == 0 && (!reporter || !reporter->isSendingEvent());
        });
    }
    // The no-impression reports, oldest first: those the reporting address received, then those
    // still queued (offline).
    std::vector<NoImpression> noImpressions() {
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(settled());
        std::vector<NoImpression> reports;
        for (const auto& request : primary.requests(MakerServer::kReportRoute))
            if (request.path.ends_with("/no-imp"))
                reports.push_back({request.param("newsId").value_or(""), request.param("reason").value_or(""),
                                   request.param("desc").value_or("")});
        // Queued events have not been sent, so they are recognised by type and not by the end of a
        // request path.
        if (auto reporter = QZEventReporting::sharedReporter(); reporter && reporter->eventsToSend())
            for (const auto& queued : *reporter->eventsToSend())
                if (queued->type() == "no-imp") {
                    const auto text = [&](const char* key) {
                        // A missing or non-text value becomes an empty string, like the
                        // value_or("") above, so sent and queued reports compare alike.
                        const auto* value = queued->params().find(key);
                        return value && value->isString() ? *value->string() : std::string();
                    };
                    reports.push_back({text("newsId"), text("reason"), text("desc")});
                }
        return reports;
    }

    // Created in SetUp, once the device profile is set; the members below exist as soon as the
    // fixture is constructed.
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> parent = platform::ViewController::create();
    std::shared_ptr<RecordingNewsDelegate> delegate = std::make_shared<RecordingNewsDelegate>();
    std::shared_ptr<platform::RecordingUrlOpener> opener = std::make_shared<platform::RecordingUrlOpener>();
    std::shared_ptr<platform::MessageComposerSimulator> sms = std::make_shared<platform::MessageComposerSimulator>();
};

} // namespace news_test
