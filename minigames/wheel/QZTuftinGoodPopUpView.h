#pragma once

// QZTuftinGoodPopUpView: the winning popup of the wheel of fortune ("You won", the digit of the
// prize when it is 1 to 8, a plus sign and the toothpaste icon). It plays the winning sound,
// rises from 500 (tablet 800) points below its place and settles with a five-leg bounce; then it
// tells its delegate animationPopupFinished once, only while the delegate is set.
//
// Main thread only; the delegate is not retained.

#include "minigames/wheel/QZTuftinBadPopUpView.h"

#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZTuftinGoodPopUpView final : public platform::View {
public:
    static std::shared_ptr<QZTuftinGoodPopUpView> initWithFrame(const platform::Rect& frame, const std::string& msg,
                                                                bool showToothpaste, int number,
                                                                std::weak_ptr<QZTuftinPopUpViewDelegate> delegate);
    std::string className() const override { return "QZTuftinGoodPopUpView"; }

    // The subview tagged `value` (the last one if several), or null.
    std::shared_ptr<platform::View> getNumberByValue(int value) const;
    // The bounce's first leg; it chains the others.
    void moveGoodViewWithDuration(float duration, float delay);

    std::shared_ptr<QZTuftinPopUpViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZTuftinPopUpViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<QZLabel>& popupText() const { return popupText_; }
    const std::shared_ptr<platform::ImageView>& picture() const { return picture_; }
    const std::shared_ptr<platform::ImageView>& plusView() const { return plus_; }
    const std::shared_ptr<platform::ImageView>& toothpasteView() const { return toothpaste_; }

    struct Private;
    QZTuftinGoodPopUpView(const Private&, const platform::Rect& frame);

private:
    void build(const std::string& msg, bool showToothpaste, int number);
    void runLeg(std::size_t leg);

    bool tablet_;
    std::weak_ptr<QZTuftinPopUpViewDelegate> delegate_;
    std::shared_ptr<platform::ImageView> picture_;
    std::shared_ptr<platform::ImageView> plus_;
    std::shared_ptr<platform::ImageView> toothpaste_;
    std::shared_ptr<QZLabel> popupText_;
};
