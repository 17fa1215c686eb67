#pragma once

// QZSharingEditMessageView: the share screen's editor of one message (the Facebook post of a link
// screen): the destination's logo, a caption, the text box and the OK button ("Post to
// Facebook"). OK copies the text into the flow through the edit state (action 2); close fires
// action 3. The view lifts itself above the on-screen keyboard while it is up; OK or close pressed
// then disables the three buttons and waits for the keyboard's 0.4 s slide away before acting, and
// the next appearance enables them again. Touching outside the text boxes hides the keyboard.
// Keyboard notifications are observed only while the view is on screen. Main thread only.

#include "sharing/views/QZSharingCommonView.h"

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Image;
class ImageView;
class TextView;
} // namespace platform
class QZSharingFlow;
class QZSharingLabel;

class QZSharingEditMessageView : public QZSharingCommonView {
public:
    // The keyboard's own slide of the view, in and out.
    static constexpr double kKeyboardAnimationDuration = 0.4;

    static std::shared_ptr<QZSharingEditMessageView> create() { return std::make_shared<QZSharingEditMessageView>(); }
    ~QZSharingEditMessageView() override;
    std::string className() const override { return "QZSharingEditMessageView"; }

    void loadViewWithFrame(const platform::Rect& frame) override;
    // Logo, caption, the flow's message and the OK text for the flow.
    void updateView(const Flow& flow) override;
    void updateIcon(const std::shared_ptr<platform::Image>& image);
    // "FB", "YT", "RR"; another id raises NSInvalidArgumentException "Unknown icon ID: %@".
    virtual std::string findIconForFlowId(const std::string& id) const;
    // A link flow "FB" only; others raise NSInvalidArgumentException.
    virtual std::string findMessageLabelStringForFlow(const QZSharingFlow& flow) const;
    virtual std::string findOkStringForFlow(const QZSharingFlow& flow) const;
    void updateMessage(const std::string& text);
    void fillFlowWithData(const Flow& flow) override;
    virtual void hideKeyboard();

    // The keyboard.
    void moveViewForKeyboard(double height, double duration);
    void restoreViewPositionForKeyboardIn(double duration);
    virtual void moveViewForKeyboardBy(double height);
    virtual void restoreViewPositionForKeyboard();
    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);

    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

    void onOkPress();
    void performOkPress();
    void onClosePress() override;
    void performCancelPress();

    const std::shared_ptr<platform::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<QZSharingLabel>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<platform::ImageView>& messageBackgroundView() const { return messageBackgroundView_; }
    const std::shared_ptr<platform::TextView>& messageView() const { return messageView_; }
    const std::shared_ptr<platform::Button>& okButton() const { return okButton_; }
    const std::shared_ptr<platform::Button>& backgroundButton() const { return backgroundButton_; }
    const platform::Rect& originalMessageLabelFrame() const { return originalMessageLabelFrame_; }
    const platform::Rect& originalMessageViewFrame() const { return originalMessageViewFrame_; }
    const platform::Rect& movedMessageLabelFrame() const { return movedMessageLabelFrame_; }
    const platform::Rect& movedMessageViewFrame() const { return movedMessageViewFrame_; }
    bool viewMovedByKeyboard() const { return viewMovedByKeyboard_; }
    // Whether an OK or close waits for the keyboard to go.
    bool hasActionAfterKeyboardHide() const { return static_cast<bool>(afterKeyboardHide_); }

protected:
    void setMovedMessageLabelFrame(const platform::Rect& frame) { movedMessageLabelFrame_ = frame; }
    void setOriginalMessageLabelFrame(const platform::Rect& frame) { originalMessageLabelFrame_ = frame; }
    void setOriginalMessageViewFrame(const platform::Rect& frame) { originalMessageViewFrame_ = frame; }
    void setMovedMessageViewFrame(const platform::Rect& frame) { movedMessageViewFrame_ = frame; }
    // Font size 20 / 16 of the captions and boxes.
    static double textSize();
    // Title and message captions: bold, left aligned.
    static std::shared_ptr<QZSharingLabel> makeCaption(const platform::Rect& frame, const std::string& text);
    void setButtonsEnabled(bool enabled);

private:
    void runAfterKeyboardHides(std::function<void()> action);
    void stopObservingKeyboard();

    std::shared_ptr<platform::ImageView> iconImageView_;
    std::shared_ptr<QZSharingLabel> messageLabel_;
    std::shared_ptr<platform::ImageView> messageBackgroundView_;
    std::shared_ptr<platform::TextView> messageView_;
    std::shared_ptr<platform::Button> okButton_;
    platform::Rect originalMessageLabelFrame_;
    platform::Rect originalMessageViewFrame_;
    platform::Rect movedMessageLabelFrame_;
    platform::Rect movedMessageViewFrame_;
    std::shared_ptr<platform::Button> backgroundButton_;
    bool viewMovedByKeyboard_ = false;
    std::function<void()> afterKeyboardHide_;
    std::vector<platform::NotificationCenter::Token> keyboardObservers_;
};
