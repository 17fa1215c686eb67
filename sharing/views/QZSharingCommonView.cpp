/*
 * Builds the setting that the designed share views stand in: a panel picture at the back and a
 * close button pinned to the panel's corner, whose press goes out as an action. Derived views call
 * loadViewWithFrame first and then place their own parts relative to the panel's frame, so the
 * panel has to exist before they lay anything out. The static helpers choose sizes and picture
 * names from the device, and two more switch the idle timer of the whole application.
 */
#include "sharing/views/QZSharingCommonView.h"

#include "sharing/core/QZUiStateManager.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

constexpr unsigned kActionClose = 3;

} // namespace

bool QZSharingCommonView::isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// An exact match: a phone of another height, taller ones included, takes the phone480 values of
// byDevice.
bool QZSharingCommonView::isTallPhone() {
    return !isTablet() && platform::Screen::mainScreen().bounds().size.height == 568;
}

std::string QZSharingCommonView::pictureName(const std::string& stem) {
    return stem + (isTablet() ? "_ipad.png" : ".png");
}

std::shared_ptr<platform::Image> QZSharingCommonView::picture(const std::string& name) { return imageNamed(name); }

std::shared_ptr<platform::Image> QZSharingCommonView::closePicture() {
    return picture(isTablet() ? "ButtonCloseIpad.png" : "QZResources.bundle/images/close.png");
}

std::string QZSharingCommonView::localized(const std::string& english) {
    return platform::Bundle::main().localizedString(english);
}

void QZSharingCommonView::loadViewWithFrame(const platform::Rect& frame) {
    QZSharingView::loadViewWithFrame(frame);

    const char* panel = isTablet()      ? "share_content_background_ipad.png"
                        : isTallPhone() ? "share_content_background_568h.png"
                                        : "share_content_background.png";
    // A second load replaces the panel and the close button instead of stacking new ones over the
    // old.
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = platform::ImageView::createWithImage(picture(panel));
    const auto size = backgroundView_->frame().size;
    // Centred on whole points, so the panel's edges stay sharp.
    backgroundView_->setFrame(platform::Rect::make(std::floor((frame.size.width - size.width) / 2),
                                                   std::floor((frame.size.height - size.height) / 2), size.width,
                                                   size.height));
    // Index 0 puts the panel behind the subviews that are already there.
    insertSubview(backgroundView_, 0);

    if (auto old = closeButton())
        old->removeFromSuperview();
    auto close = platform::Button::create(platform::ButtonType::custom);
    auto image = closePicture();
    close->setImage(image, platform::ControlState::normal);
    close->setImage(image, platform::ControlState::disabled);
    // Without a picture the button still gets an area to touch, 80 or 40 points square.
    const auto closeSize = image ? image->size() : platform::Size{byIdiom(80, 40), byIdiom(80, 40)};
    const auto panelFrame = backgroundView_->frame();
    // The right edges coincide: with a panel ending at x 310 and a picture 40 points wide, the
    // button starts at 270.
    close->setFrame(platform::Rect::make(panelFrame.maxX() - closeSize.width,
                                         panelFrame.minY() + closeButtonTopOffset(), closeSize.width,
                                         closeSize.height));
    close->setExclusiveTouch(true);
    // The view owns the button and the button owns this action, so a strong pointer here would
    // keep both alive for good. shared_from_this needs a view already held by a shared_ptr, which
    // rules out loading from a constructor.
    std::weak_ptr<QZSharingCommonView> weak = std::static_pointer_cast<QZSharingCommonView>(shared_from_this());
    close->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->onClosePress();
    });
    addSubview(close);
    setCloseButton(close);
}

void QZSharingCommonView::onClosePress() { fireAction(kActionClose); }

void QZSharingCommonView::releaseIdleTimer() {
    auto& application = platform::Application::shared();
    application.setIdleTimerDisabled(true);
    application.setIdleTimerDisabled(false);
}

void QZSharingCommonView::holdIdleTimer() { platform::Application::shared().setIdleTimerDisabled(true); }

// Before the panel is loaded the view's own frame stands in for it. On a 568 phone with the
// panel's top at 20, the centre lies at 150, and a picture 41 points high gets its top at
// floor(129.5) = 129. A null image gives the icon view a zero size.
void QZSharingCommonView::placeIcon(platform::ImageView& iconView, const std::shared_ptr<platform::Image>& image) const {
    iconView.setImage(image);
    const auto size = image ? image->size() : platform::Size{};
    const auto panel = backgroundView_ ? backgroundView_->frame() : frame();
    const double centreY = panel.minY() + byDevice(130, 130, 86);
    iconView.setFrame(platform::Rect::make(std::floor(panel.midX() - size.width / 2),
                                           std::floor(centreY - size.height / 2), size.width, size.height));
}
