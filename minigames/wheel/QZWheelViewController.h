#pragma once

// QZWheelViewController: the daily wheel of fortune screen, pushed on the navigation controller
// by the kitten's scene: the background, the wheel (QZWheelView) and a close button that acts on
// touch-down. Push mode takes the prize list of a push message.
//
// Closing (the close button, a touch after the result popup, 5 s after the popup) cleans up
// (sounds stopped, the "WheelOfFortune" event logged, the wheel stopped and cut off from its
// delegate), pops the screen (animated) and then tells the delegate closeWheelScene. When the
// application resigns active after the screen appeared, the clean-up runs at once (a spin stops
// without a prize); becoming active again closes the screen without a second clean-up. A screen
// closes once. Main thread only; the delegate is not retained.

#include "minigames/wheel/QZWheelView.h"
#include "shell/QZViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Image;
class ImageView;
} // namespace platform

class QZWheelViewControllerDelegate {
public:
    virtual ~QZWheelViewControllerDelegate() = default;
    // The screen has been popped.
    virtual void closeWheelScene() = 0;
};

class QZWheelViewController : public QZViewController, public QZWheelViewDelegate {
public:
    // The delegate is not retained. Builds the screen at once.
    static std::shared_ptr<QZWheelViewController>
    initWithDelegate(std::weak_ptr<QZWheelViewControllerDelegate> delegate, bool pushMode, float detectionAngle,
                     platform::Point middleOffset);
    ~QZWheelViewController() override;

    std::string className() const override { return "QZWheelViewController"; }

    // The image drawn to cover `size` (scaled by the larger ratio, centred on the overflowing
    // axis); null, with "could not scale image" logged, when none results.
    static std::shared_ptr<platform::Image> imageByScalingAndCroppingForSize(platform::Size size,
                                                                             const std::shared_ptr<platform::Image>& source);

    void viewDidAppear(bool animated) override;
    void initWheel();
    void animationPopupFinished() override;
    void soundAndWheelCleanUp();
    void close(bool cleanUp);
    // The close button's action: close with clean-up.
    void close() override;

    std::shared_ptr<QZWheelViewControllerDelegate> delegate() const { return delegate_.lock(); }
    bool pushMode() const { return pushMode_; }
    float detectionAngle() const { return detectionAngle_; }
    platform::Point middleOffset() const { return middleOffset_; }
    bool wheelInit() const { return wheelInit_; }
    const std::shared_ptr<QZWheelView>& wheel() const { return wheel_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return btnClose_; }
    const std::shared_ptr<platform::ImageView>& backgroundView() const { return background_; }

    // The application's activity notices (observed while the screen lives).
    void applicationDidBecomeActive();
    void applicationWillResignActive();

private:
    std::shared_ptr<QZWheelViewController> self();
    void observeApplication();

    std::shared_ptr<QZWheelView> wheel_;
    std::shared_ptr<platform::Button> btnClose_;
    std::shared_ptr<platform::ImageView> background_;
    std::weak_ptr<QZWheelViewControllerDelegate> delegate_;
    bool pushMode_ = false;
    float detectionAngle_ = 0;
    platform::Point middleOffset_{};
    bool wheelInit_ = false;
    bool cleanedUp_ = false;
    bool closed_ = false;
    std::vector<platform::NotificationCenter::Token> observers_;
};
