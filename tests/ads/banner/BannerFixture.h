/*
 * Runs a banner view against simulated networks and turns what happened into short texts that a
 * test can compare. A test scripts the grid, the draws and the outcomes first, then makes the
 * banner, loads it and moves the clock. Results come back two ways: the simulator's timeline tells
 * what the networks were asked and answered, and the owner's events tell what the view reported. A
 * test that replaces the simulator must install the new one as the service as well, or the helpers
 * here would read an object the banner does not use.
 */
#pragma once

// The banner mediation tests: the ads fixture with the network simulator installed, the network
// ids handed over, a grid document the test writes, scripted random draws, and an owner that
// records what the banner view tells it. The banner hangs in a root controller's view.

#include "AdsFixture.h"

#include "ads/banner/QZAdProvider.h"
#include "ads/banner/QZAdView.h"
#include "ads/banner/QZAdViewDelegate.h"
#include "ads/QZVannicAdManager.h"
#include "marketing/grid/QZAppsGrid.h"

#include "platform/ads/AdSimulator.h"
#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/core/SequenceRandom.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

namespace ads_test {

// Keeps the reports in order of arrival as plain words. The two flags are answers the banner asks
// for, so a test sets them before it loads.
class RecordingOwner : public QZAdViewDelegate {
public:
    void QZAdDidLoad(QZAdView&) override { events.push_back("load"); }
    void QZAdDidFailToLoad(QZAdView&, const platform::Error& error) override {
        // The error's domain and code become one text: domain "No fill" with code 1 reads "fail No
        // fill 1".
        events.push_back(platform::format("fail %@ %d", error.domain, static_cast<int>(error.code)));
    }
    void QZAdWillPresentModalView(QZAdView&) override { events.push_back("will-present"); }
    void QZAdDidDismissModalView(QZAdView&) override { events.push_back("did-dismiss"); }
    std::optional<std::vector<std::string>> QZAdDefaultImageNames(QZAdView&) override {
        return QZVannicAdManager::getQZAdDefaultImageNames();
    }
    bool QZAdIsChildDirected(QZAdView&) override { return childDirected; }
    bool QZAdShouldShowAdLabel(QZAdView&) override { return showLabel; }

    std::vector<std::string> events;
    bool childDirected = false;
    bool showLabel = false;
};

class BannerFixture : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // Made on the test's clock: its timeline counts from here.
        ads = std::make_shared<platform::AdSimulator>();
        platform::Services::install<platform::AdService>(ads);
        QZVannicAdManager::initAds();
        root = platform::ViewController::create();
        // The root controller has to be in the window before banners are hung in its view, because
        // the banner view can demand a superview with a root controller when it loads.
        window()->setRootViewController(root);
    }
    void TearDown() override {
        // Not every test makes a banner. One that exists is stopped and taken out of the view
        // first, while the services and the clock of the base fixture are still there.
        if (banner) {
            banner->pauseAutorefresh();
            banner->removeFromSuperview();
        }
        banner.reset();
        // The scripted generator is shared by the whole process and would otherwise hand its
        // values to the next test.
        platform::Random::resetShared();
        AdsFixture::TearDown();
    }

    // Replaces the whole grid file: a key left out of the new document is gone, not kept from the
    // last one. The marketing state is reset first so that values read earlier are not used in
    // place of the file. The path lies in the temporary home, so SetUp must have run.
    static void writeGrid(const platform::Dictionary& document) {
        resetMarketingStateForTesting();
        platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                  platform::Json::serialize(platform::Value(document)));
    }
    // Builds an array of texts, the form in which provider weights count.
    static platform::Array texts(const std::vector<std::string>& items) {
        return platform::Array(items.begin(), items.end());
    }
    static void draws(std::vector<std::uint64_t> values) {
        platform::Random::setShared(std::make_shared<platform::SequenceRandom>(std::move(values)));
    }

    // Makes the banner and hangs it in the root view, but does not load it. An earlier banner is
    // not stopped here; the caller pauses and removes it.
    std::shared_ptr<QZAdView> makeBanner(std::vector<std::string> providers, bool defaults = true) {
        banner = QZAdView::initWithDelegate(owner, root, std::move(providers), defaults);
        root->view()->addSubview(banner);
        return banner;
    }

    // The requests and answers of the networks, as "t=12.01 request admob".
    std::vector<std::string> timeline(bool answers = false) const {
        std::vector<std::string> lines;
        for (const auto& entry : ads->timeline()) {
            const bool request = entry.event.starts_with("request");
            // Requests are always listed, fills and refusals only on demand; any other event of
            // the simulator is left out.
            if (!request && !(answers && (entry.event == "fill" || entry.event == "nofill")))
                continue;
            lines.push_back(platform::format("t=%.2f %@ %@", entry.time, request ? "request" : entry.event,
                                             entry.network));
        }
        return lines;
    }
    // Names only, in the order of the requests and with repeats, so its size is also the number of
    // requests so far.
    std::vector<std::string> requested() const {
        std::vector<std::string> networks;
        for (const auto& entry : ads->timeline())
            if (entry.event.starts_with("request"))
                networks.push_back(entry.network);
        return networks;
    }
    // Gives 0 while no banner is placed.
    int displayedId() const { return banner->displayedAd() ? banner->displayedAd()->providerId() : 0; }
    static void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }

    std::shared_ptr<platform::AdSimulator> ads;
    std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<QZAdView> banner;
};

} // namespace ads_test
