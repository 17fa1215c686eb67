#pragma once

// VessioAppDelegate: the application's delegate and the shared entry through which every
// subsystem reaches the application-wide objects. For now it gives the orientation answers that
// the base view controllers forward to it; the launch grows it in place.
//
// getDelegate() answers the delegate installed on the shared Application when it is a
// VessioAppDelegate (the program installs one at start-up); otherwise one made on first use and
// kept in the shell's per-run state (resetShellStateForTesting forgets it). Main thread only.

#include "platform/core/Object.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QZReachabilityObserver;

class VessioAppDelegate : public platform::Object, public platform::ApplicationDelegate {
public:
    VessioAppDelegate() = default;
    static std::shared_ptr<VessioAppDelegate> create();

    static std::shared_ptr<VessioAppDelegate> getDelegate();

    // ---- the main scene (set by the launch)
    std::shared_ptr<platform::ViewController> getMainViewController() const { return appViewController_; }
    void setAppViewController(std::shared_ptr<platform::ViewController> controller) {
        appViewController_ = std::move(controller);
    }
    // The current app id ("" in this product); the about pages try "<name><id>.html" first.
    const std::string& currentAppID() const { return currentAppID_; }
    void setCurrentAppID(std::string appID) { currentAppID_ = std::move(appID); }

    // The shared reachability observer, made on first use.
    std::shared_ptr<QZReachabilityObserver> reachObserver() const;

    // ---- child mode: the "child_mode" setting
    bool childMode() const;
    bool isChildModeActive() const { return childMode(); }
    // Writes the setting only when the value differs (the write posts "qzsettingchanged").
    void setChildMode(bool childMode);

    // ---- orientation answers
    // Portrait on a phone; portrait and upside down on a tablet.
    virtual bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const;
    // Mask 6 on a tablet, 2 on a phone.
    virtual platform::InterfaceOrientationMask supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }
    virtual platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
        return platform::InterfaceOrientation::portrait;
    }

private:
    std::shared_ptr<platform::ViewController> appViewController_;
    std::string currentAppID_;
};
