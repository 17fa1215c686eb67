#pragma once

// The store's host in the running app: each answer comes from the application delegate, the
// platform application, the grid or the newsletter controller. The delegate is not retained (it
// holds the store's objects, not the other way round); once it is gone the store's defaults answer.

#include "store/StoreHost.h"

#include <memory>

class TuftinAppDelegate;

namespace app {

class AppDelegateStoreHost final : public StoreHost {
public:
    explicit AppDelegateStoreHost(std::weak_ptr<TuftinAppDelegate> delegate) : delegate_(std::move(delegate)) {}

    std::shared_ptr<Settings> settings() override;
    void saveSettings() override;
    std::shared_ptr<CharacterStatus> characterStatus() override;
    bool didReceivePushNotification() override;
    void setDidReceivePushNotification(bool received) override;
    bool isFBLikePending() override;
    std::shared_ptr<platform::ViewController> topViewController() override;
    unsigned enabledRemoteNotificationTypes() override;
    bool shouldCheckForRewardsOnServer() override;
    std::optional<std::string> newsletterSubscriptionCode() override;
    std::string gridDataFilePath() override;
    bool canUserSubscribeToNewsletter() override;
    void checkOnServerIfSubscribedToNewsletter(std::function<void(std::optional<bool>)> done) override;

private:
    std::weak_ptr<TuftinAppDelegate> delegate_;
};

} // namespace app
