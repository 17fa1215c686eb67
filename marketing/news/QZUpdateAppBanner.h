#pragma once

// QZUpdateAppBanner: the banner that tells the user, once per run, that a newer version exists:
// the app's icon, "New Update Available" and an "Update Now" button. It slides down from the top
// edge of a view after a delay, takes touches only once it has arrived, opens the grid's
// "updateUrl" on a touch-down and closes itself once it has been on screen for 10 s since it was
// made: time while it is in no window, or while an alert covers its window, does not count.
//
// The class operations manage the single banner on screen (the class holds it until it is
// removed) and the once-per-run flag. Main thread only; the close timer runs on the main loop.

#include "platform/ui/views/Control.h"

#include <memory>
#include <string>

class QZUpdateAppBanner : public platform::Control {
public:
    static constexpr double kSlideInDuration = 1.5;
    static constexpr double kCloseAfter = 10;
    static constexpr double kDefaultDelay = 3;

    // YES when this call showed a banner: only with a non-empty "updateUrl", online and not yet
    // shown in this run. In every case a current banner on the view comes to the front.
    static bool showUpdateBannerOnView(const std::shared_ptr<platform::View>& view, bool shouldSwapViewSizes,
                                       double topOffset, double delay);
    // Swap in landscape, top offset 0, delay 3 s.
    static bool showUpdateBannerOnView(const std::shared_ptr<platform::View>& view);
    // YES when there was a banner.
    static bool removeUpdateBanner();
    // Removes the banner and lets the next request show one again.
    static void resetUpdateBannerShown();
    static std::shared_ptr<QZUpdateAppBanner> getUpdateBannerView();

    static std::shared_ptr<QZUpdateAppBanner> initWithFrame(const platform::Rect& frame, const std::string& link);
    const std::string& link() const { return link_; }
    // A touch: opens the link and removes the banner.
    void getIt();
    void close();

    std::string className() const override { return "QZUpdateAppBanner"; }

private:
    void build();
    void dismiss();
    void scheduleCloseTick();
    // In a window that shows no alert over it.
    bool canBeSeen() const;

    std::string link_;
    double seenFor_ = 0;
};
