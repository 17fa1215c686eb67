#pragma once

// QZPuzzleUnlockPopup: the YES / NO question over a whole screen asking to unlock the picture in
// progress. A tap beside the popup picture or NO declines (result 0), YES accepts (result 1).
// Each popup reports exactly one result to its delegate, always after onUnlockPuzzlePopupClose,
// and keeps itself alive through its own calls. The delegate (the screen showing it, adopting
// QZPuzzleUnlockPopupDelegate) is not retained. Main thread only.

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
} // namespace platform
class QZLabel;
class QZPuzzleUnlockPopupDelegate;
class QZViewController;

class QZPuzzleUnlockPopup : public platform::View {
public:
    static constexpr unsigned kResultDeclined = 0;
    static constexpr unsigned kResultUnlocked = 1;
    static constexpr unsigned kResultUnlockedAll = 2;
    static constexpr const char* kQuestion = "Unlock this puzzle?";

    static std::shared_ptr<QZPuzzleUnlockPopup> initWithDelegate(const std::shared_ptr<QZViewController>& delegate,
                                                                 const std::string& analyticsId);
    std::string className() const override { return "QZPuzzleUnlockPopup"; }

    // Builds the decline button, the popup picture, YES, NO and the question over the frame.
    void loadViewWithFrame(const platform::Rect& frame);
    // The question shown; the base asks "Unlock this puzzle?" as it stands.
    virtual std::string createText();
    virtual void onNoPress();
    virtual void onYesPress();

    std::shared_ptr<QZViewController> delegateController() const { return delegate_.lock(); }
    const std::string& analyticsId() const { return analyticsId_; }
    const std::shared_ptr<platform::Button>& declineButton() const { return declineButton_; }
    const std::shared_ptr<platform::ImageView>& pictureView() const { return pictureView_; }
    const std::shared_ptr<platform::Button>& yesButton() const { return yesButton_; }
    const std::shared_ptr<platform::Button>& noButton() const { return noButton_; }
    const std::shared_ptr<QZLabel>& questionLabel() const { return questionLabel_; }

protected:
    // The popup has closed or reported: later answers are dropped.
    bool isFinished() const { return closed_ || reported_; }
    // Sends the close, then the result (once; later reports are dropped).
    void reportClosed();
    void reportResult(unsigned result);
    std::shared_ptr<QZPuzzleUnlockPopupDelegate> popupDelegate() const;
    template <class T> static std::shared_ptr<T> makePopup(const std::shared_ptr<QZViewController>& delegate,
                                                           const std::string& analyticsId) {
        auto popup = std::make_shared<T>();
        popup->delegate_ = delegate;
        popup->analyticsId_ = analyticsId;
        return popup;
    }

private:
    std::weak_ptr<QZViewController> delegate_;
    std::string analyticsId_;
    bool closed_ = false;
    bool reported_ = false;
    std::shared_ptr<platform::Button> declineButton_;
    std::shared_ptr<platform::ImageView> pictureView_;
    std::shared_ptr<platform::Button> yesButton_;
    std::shared_ptr<platform::Button> noButton_;
    std::shared_ptr<QZLabel> questionLabel_;
};
