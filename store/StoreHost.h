#pragma once

// StoreHost: what the store and the character status ask of objects outside the store: the
// application delegate, the platform application, the grid and the newsletter controller. Each
// answer comes from its owner once the app installs a host that forwards to it; until then the
// defaults below answer as an app before launch would (no settings record, no push, no grid).
// Installed in StoreGlobals; tests install their own.

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CharacterStatus;
class Settings;

namespace platform {
class ViewController;
}

class StoreHost {
public:
    virtual ~StoreHost() = default;

    // Application delegate: its settings record (null before launch) and saving it.
    virtual std::shared_ptr<Settings> settings() { return nullptr; }
    virtual void saveSettings() {}
    // Application delegate: the application's character status (null before launch).
    virtual std::shared_ptr<CharacterStatus> characterStatus() { return nullptr; }
    // Application delegate: the app was opened or woken by a push message.
    virtual bool didReceivePushNotification() { return false; }
    virtual void setDidReceivePushNotification(bool received) { (void)received; }
    // Application delegate: a like of the maker's page waits for its reward ("fblp").
    virtual bool isFBLikePending() { return false; }
    // Application delegate: the controller on top, where pending rewards are shown (none before
    // launch).
    virtual std::shared_ptr<platform::ViewController> topViewController() { return nullptr; }

    // Platform application: the enabled remote-notification types (badge 1, sound 2, alert 4).
    virtual unsigned enabledRemoteNotificationTypes() { return 0; }

    // Grid: whether the server is asked for rewards ("checkReward").
    virtual bool shouldCheckForRewardsOnServer() { return false; }
    // Grid: the newsletter subscription code of this installation; nothing when not subscribed.
    virtual std::optional<std::string> newsletterSubscriptionCode() { return std::nullopt; }
    // Grid: where the cached grid document lives (its modification time dates the last grid).
    virtual std::string gridDataFilePath();

    // Newsletter controller.
    virtual bool canUserSubscribeToNewsletter() { return false; }
    // Asks the server whether this installation subscribed; `done` gets the parsed answer
    // (nothing for a failed or unreadable reply) on the main thread.
    virtual void checkOnServerIfSubscribedToNewsletter(std::function<void(std::optional<bool>)> done) {
        (void)done;
    }
};
