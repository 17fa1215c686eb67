/*
 * Puts the wheel screen together in one go and takes it down once, whichever of several events
 * asks first. The factory stores the settings, subscribes to the application's activity notices
 * and builds the background, wheel and close button. The wheel and its popup then call back
 * through the delegate interfaces, while the button and the notices lead to the same close path.
 * Three flags steer this: wheelInit_ lets the notices act, cleanedUp_ and closed_ make clean-up
 * and popping happen at most once.
 */
#include "minigames/wheel/QZWheelViewController.h"

#include "minigames/ScreenActivity.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/audio/SoundEffects.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

std::shared_ptr<QZWheelViewController>
QZWheelViewController::initWithDelegate(std::weak_ptr<QZWheelViewControllerDelegate> delegate, bool pushMode,
                                        float detectionAngle, platform::Point middleOffset) {
    // The order matters: self() needs a shared owner, so the last two calls cannot move into a
    // constructor, and initWheel reads the push mode, angle and offset stored here.
    auto screen = std::make_shared<QZWheelViewController>();
    screen->delegate_ = std::move(delegate);
    screen->pushMode_ = pushMode;
    screen->detectionAngle_ = detectionAngle;
    screen->middleOffset_ = middleOffset;
    screen->observeApplication();
    screen->initWheel();
    return screen;
}

QZWheelViewController::~QZWheelViewController() {
    for (auto token : observers_)
        platform::NotificationCenter::defaultCenter().removeObserver(token);
    if (wheel_)
        wheel_->setDelegate({});
}

std::shared_ptr<QZWheelViewController> QZWheelViewController::self() {
    return std::static_pointer_cast<QZWheelViewController>(shared_from_this());
}

void QZWheelViewController::observeApplication() { observeApplicationActivity(self(), observers_); }

std::shared_ptr<platform::Image>
QZWheelViewController::imageByScalingAndCroppingForSize(platform::Size size,
                                                        const std::shared_ptr<platform::Image>& source) {
    std::shared_ptr<platform::Image> result;
    if (source && size.width > 0 && size.height > 0) {
        const platform::Size image = source->size();
        if (image.width > 0 && image.height > 0) {
            // The larger ratio makes both sides reach the target, and the surplus is cut equally
            // from both ends. A 768 x 1024 source for 640 x 960 gives max(0.833, 0.9375) = 0.9375,
            // so it is drawn 720 x 960 at x = -40, y = 0.
            const double factor = std::max(size.width / image.width, size.height / image.height);
            const double width = image.width * factor, height = image.height * factor;
            platform::Context context(size);
            context.drawImage(*source, platform::Rect::make((size.width - width) / 2, (size.height - height) / 2,
                                                            width, height));
            result = context.makeImage();
        }
    }
    if (!result)
        platform::Log::info("could not scale image");
    return result;
}

void QZWheelViewController::initWheel() {
    platform::SoundEffects::shared();
    const auto& device = platform::DeviceProfile::current();
    const bool tablet = device.userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    const bool tall = !tablet && platform::Screen::mainScreen().bounds().size.height == 568;
    const platform::Rect rect = tablet ? platform::Rect::make(0, 0, 768, 1024)
                                       : platform::Rect::make(0, 0, 320, tall ? 568 : 480);
    auto root = view();

    background_ = platform::ImageView::create(rect);
    background_->setContentMode(platform::ContentMode::scaleAspectFit);
    auto picture = imageNamed("wheel_background_ipad.jpg");
    // On phones the picture is cropped to twice the view's width and height, which keeps the
    // view's own proportions, so aspect fit leaves no bars.
    if (!tablet)
        picture = imageByScalingAndCroppingForSize({640, tall ? 1136.0 : 960.0}, picture);
    background_->setImage(picture);
    root->addSubview(background_);

    wheel_ = QZWheelView::initWithFrame(rect, std::weak_ptr<QZWheelViewDelegate>(self()), QZWheelView::kSlots,
                                        pushMode_, detectionAngle_, middleOffset_);
    wheel_->setCenter(tablet ? platform::Point{384, 512} : platform::Point{160, tall ? 284.0 : 240.0});
    root->addSubview(wheel_);

    auto closeImage = imageNamed(tablet ? "ButtonCloseIpad.png" : "QZResources.bundle/images/close.png");
    const platform::Size closeSize = closeImage ? closeImage->size() : platform::Size{};
    btnClose_ = platform::Button::create(
        platform::ButtonType::custom,
        platform::Rect::make(root->bounds().size.width - closeSize.width, 0, closeSize.width, closeSize.height));
    btnClose_->setBackgroundImage(closeImage, platform::ControlState::normal);
    // The screen owns the button, so a strong capture would form a cycle and keep both alive.
    std::weak_ptr<QZWheelViewController> weak = self();
    btnClose_->addAction(platform::ControlEvent::touchDown, [weak](platform::Control&) {
        if (auto screen = weak.lock())
            screen->close();
    });
    root->addSubview(btnClose_);
}

void QZWheelViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    // Set here rather than in initWheel: until the screen has appeared, the activity notices must
    // not clean up or pop it.
    wheelInit_ = true;
}

void QZWheelViewController::animationPopupFinished() {
    if (wheel_)
        wheel_->animationFinished();
}

void QZWheelViewController::soundAndWheelCleanUp() {
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    auto effects = platform::SoundEffects::shared();
    effects->stopAll();
    effects->shutDown();
    if (!wheel_)
        return;
    // The result must be logged first: stopRotating moves the wheel to kCleanedUp, after which
    // writeAnalitics would report "cancel" whatever had happened.
    wheel_->writeAnalitics();
    wheel_->resetAnimationPopup();
    wheel_->stopRotating();
}

void QZWheelViewController::close(bool cleanUp) {
    // Popping twice would take the scene below off the stack.
    if (closed_)
        return;
    closed_ = true;
    // Popping may drop the last other owner of this screen, and delegate_ is still read
    // afterwards.
    auto keep = self();
    if (cleanUp)
        soundAndWheelCleanUp();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    if (auto delegate = delegate_.lock())
        delegate->closeWheelScene();
}

void QZWheelViewController::close() {
    close(true);
}

void QZWheelViewController::applicationWillResignActive() {
    if (wheelInit_)
        soundAndWheelCleanUp();
}

void QZWheelViewController::applicationDidBecomeActive() {
    // The clean-up on resigning active has cut the wheel off from its delegate, so neither a touch
    // on the wheel nor its timed close could end the screen any more; it is popped here instead.
    if (wheelInit_)
        close(false);
}
