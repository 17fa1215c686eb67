/*
 * Credits one wheel prize per visit and closes the screen. A spin goes through the application
 * delegate to the character status, which has its reward time reset first and the prize credited
 * after.
 */
#include "minigames/QZWheelViewController.h"

#include "character/TuftinCharacterStatus.h"
#include "shell/VessioAppDelegate.h"

#include "platform/ui/NavigationController.h"

std::shared_ptr<QZWheelViewController>
QZWheelViewController::initWithDelegate(std::weak_ptr<QZWheelViewControllerDelegate> delegate, bool pushMode,
                                        float detectionAngle, platform::Point middleOffset) {
    auto wheel = std::make_shared<QZWheelViewController>();
    wheel->delegate_ = std::move(delegate);
    wheel->pushMode_ = pushMode;
    wheel->detectionAngle_ = detectionAngle;
    wheel->middleOffset_ = middleOffset;
    return wheel;
}

void QZWheelViewController::spinWithPrize(int toothpaste) {
    if (didSpin_)
        return;
    // Set before the status is looked up, so a spin that finds no status still uses up the visit.
    didSpin_ = true;
    auto app = VessioAppDelegate::getDelegate();
    auto status = app ? std::dynamic_pointer_cast<TuftinCharacterStatus>(app->characterStatus()) : nullptr;
    if (!status)
        return;
    status->resetLastRewardTime(true);
    status->didWonToothPaste(toothpaste);
}

void QZWheelViewController::close() {
    // Keeps the screen alive once the pop lets go of it.
    auto self = shared_from_this();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    if (auto delegate = delegate_.lock())
        delegate->closeWheelScene();
}
