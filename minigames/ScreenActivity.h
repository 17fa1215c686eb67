#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/app/Application.h"

#include <memory>
#include <vector>

// Forwards the application's became-active and will-resign-active notices to a mini-game screen
// (its applicationDidBecomeActive / applicationWillResignActive) for as long as the screen lives.
// The tokens go into the screen's own list, so the observing ends with the screen. Main thread only.
template <class Screen>
void observeApplicationActivity(const std::shared_ptr<Screen>& screen,
                                std::vector<platform::NotificationCenter::Token>& observers) {
    std::weak_ptr<Screen> weak = screen;
    auto& center = platform::NotificationCenter::defaultCenter();
    observers.push_back(center.addObserver(weak, platform::kApplicationDidBecomeActiveNotification, nullptr,
                                           [weak](const platform::Notification&) {
                                               if (auto live = weak.lock())
                                                   live->applicationDidBecomeActive();
                                           }));
    observers.push_back(center.addObserver(weak, platform::kApplicationWillResignActiveNotification, nullptr,
                                           [weak](const platform::Notification&) {
                                               if (auto live = weak.lock())
                                                   live->applicationWillResignActive();
                                           }));
}
