#pragma once

// QZAgeScreeningView: the question "HOW OLD ARE YOU?" over the whole screen: a panel with a
// wheel of ages 1-99 (endless: 10,000 rows showing row mod 100, re-centred after each choice), OK
// and a close button. OK stores the age under "user_selected_age"; from 13 on the delegate
// continues the share that opened the gate, under 13 the panel offers only the photo library.
//
// The delegate (not retained) hears okButtonPressed, shareToPhotos and removeAgeScreenView; each
// is optional and is sent only where the delegate implements it. Main thread only.

#include "platform/ui/views/Picker.h"
#include "platform/ui/View.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class Image;
class ImageView;
} // namespace platform
class QZAgeScreeningView;
class QZLabel;

class QZAgeScreeningViewDelegate {
public:
    virtual ~QZAgeScreeningViewDelegate() = default;
    // Each answers false where the delegate does not implement it.
    virtual bool okButtonPressed(const std::shared_ptr<QZAgeScreeningView>& gate) {
        (void)gate;
        return false;
    }
    virtual bool shareToPhotos(const std::shared_ptr<QZAgeScreeningView>& gate) {
        (void)gate;
        return false;
    }
    virtual bool removeAgeScreenView(const std::shared_ptr<QZAgeScreeningView>& gate) {
        (void)gate;
        return false;
    }
};

class QZAgeScreeningView : public platform::View,
                           public platform::PickerDataSource,
                           public platform::PickerDelegate {
public:
    static constexpr const char* kUserSelectedAgeKey = "user_selected_age";
    static constexpr int kRows = 10000;
    static constexpr int kFirstRow = 200;
    static constexpr int kMiddleRow = 5000;
    static constexpr int kAdultAge = 13;

    // The panel is the picture given, else the default panel of the device. `selectedButton` is
    // the destination button whose press opened the gate (not retained).
    static std::shared_ptr<QZAgeScreeningView> create(const platform::Rect& frame,
                                                      std::shared_ptr<platform::Image> picture,
                                                      std::weak_ptr<platform::Button> selectedButton);
    std::string className() const override { return "QZAgeScreeningView"; }

    std::shared_ptr<platform::Button> selectedButton() const { return selectedButton_.lock(); }
    void setSelectedButton(std::weak_ptr<platform::Button> button) { selectedButton_ = std::move(button); }
    std::shared_ptr<QZAgeScreeningViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZAgeScreeningViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // 0 while nothing is chosen.
    int selectedAge() const { return selectedAge_.load(); }
    void setSelectedAge(int age) { selectedAge_.store(age); }

    const std::shared_ptr<platform::ImageView>& background() const { return background_; }
    const std::shared_ptr<QZLabel>& titleLabel() const { return titleLabel_; }
    // Null once the child offer replaced it.
    const std::shared_ptr<platform::Picker>& picker() const { return picker_; }
    // OK, or the Photos button of the child offer.
    const std::shared_ptr<platform::Button>& button() const { return button_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

    void viewSetUp(const std::shared_ptr<platform::Image>& picture);
    // Selects the same age in the middle of the wheel, so that it never reaches an end.
    void pickerViewLoaded();
    void okPressed();
    void photosButtonPressed();
    void closePressed();

    int numberOfComponentsInPicker(platform::Picker& picker) override;
    int numberOfRowsInComponent(platform::Picker& picker, int component) override;
    // "%d" of row mod 100; none for 0.
    std::optional<std::string> titleForRow(platform::Picker& picker, int row, int component) override;
    void didSelectRow(platform::Picker& picker, int row, int component) override;

private:
    std::shared_ptr<QZAgeScreeningView> self();

    std::weak_ptr<platform::Button> selectedButton_;
    std::weak_ptr<QZAgeScreeningViewDelegate> delegate_;
    std::atomic<int> selectedAge_{0};
    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<QZLabel> titleLabel_;
    std::shared_ptr<platform::Picker> picker_;
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<platform::Button> closeButton_;
};
