#pragma once

// QZTuftinBadPopUpView: the losing popup of the wheel of fortune ("Try again tomorrow!"). It
// plays the losing sound, drops in from 500 (tablet 800) points above its place over 2.2 s after
// 0.2 s, and then tells its delegate animationPopupFinished once, only while the delegate is set
// (the wheel clears it when it closes early).
//
// Main thread only; the delegate is not retained.

#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZLabel;
namespace platform {
class ImageView;
}

// The wheel screen, told when a result popup has come to rest.
class QZTuftinPopUpViewDelegate {
public:
    virtual ~QZTuftinPopUpViewDelegate() = default;
    virtual void animationPopupFinished() = 0;
};

class QZTuftinBadPopUpView final : public platform::View {
public:
    static constexpr float kSlideDuration = 2.2f;
    static constexpr float kSlideDelay = 0.2f;

    // Builds the popup over `frame`, plays its sound and starts the slide.
    static std::shared_ptr<QZTuftinBadPopUpView> initWithFrame(const platform::Rect& frame, const std::string& msg,
                                                               std::weak_ptr<QZTuftinPopUpViewDelegate> delegate);
    std::string className() const override { return "QZTuftinBadPopUpView"; }

    void moveBadViewWithDuration(float duration, float delay);

    std::shared_ptr<QZTuftinPopUpViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZTuftinPopUpViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<QZLabel>& popupText() const { return popupText_; }
    const std::shared_ptr<platform::ImageView>& picture() const { return picture_; }

    struct Private;
    QZTuftinBadPopUpView(const Private&, const platform::Rect& frame);

private:
    void build(const std::string& msg);

    bool tablet_;
    std::weak_ptr<QZTuftinPopUpViewDelegate> delegate_;
    std::shared_ptr<platform::ImageView> picture_;
    std::shared_ptr<QZLabel> popupText_;
};
