#pragma once

// QZChildModeInstructionsControl: the grown-up gate of child mode. A dimmed overlay with a panel
// picture, a corner picture, a text ending in "Switch this to ON:" and a switch. Turning the
// switch runs the confirm block; touching anywhere else (the panel and the text included) runs
// the cancel block. Either runs once: then both blocks are gone and later touches do nothing.
// The owner removes the overlay (usually from its block). Main thread only.
//
//   auto gate = QZChildModeInstructionsControl::initWithUniversalSettings();
//   gate->setOnConfirmBlock([weak] { ... go ahead, remove the gate ... });
//   gate->setOnCancelBlock([weak] { ... remove the gate ... });

#include "platform/graphics/Geometry.h"
#include "platform/ui/views/Control.h"

#include <functional>
#include <memory>
#include <string>

class QZLabel;

namespace platform {
class Button;
class Image;
class ImageView;
class Switch;
} // namespace platform

class QZChildModeInstructionsControl : public platform::Control {
public:
    QZChildModeInstructionsControl() = default;

    // The universal gate: the "Parlane" corner picture and "Want to proceed?" over
    // "Switch this to ON:".
    static std::shared_ptr<QZChildModeInstructionsControl> initWithUniversalSettings();
    // Laid out over the whole screen.
    static std::shared_ptr<QZChildModeInstructionsControl>
    initWithCornerImage(std::shared_ptr<platform::Image> image, std::string text);
    // Laid out in the frame.
    static std::shared_ptr<QZChildModeInstructionsControl>
    initWithCornerImage(std::shared_ptr<platform::Image> image, std::string text,
                        const platform::Rect& frame);

    std::string className() const override { return "QZChildModeInstructionsControl"; }

    // Runs the confirm (true) or cancel (false) block when set, then forgets both.
    void close(bool confirmed);
    void onConfirm() { close(true); }
    void onCancel() { close(false); }
    // Lays the overlay out in the frame (every frame truncated to whole points); the parts are
    // made on the first call and only moved later.
    void positionInFrame(const platform::Rect& frame);

    const std::shared_ptr<platform::ImageView>& bgImageView() const { return bgImageView_; }
    void setBgImageView(std::shared_ptr<platform::ImageView> view) { bgImageView_ = std::move(view); }
    const std::shared_ptr<platform::ImageView>& cornerImageView() const { return cornerImageView_; }
    void setCornerImageView(std::shared_ptr<platform::ImageView> view) { cornerImageView_ = std::move(view); }
    const std::shared_ptr<QZLabel>& instrLabel() const { return instrLabel_; }
    void setInstrLabel(std::shared_ptr<QZLabel> label) { instrLabel_ = std::move(label); }
    const std::shared_ptr<platform::Button>& bgButton() const { return bgButton_; }
    void setBgButton(std::shared_ptr<platform::Button> button) { bgButton_ = std::move(button); }
    const std::shared_ptr<platform::Switch>& childFriendlyModeSwitch() const {
        return childFriendlyModeSwitch_;
    }
    void setChildFriendlyModeSwitch(std::shared_ptr<platform::Switch> control) {
        childFriendlyModeSwitch_ = std::move(control);
    }
    const std::shared_ptr<platform::Image>& cornerImage() const { return cornerImage_; }
    void setCornerImage(std::shared_ptr<platform::Image> image) { cornerImage_ = std::move(image); }
    const std::string& switchText() const { return switchText_; }
    void setSwitchText(std::string text) { switchText_ = std::move(text); }
    const std::function<void()>& onConfirmBlock() const { return onConfirmBlock_; }
    void setOnConfirmBlock(std::function<void()> block) { onConfirmBlock_ = std::move(block); }
    const std::function<void()>& onCancelBlock() const { return onCancelBlock_; }
    void setOnCancelBlock(std::function<void()> block) { onCancelBlock_ = std::move(block); }

private:
    void makeParts();

    std::shared_ptr<platform::ImageView> bgImageView_;
    std::shared_ptr<platform::ImageView> cornerImageView_;
    std::shared_ptr<QZLabel> instrLabel_;
    std::shared_ptr<platform::Button> bgButton_;
    std::shared_ptr<platform::Switch> childFriendlyModeSwitch_;
    std::shared_ptr<platform::Image> cornerImage_;
    std::string switchText_;
    std::function<void()> onConfirmBlock_;
    std::function<void()> onCancelBlock_;
};
