#pragma once

// QZWheelViewController: the daily wheel of fortune, pushed on the navigation controller. Push
// mode chooses the prize list of a push message. A spin that lands on a prize stamps the reward
// time and credits the prize to the character status; scripts and tests drive it by command.
// Closing pops the screen (animated) and then tells the delegate closeWheelScene. Main thread only.

#include "shell/QZViewController.h"

#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>

class QZWheelViewControllerDelegate {
public:
    virtual ~QZWheelViewControllerDelegate() = default;
    virtual void closeWheelScene() = 0;
};

class QZWheelViewController : public QZViewController {
public:
    // The delegate is not retained.
    static std::shared_ptr<QZWheelViewController>
    initWithDelegate(std::weak_ptr<QZWheelViewControllerDelegate> delegate, bool pushMode, float detectionAngle,
                     platform::Point middleOffset);

    std::string className() const override { return "QZWheelViewController"; }

    std::shared_ptr<QZWheelViewControllerDelegate> delegate() const { return delegate_.lock(); }
    bool pushMode() const { return pushMode_; }
    float detectionAngle() const { return detectionAngle_; }
    platform::Point middleOffset() const { return middleOffset_; }

    // The wheel stops on a prize of `toothpaste`: the status's reward time is reset (and saved),
    // then the prize is credited. One spin per visit; later ones are ignored.
    void spinWithPrize(int toothpaste);
    bool didSpin() const { return didSpin_; }
    // The user closes the screen.
    void close();

private:
    std::weak_ptr<QZWheelViewControllerDelegate> delegate_;
    bool pushMode_ = false;
    float detectionAngle_ = 0;
    platform::Point middleOffset_{};
    bool didSpin_ = false;
};
