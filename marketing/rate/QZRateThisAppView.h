#pragma once

// QZRateThisAppView: the square rate dialog (300 points, 600 on tablets). It asks for stars; five
// lead to the store screen ("RATE" finishes YES), one to four to the comment screen ("SEND" hands
// the text to the delegate). "OK" stores the stars under "qzrta_stars". Every step is logged as
// "Rate2RatingScr", "Rate2StoreScr" or "Rate2CommentScr". Each screen is built on first use;
// exactly one is visible. With the keyboard up the panel rises (half the keyboard's height, two
// thirds plus 5 on a phone in landscape) and a touch on it closes the keyboard.
//
// The delegate is not retained. The panel observes the keyboard from the first comment screen on
// until it is freed. Main thread only.

#include "marketing/gridui/QZAGWindowView.h"
#include "marketing/rate/QZRateThisAppStarsView.h"

#include "platform/ui/text/TextView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
} // namespace platform

class QZRateThisAppCommentTextField;
class QZRateThisAppViewControllerDelegate;

class QZRateThisAppView : public platform::View,
                          public QZAGWindowViewSubview,
                          public QZRateThisAppStarsViewDelegate,
                          public platform::TextViewDelegate {
public:
    static constexpr double kPhoneSide = 300;
    static constexpr double kTabletSide = 600;
    static constexpr double kKeyboardAnimationDuration = 0.25;

    ~QZRateThisAppView() override;
    // Builds the panel and shows the stars screen.
    static std::shared_ptr<QZRateThisAppView> create();

    void setDelegate(std::weak_ptr<QZRateThisAppViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void showRateAppView();
    void showRateAppInStoreView();
    void showRateComment();

    void starsSelectionChanged(int index) override;
    // "OK", "RATE", "SEND" and the close button.
    void userRatedApp();
    void userRatedAppWithStars(int stars);
    void userRateAppInStore();
    void userSendComment();
    void userClickedCloseButton();
    void closeView(bool rated);

    void textViewDidChange(platform::TextView& view) override;
    void keyboardWillShow(double height);
    void keyboardWillHide();
    void parentFrameChanged() override;
    void parentFrameTouchBegan() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    static bool isiPhoneLandscape();

    int lastStarRating() const { return lastStarRating_; }
    int keyboardHeight() const { return keyboardHeight_; }
    const std::shared_ptr<platform::Button>& btnClose() const { return btnClose_; }
    const std::shared_ptr<platform::View>& viewRateApp() const { return viewRateApp_; }
    const std::shared_ptr<platform::Button>& viewRateAppButton() const { return viewRateAppButton_; }
    const std::shared_ptr<QZRateThisAppStarsView>& starsView() const { return starsView_; }
    const std::shared_ptr<platform::View>& viewRateAppInStore() const { return viewRateAppInStore_; }
    const std::shared_ptr<platform::View>& viewRateComment() const { return viewRateComment_; }
    const std::shared_ptr<QZRateThisAppCommentTextField>& viewRateCommentText() const { return viewRateCommentText_; }
    const std::shared_ptr<platform::Button>& viewRateCommentButton() const { return viewRateCommentButton_; }

    std::string className() const override { return "QZRateThisAppView"; }

private:
    void setup();
    std::shared_ptr<platform::View> newScreen();
    std::shared_ptr<platform::Button> buttonWithText(const std::string& text, const std::string& imageName);
    static std::shared_ptr<platform::Image> universalImageNamed(const std::string& name);
    void rateEvent(const std::string& name, const platform::Dictionary& args);
    void showOnly(const std::shared_ptr<platform::View>& screen);
    void animateToParentFrame();

    std::weak_ptr<QZRateThisAppViewControllerDelegate> delegate_;
    std::shared_ptr<platform::ImageView> backView_;
    std::shared_ptr<platform::Button> btnClose_;
    std::shared_ptr<platform::View> viewRateApp_;
    std::shared_ptr<platform::Button> viewRateAppButton_;
    std::shared_ptr<QZRateThisAppStarsView> starsView_;
    std::shared_ptr<platform::View> viewRateAppInStore_;
    std::shared_ptr<platform::View> viewRateComment_;
    std::shared_ptr<QZRateThisAppCommentTextField> viewRateCommentText_;
    std::shared_ptr<platform::Button> viewRateCommentButton_;
    int lastStarRating_ = 0;
    int keyboardHeight_ = 0;
    std::vector<std::uint64_t> keyboardObservers_;
};
