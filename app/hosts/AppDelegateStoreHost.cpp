#include "app/hosts/AppDelegateStoreHost.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "app/TuftinAppDelegate.h"

#include "marketing/NewsletterController.h"
#include "marketing/RiduZoviRido.h"

#include "platform/ui/app/Application.h"

namespace app {

std::shared_ptr<Settings> AppDelegateStoreHost::settings() {
    const auto delegate = delegate_.lock();
    return delegate ? delegate->settings() : nullptr;
}

void AppDelegateStoreHost::saveSettings() {
    if (const auto delegate = delegate_.lock())
        delegate->saveSettings();
}

std::shared_ptr<CharacterStatus> AppDelegateStoreHost::characterStatus() {
    const auto delegate = delegate_.lock();
    return delegate ? delegate->characterStatus() : nullptr;
}

bool AppDelegateStoreHost::didReceivePushNotification() {
    const auto delegate = delegate_.lock();
    return delegate && delegate->didReceivePushNotification();
}

void AppDelegateStoreHost::setDidReceivePushNotification(bool received) {
    if (auto delegate = delegate_.lock())
        delegate->setDidReceivePushNotification(received);
}

bool AppDelegateStoreHost::isFBLikePending() {
    const auto delegate = delegate_.lock();
    return delegate && delegate->isFBLikePending();
}

unsigned AppDelegateStoreHost::enabledRemoteNotificationTypes() {
    return platform::Application::shared().enabledRemoteNotificationTypes();
}

bool AppDelegateStoreHost::shouldCheckForRewardsOnServer() {
    return RiduZoviRido::sharedRiduZoviRido()->shouldCheckForRewardsOnServer();
}

std::optional<std::string> AppDelegateStoreHost::newsletterSubscriptionCode() {
    return RiduZoviRido::sharedRiduZoviRido()->newsletterSubscriptionCode();
}

std::shared_ptr<platform::ViewController> AppDelegateStoreHost::topViewController() {
    const auto delegate = delegate_.lock();
    return delegate ? delegate->topViewController() : nullptr;
}

std::string AppDelegateStoreHost::gridDataFilePath() {
    return RiduZoviRido::dataFilePath();
}

bool AppDelegateStoreHost::canUserSubscribeToNewsletter() {
    return NewsletterController::canUserSubscribeToNewsletter();
}

void AppDelegateStoreHost::checkOnServerIfSubscribedToNewsletter(std::function<void(std::optional<bool>)> done) {
    NewsletterController::checkOnServerIfSubscribedToNewsletterWithCallbackTarget(
        NewsletterController::sharedNewsletter(), [done = std::move(done)](QZAsyncHttpRequest& request) {
            if (done)
                done(NewsletterController::parseNewsletterSubscriptionResponse(request));
        });
}

} // namespace app
