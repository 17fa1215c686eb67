/*
 * Shows an update notice that opens a link when touched and otherwise goes away after a delay. The
 * factory sets frame and link, builds the parts and schedules the close on the main run loop. A
 * touch and the timed close both cancel that scheduled request and take the banner off its
 * superview. The scheduled block holds the banner strongly, while the button holds it weakly.
 */
#include "shell/overlays/QZUpdateBanner.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/detail/AlertSupport.h"
#include "shell/detail/ScreenImages.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <algorithm>

using shell::detail::byFamily;
using shell::detail::familyImage;
using shell::detail::sizeOf;

namespace {

// Names the delayed close on the run loop. Scheduling and both cancel calls must use the same key
// and the same banner, or the cancel would miss the request.
constexpr const char* kCloseKey = "close";

// The icon with its corners rounded off.
std::shared_ptr<platform::Image> roundedIcon(const std::shared_ptr<platform::Image>& icon, double radius) {
    if (!icon)
        return nullptr;
    // The context takes the icon's scale as well as its size, so the rounded picture keeps the
    // icon's pixel density.
    platform::Context context(icon->size(), icon->scale());
    context.beginPath();
    context.addRoundedRect({0, 0, icon->size().width, icon->size().height}, radius);
    // The clip must come before the drawing, since it limits only what is drawn after it.
    context.clip();
    context.drawImage(*icon, platform::Point{0, 0});
    return context.makeImage();
}

// The text passed in is looked up as a localization key, so callers give the English wording.
std::shared_ptr<platform::Label> makeLabel(const std::string& text, double fontSize) {
    auto label = platform::Label::create();
    label->setText(shell::detail::localized(text));
    label->setFont(platform::Font::boldSystemFont(fontSize));
    label->setTextColor(platform::Color::white());
    label->setShadowColor(platform::Color::black());
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(platform::Color::clear());
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

} // namespace

std::shared_ptr<QZUpdateBanner> QZUpdateBanner::create(const platform::Rect& frame,
                                                       std::optional<std::string> link) {
    auto banner = std::make_shared<QZUpdateBanner>();
    // The frame must be set before build, which lays out every part from the bounds. The parts are
    // placed once, with no later layout here.
    banner->setFrame(frame);
    banner->link_ = std::move(link);
    banner->build();
    // The delayed close keeps the banner alive until it has run, as the platform's does.
    platform::RunLoop::main().performAfterDelay(
        banner, kCloseDelay, [banner] { banner->close(); }, kCloseKey);
    return banner;
}

void QZUpdateBanner::build() {
    const auto bounds = this->bounds();
    auto background =
        platform::ImageView::createWithImage(familyImage("updatebanner_bg_ipad.png", "updatebanner_bg.png"));
    background->setFrame(bounds);
    addSubview(background);

    const double margin = byFamily(10.0, 5.0);
    auto iconImage =
        shell::detail::isTablet() ? imageNamed("Icon-Small-50@2x.png") : imageNamed("Icon-Small-50.png");
    auto icon = platform::ImageView::createWithImage(roundedIcon(iconImage, byFamily(22.0, 11.0)));
    const auto iconSize = sizeOf(icon->image());
    icon->setFrame({margin, (bounds.size.height - iconSize.height) / 2, iconSize.width, iconSize.height});
    addSubview(icon);

    auto buttonImage = familyImage("updatebanner_button_ipad.png", "updatebanner_button.png");
    const auto buttonSize = sizeOf(buttonImage);
    auto button = platform::ImageView::createWithImage(buttonImage);
    // The button sits one margin in from the right edge and is centred in height.
    button->setFrame({bounds.size.width - margin - buttonSize.width,
                      (bounds.size.height - buttonSize.height) / 2, buttonSize.width, buttonSize.height});
    auto arrowImage = familyImage("updatebanner_arrow_ipad.png", "updatebanner_arrow.png");
    const auto arrowSize = sizeOf(arrowImage);
    auto arrow = platform::ImageView::createWithImage(arrowImage);
    // The arrow's frame is in the button's coordinates, as it becomes a subview of the button.
    arrow->setFrame({buttonSize.width - margin - arrowSize.width, (buttonSize.height - arrowSize.height) / 2,
                     arrowSize.width, arrowSize.height});
    auto buttonLabel = makeLabel("Update Now", byFamily(24.0, 12.0));
    // The three margins are left of the label, between label and arrow, and right of the arrow. A
    // 200 wide button with margin 10 and a 20 wide arrow leaves 150: the label spans 10 to 160 and
    // the arrow starts at 170. The max keeps a narrow button from giving a negative width.
    buttonLabel->setFrame(
        {margin, 0, std::max(0.0, buttonSize.width - 3 * margin - arrowSize.width), buttonSize.height});
    button->addSubview(buttonLabel);
    button->addSubview(arrow);
    addSubview(button);

    const double titleLeft = margin * 2 + iconSize.width;
    auto title = makeLabel("New Update Available", byFamily(32.0, 16.0));
    // The title fills the space between icon and button. With width 320, margin 5, a 50 wide icon
    // and a 100 wide button, it starts at 60, the button at 215, and the title is 215 - 5 - 60 =
    // 150 wide.
    title->setFrame(
        {titleLeft, 0, std::max(0.0, button->frame().origin.x - margin - titleLeft), bounds.size.height});
    addSubview(title);

    // Added last over the full bounds, so a touch anywhere on the banner counts, not just on the
    // button picture. It acts as the finger goes down.
    auto cover = platform::Button::create(platform::ButtonType::custom, bounds);
    cover->addAction(platform::ControlEvent::touchDown, [weak = weakAs<QZUpdateBanner>()] {
        if (auto self = weak.lock())
            self->getIt();
    });
    addSubview(cover);
}

void QZUpdateBanner::getIt() {
    // Cancelling may free the scheduled block and removal may drop the superview's hold; this
    // reference keeps the banner alive to the end of the method.
    auto self = shared_from_this();
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kCloseKey);
    // Without a link, or with an empty one, a touch only dismisses the banner.
    if (link_ && !link_->empty())
        QZHttpProxyHelper::openUrl(*link_);
    removeFromSuperview();
}

void QZUpdateBanner::close() {
    auto self = shared_from_this();
    // When close is called before the delay is over, this stops the scheduled one from running
    // later and releases its hold on the banner.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kCloseKey);
    removeFromSuperview();
}
