#pragma once

// The application delegate on the manual clock with a key window, a temporary home and the
// product's empty pack table; every subsystem's process-wide state is put back afterwards.
// launch() stands in for the launch sequence: the delegate installed, its settings loaded, a
// character status and the launch flag set.

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/ShellConstants.h"
#include "shell/ShellGlobals.h"
#include "app/AppState.h"
#include "app/TuftinAppDelegate.h"

#include "ads/AdsGlobals.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGrid.h"
#include "minigames/MinigamesGlobals.h"
#include "scene/SceneGlobals.h"
#include "sharing/SharingGlobals.h"
#include "store/purchase/PurchasePack.h"
#include "store/StoreConstants.h"
#include "store/StoreGlobals.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DelegateFixture : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        clock().setNow(415706400); // 2014-03-05 10:00:00 UTC
        packs_ = std::make_shared<TuftinPurchasePacks>();
        PurchasePacks::setSharedPurchasePacks(packs_);
    }
    void TearDown() override {
        delegate_.reset();
        resetAppStateForTesting();
        ShellGlobals::resetForTesting();
        StoreGlobals::resetForTesting();
        MinigamesGlobals::resetForTesting();
        AdsGlobals::resetForTesting();
        SharingGlobals::resetForTesting();
        SceneGlobals::resetForTesting();
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        home_.reset();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    // The delegate installed on the application, before the launch sequence ran.
    const std::shared_ptr<TuftinAppDelegate>& delegate() {
        if (!delegate_) {
            delegate_ = TuftinAppDelegate::create();
            TuftinAppDelegate::install(delegate_);
        }
        return delegate_;
    }
    // As the launch sequence leaves the delegate: settings loaded, a status, the launch flag.
    std::shared_ptr<TuftinCharacterStatus> launch() {
        delegate()->loadSettings();
        auto status = TuftinCharacterStatus::loadStatus();
        delegate()->setCharacterStatus(status);
        delegate()->setCanRegisterForPush(true);
        delegate()->setDidLaunchTheAppAfterExtract(true);
        return status;
    }

    // The cached grid document, as the grid would have saved it.
    static void writeGrid(const platform::Dictionary& document) {
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                              platform::Json::serialize(platform::Value(document))));
    }
    std::shared_ptr<PurchasePack> addPack(const std::string& id, int type, int amount,
                                          const char* item = kItemToothpaste) {
        auto pack = PurchasePack::packWithId(id, type, 0);
        if (amount != 0)
            pack->addItem(item, amount);
        packs_->addPack(pack);
        return pack;
    }
    // Counts the notices of that name from now on.
    std::shared_ptr<int> countNotices(const std::string& name) {
        auto count = std::make_shared<int>(0);
        platform::NotificationCenter::defaultCenter().addObserver(name, nullptr,
                                                                  [count](const platform::Notification&) { ++*count; });
        return count;
    }
    // The maker's server as the primary host, so the delegate's server checks reach it.
    void startMaker() {
        ASSERT_TRUE(maker_.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, maker_.base().substr(7));
    }
    void stopMaker() {
        platform::testing::runMainLoopUntil([] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 && QZAsyncHttpRequest::runningRequestCount() == 0;
        });
        maker_.stop();
    }
    // How many requests under the path reached the server, waiting (in real time) for `atLeast`.
    std::size_t makerHits(const std::string& pathPrefix, std::size_t atLeast = 0) {
        const auto count = [&] {
            std::size_t n = 0;
            for (const auto& request : maker_.requests())
                n += request.path.starts_with(pathPrefix) ? 1 : 0;
            return n;
        };
        if (atLeast > 0)
            platform::testing::runMainLoopUntil([&] { return count() >= atLeast; });
        return count();
    }

    static std::string documents(const std::string& name) { return platform::Sandbox::documentsPath() + "/" + name; }

    platform::testing::MakerServer maker_{platform::testing::MakerServer::defaultFixtures()};
    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<TuftinPurchasePacks> packs_;
    std::shared_ptr<TuftinAppDelegate> delegate_;
};
