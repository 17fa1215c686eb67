#pragma once

// QZSharingCommonView: what every designed share view shares: the panel picture centred in the
// view and the close button on the panel's top right corner, firing action 3 into the screen's
// machine. Layout constants come in tablet / phone pairs, and some phone values differ between
// screens 568 points high and shorter ones; the static helpers pick them. Main thread only.

#include "sharing/views/QZSharingView.h"

#include <memory>
#include <string>

namespace platform {
class Image;
class ImageView;
} // namespace platform

class QZSharingCommonView : public QZSharingView {
public:
    std::string className() const override { return "QZSharingCommonView"; }

    // Sets the frame; adds the panel picture first and the close button last.
    void loadViewWithFrame(const platform::Rect& frame) override;
    virtual void onClosePress();
    const std::shared_ptr<platform::ImageView>& backgroundView() const { return backgroundView_; }

    // Device variants.
    static bool isTablet();
    static bool isTallPhone();
    static double byIdiom(double tablet, double phone) { return isTablet() ? tablet : phone; }
    static double byDevice(double tablet, double phone568, double phone480) {
        return isTablet() ? tablet : isTallPhone() ? phone568 : phone480;
    }
    // "name_ipad.png" on tablets, "name.png" on phones.
    static std::string pictureName(const std::string& stem);
    // The bundle picture (nullptr when missing).
    static std::shared_ptr<platform::Image> picture(const std::string& name);
    // The close button's picture and how far its top sits below the panel's top.
    static std::shared_ptr<platform::Image> closePicture();
    static double closeButtonTopOffset() { return byDevice(0, 46, 2); }
    // The text in the localization table, the English text when it has none.
    static std::string localized(const std::string& english);
    // Lets the device sleep again after a long phase: the idle timer off, then on.
    static void releaseIdleTimer();
    // Keeps the device awake while a long phase shows.
    static void holdIdleTimer();

protected:
    // Shows the destination's logo: centred horizontally, its centre 130 / 130 (phone 568) / 86
    // (phone 480) points below the panel's top, on whole points.
    void placeIcon(platform::ImageView& iconView, const std::shared_ptr<platform::Image>& image) const;
    // An empty name: the designed views draw no name label.
    std::string viewTitle() const override { return {}; }

private:
    std::shared_ptr<platform::ImageView> backgroundView_;
};
