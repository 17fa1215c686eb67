#pragma once

// The full-screen ad tests: the ads fixture with the network simulator installed (made on the
// test's clock, so its timeline counts from the test's start), the network ids of initAds, a grid
// document the test writes, and a main scene that records what the interstitial controller and
// the premium-ad manager tell it. The scene is the window's root and the application delegate's
// main scene.

#include "AdsFixture.h"

#include "ads/interstitial/QZInterstitialAdsController.h"
#include "ads/interstitial/QZInterstitialAdsControllerDelegate.h"
#include "ads/premium/QZPremiumAdHooks.h"
#include "ads/premium/QZPremiumAdManager.h"
#include "ads/QZVannicAdManager.h"
#include "marketing/grid/QZAppsGrid.h"
#include "shell/VessioAppDelegate.h"

#include "platform/ads/AdSimulator.h"
#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

namespace ads_test {

class MainScene : public platform::ViewController,
                  public QZInterstitialAdsControllerDelegate,
                  public QZPremiumAdHooks {
public:
    void QZInterstitialAdReady() override { note("ready"); }
    void QZInterstitialAdFailed() override { note("failed"); }
    void pauseForQZInterstitialAdDisplay() override { note("pause"); }
    void resumeAfterQZInterstitialAdDisplay() override { note("resume"); }
    bool QZInterstitialIsChildDirected() override { return childDirected; }

    std::optional<std::vector<std::string>> getRichMediaAdHtmlSearchQueries() override { return positions(); }
    bool isRichMediaFloaterAdPos(const std::string& position) override {
        return position == QZPremiumAdManager::kIdleAnimsPosition;
    }
    bool QZPremiumAdManagerWillShowAd(bool floater) override {
        note(floater ? "will show floater" : "will show normal");
        return true;
    }

    static std::vector<std::string> positions() {
        return {"qz_ad_pos_shower", "qz_ad_pos_hairdryer", "qz_ad_pos_aftertoilet", "qz_ad_pos_toothbrush",
                QZPremiumAdManager::kIdleAnimsPosition};
    }
    void note(const std::string& event) {
        events.push_back(platform::format("%.2f %@", platform::Clock::shared().now() - start, event));
    }

    double start = platform::Clock::shared().now();
    std::vector<std::string> events;
    bool childDirected = false;
};

class FullScreenFixture : public AdsFixture {
protected:
    static constexpr double kStartTime = 820000000;

    void SetUp() override {
        AdsFixture::SetUp();
        // A clock of these years: stored display times below 100 count as never.
        clock().setNow(kStartTime);
        ads = std::make_shared<platform::AdSimulator>();
        platform::Services::install<platform::AdService>(ads);
        QZVannicAdManager::initAds();
        scene = std::make_shared<MainScene>();
        window()->setRootViewController(scene);
        VessioAppDelegate::getDelegate()->setAppViewController(scene);
        for (const char* name : {QZPremiumAdManager::kWillShowNotification, QZPremiumAdManager::kDismissedNotification,
                                 QZPremiumAdManager::kRemovedNotification})
            tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const platform::Notification& n) {
                    scene->note(n.name + (n.object ? " with object" : ""));
                }));
    }
    void TearDown() override {
        for (auto token : tokens)
            platform::NotificationCenter::defaultCenter().removeObserver(token);
        scene.reset();
        AdsFixture::TearDown();
    }

    static void writeGrid(const platform::Dictionary& document) {
        resetMarketingStateForTesting();
        platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                  platform::Json::serialize(platform::Value(document)));
    }
    void outcomes(const std::string& network, std::vector<platform::AdOutcome> list) {
        ads->setOutcomes(network, std::move(list));
    }
    // The simulator's timeline for a network, as "5.00 request fill@0.5".
    std::vector<std::string> timeline(const std::string& network) const {
        std::vector<std::string> lines;
        for (const auto& entry : ads->timeline())
            if (entry.network == network)
                lines.push_back(platform::format("%.2f %@", entry.time, entry.event));
        return lines;
    }

    std::shared_ptr<platform::AdSimulator> ads;
    std::shared_ptr<MainScene> scene;
    std::vector<platform::NotificationCenter::Token> tokens;
};

} // namespace ads_test
