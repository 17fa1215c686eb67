/*
 * Builds the age question in code and handles its answer. create makes the gate, viewSetUp lays
 * out the panel, and the wheel calls back into didSelectRow, which keeps the age in selectedAge_
 * and turns OK on. okPressed stores that age and either hands over to the delegate or rebuilds the
 * same panel as the offer to save to Photos. The gate does not remove itself from the screen; its
 * buttons only pass it to the delegate.
 */
#include "sharing/views/QZAgeScreeningView.h"

#include "sharing/views/QZSharingButtonFactory.h"
#include "sharing/views/QZSharingCommonView.h"

#include "shell/widgets/QZLabel.h"

#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

// About 0.47, so the screen behind the panel stays visible but darkened.
constexpr double kDimmingAlpha = 120.0 / 255.0;
// How far above the place of OK the Photos button is centred, in points.
constexpr double kChildOfferLift = 40;

using Share = QZSharingCommonView;

} // namespace

std::shared_ptr<QZAgeScreeningView> QZAgeScreeningView::create(const platform::Rect& frame,
                                                              std::shared_ptr<platform::Image> picture,
                                                              std::weak_ptr<platform::Button> selectedButton) {
    auto gate = std::make_shared<QZAgeScreeningView>();
    gate->setFrame(frame);
    gate->selectedButton_ = std::move(selectedButton);
    // This must follow make_shared, since viewSetUp calls self(), which needs a shared owner; it
    // also creates the picker_ used on the next line.
    gate->viewSetUp(picture);
    // The empty row: no age is chosen yet.
    gate->picker_->selectRow(kFirstRow, 0, false);
    return gate;
}

std::shared_ptr<QZAgeScreeningView> QZAgeScreeningView::self() {
    return std::static_pointer_cast<QZAgeScreeningView>(shared_from_this());
}

// Lays out the gate over the main screen's bounds, replacing the frame set before, and centres the
// panel at its picture's own size. The title, wheel and buttons are subviews of the panel, so
// their frames are in its coordinates.
void QZAgeScreeningView::viewSetUp(const std::shared_ptr<platform::Image>& picture) {
    const auto screen = platform::Screen::mainScreen().bounds().size;
    setFrame(platform::Rect::make(0, 0, screen.width, screen.height));
    setBackgroundColor(platform::Color::black().withAlpha(kDimmingAlpha));

    auto panel = picture ? picture
                         : Share::picture(Share::isTablet() ? "share_content_background_ipad.png"
                                                          : "share_content_background.png");
    background_ = platform::ImageView::createWithImage(panel);
    const auto size = background_->frame().size;
    background_->setFrame(platform::Rect::make(std::floor((screen.width - size.width) / 2),
                                               std::floor((screen.height - size.height) / 2), size.width,
                                               size.height));
    // The buttons and the wheel lie inside this image view, so it has to accept touches for them
    // to get any.
    background_->setUserInteractionEnabled(true);
    // The layout works in thirds of the panel's height: at h = 300, p is 100, the title is 55 high
    // and OK is centred at y = 240.
    const double w = size.width, h = size.height, p = h / 3;
    // The gate owns the buttons and they own their actions, so a strong reference in an action
    // would form a cycle and the gate would never be freed.
    std::weak_ptr<QZAgeScreeningView> weak = self();

    closeButton_ = platform::Button::create(platform::ButtonType::custom);
    auto closeImage = Share::closePicture();
    closeButton_->setImage(closeImage, platform::ControlState::normal);
    const auto closeSize = closeImage ? closeImage->size() : platform::Size{Share::byIdiom(80, 40), Share::byIdiom(80, 40)};
    const double closeTop = Share::closeButtonTopOffset();
    closeButton_->setFrame(platform::Rect::make(w - closeSize.width, closeTop, closeSize.width, closeSize.height));
    closeButton_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto gate = weak.lock())
            gate->closePressed();
    });

    // The title starts below the close button and leaves that button's width free on both sides,
    // which keeps it centred on the panel.
    titleLabel_ = QZLabel::create(platform::Rect::make(closeSize.width, closeTop + closeSize.height,
                                                       w - 2 * closeSize.width, 0.55 * p));
    titleLabel_->setFont(platform::Font::boldSystemFont(Share::byIdiom(50, 25)));
    titleLabel_->setText(Share::localized("HOW OLD ARE YOU?"));
    titleLabel_->setBackgroundColor(platform::Color::clear());
    titleLabel_->setTextColor(platform::Color::white());
    titleLabel_->setShadowColor(platform::Color::black());
    titleLabel_->setShadowOffset({1, 1});
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(platform::LineBreakMode::wordWrap);
    titleLabel_->setTextAlignment(platform::TextAlignment::center);
    // Fitting comes last because it depends on the frame, font, text and line settings made above.
    titleLabel_->adjustFontSizeToFit();

    const double inset = std::floor(w / 3);
    picker_ = platform::Picker::create(
        platform::Rect::make(inset, p + closeTop - Share::byIdiom(0, 30), w - 2 * inset, p));
    picker_->setShowsSelectionIndicator(true);
    // Both roles are given as weak references, as the gate owns the picker; the reload comes after
    // them so that the rows can be asked for.
    picker_->setDataSource(std::weak_ptr<platform::PickerDataSource>(self()));
    picker_->setDelegate(std::weak_ptr<platform::PickerDelegate>(self()));
    picker_->reloadAllComponents();

    button_ = QZSharingButtonFactory::buttonWithTextAndIconName(Share::localized("OK"), std::nullopt);
    button_->setCenter({w / 2, h - 0.6 * p});
    button_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto gate = weak.lock())
            gate->okPressed();
    });
    // OK stays off until didSelectRow reports a row with an age.
    button_->setEnabled(false);

    addSubview(background_);
    background_->addSubview(titleLabel_);
    background_->addSubview(closeButton_);
    background_->addSubview(picker_);
    background_->addSubview(button_);
}

int QZAgeScreeningView::numberOfComponentsInPicker(platform::Picker&) { return 1; }

int QZAgeScreeningView::numberOfRowsInComponent(platform::Picker&, int) { return kRows; }

// Every hundredth row is blank and the rows between count 1 to 99: row 200 gives an empty title,
// row 213 gives "13" and row 9999 gives "99".
std::optional<std::string> QZAgeScreeningView::titleForRow(platform::Picker&, int row, int) {
    const int age = row % 100;
    if (age == 0)
        return std::string();
    return std::to_string(age);
}

void QZAgeScreeningView::didSelectRow(platform::Picker&, int row, int) {
    const int age = row % 100;
    // A blank row only turns OK off: selectedAge_ is not changed and the wheel is not moved.
    if (age == 0) {
        button_->setEnabled(false);
        return;
    }
    button_->setEnabled(true);
    selectedAge_ = age;
    pickerViewLoaded();
}

// Keeps the remainder and swaps the hundreds: row 237 becomes 37 + 5000 = 5037, which still shows
// 37. This works only while kMiddleRow is a multiple of 100. The jump is not animated, and picker_
// is null once the Photos offer has replaced the wheel.
void QZAgeScreeningView::pickerViewLoaded() {
    if (picker_)
        picker_->selectRow(picker_->selectedRowInComponent(0) % 100 + kMiddleRow, 0, false);
}

// Stores the age before branching, so an age under the limit is remembered too. At 13 the delegate
// takes over; at 12 the wheel goes away and the panel is reused for the Photos offer.
void QZAgeScreeningView::okPressed() {
    const int age = selectedAge_.load();
    if (age <= 0)
        return;
    platform::UserDefaults::standard().setInteger(kUserSelectedAgeKey, age);
    // Holds the gate while the delegate runs, since the delegate may take it off the screen and
    // release it.
    auto keep = self();
    if (age >= kAdultAge) {
        if (auto d = delegate())
            d->okButtonPressed(keep);
        return;
    }
    // Under 13: only the photo library is offered.
    const auto panel = background_->frame().size;
    if (picker_) {
        picker_->removeFromSuperview();
        picker_.reset();
    }
    auto title = titleLabel_->frame();
    // The title moves into the space the wheel left: on a panel 300 high it runs from y = 37.5 to
    // 187.5, and the longer text is fitted to that frame afterwards.
    titleLabel_->setFrame(platform::Rect::make(title.origin.x, panel.height / 8, title.size.width, panel.height / 2));
    titleLabel_->setText(Share::localized("Sharing is not available but you can save your video to:"));
    titleLabel_->adjustFontSizeToFit();

    // The centre is read before button_ is replaced, because the new button is placed relative to
    // it: OK at y = 240 puts Photos at y = 200.
    const auto okCentre = button_->center();
    button_->removeFromSuperview();
    button_ = QZSharingButtonFactory::buttonWithTextAndIconName(Share::localized("Photos"),
                                                                Share::pictureName("share_button_photos_icon"));
    button_->setCenter({okCentre.x, okCentre.y - kChildOfferLift});
    std::weak_ptr<QZAgeScreeningView> weak = keep;
    button_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto gate = weak.lock())
            gate->photosButtonPressed();
    });
    background_->addSubview(button_);
}

void QZAgeScreeningView::photosButtonPressed() {
    auto keep = self();
    if (auto d = delegate())
        d->shareToPhotos(keep);
}

// Closing stores no age; taking the gate away is left to the delegate.
void QZAgeScreeningView::closePressed() {
    auto keep = self();
    if (auto d = delegate())
        d->removeAgeScreenView(keep);
}
