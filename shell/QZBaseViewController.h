#pragma once

// QZBaseViewController: the base of the marketing library's screens. Its orientation family is
// fixed when it is made (from the status bar's orientation at that time) and kept for its life.
// The class operations give the usable screen size in an orientation, less a visible status bar;
// the scene, ad and reward code place views with them.

#include "platform/graphics/Geometry.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>

class QZBaseViewController : public platform::ViewController {
public:
    QZBaseViewController();
    static std::shared_ptr<QZBaseViewController> create();

    // Landscape when the status bar is in either landscape orientation now.
    void updateBaseOrientation();
    bool isBaseOrientationLandscape() const { return baseOrientationLandscape_; }
    bool isBaseOrientationPortrait() const { return !baseOrientationLandscape_; }

    // Both landscapes for a landscape base; else portrait and upside down on a tablet, portrait
    // alone on a phone.
    platform::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;

    // The screen's points turned for the orientation, less the status bar's thickness while it
    // shows (unless the status bar is sized as zero).
    static platform::Size sizeInOrientation(platform::InterfaceOrientation orientation);
    static platform::Size currentOrientationScreenSize();
    static platform::Rect currentOrientationScreenFrame();
    // The marketing library's status-bar switch (QZTembrel::setStatusBarZeroSizeOniOS7), kept
    // here where the sizes read it: zero only with the switch on and a platform that reports the
    // background-refresh status.
    static bool statusBarZeroSize();
    static void setStatusBarZeroSize(bool zero);

private:
    bool baseOrientationLandscape_ = false;
};
