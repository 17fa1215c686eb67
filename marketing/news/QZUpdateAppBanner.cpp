/*
 * Builds an update banner from bundled pictures, slides it into a caller's view and takes it down
 * after a touch, a request or enough visible time. The showing function checks its conditions,
 * makes the banner, stores it in the marketing state and starts the slide. Building the banner
 * also starts a repeating main-loop tick that adds up visible time. A touch, the tick and a
 * removal request all end in dismiss(), which cancels the tick, leaves the view and empties the
 * shared slot. The once-per-run flag lives beside that slot and outlasts the banner.
 */
#include "marketing/news/QZUpdateAppBanner.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/detail/MarketingState.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZReachabilityObserver.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Window.h"

namespace {

using platform::Rect;

// Names the pending tick on the main loop: scheduleCloseTick() files it under this key and
// dismiss() cancels by the same key, so both must use it.
constexpr const char* kCloseKey = "updateBannerClose";
// How often the banner checks whether it can be seen; 10 s is a whole number of these.
constexpr double kCloseTick = 0.5;

struct Layout {
    platform::Point iconOffset;
    double iconRadius;
    double iconGap;
    double titleRightMargin;
    double titleTop;
    double titleFont;
    double buttonFont;
    double buttonLabelRightMargin;
    double buttonLabelHeightReduction;
};

// Tablet values are not simply doubled phone values (the icon offset goes from 17, 15 to 36, 28),
// so each family has its own row, in the field order of Layout.
constexpr Layout kPhone{{17, 15}, 11, 9, 8, 5, 25, 20, 5, 8};
constexpr Layout kTablet{{36, 28}, 22, 19, 17, 10, 50, 40, 10, 12};

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// The names already carry the device family, so they are looked up as they stand (a lookup that
// adds the family's suffix again finds nothing on a tablet).
std::shared_ptr<platform::Image> bannerImage(const std::string& stem) {
    return imageNamed("QZResources.bundle/updateBanner/" + stem + (isTablet() ? "_ipad" : "") + ".png");
}

std::shared_ptr<QZUpdateAppBanner>& current() {
    return marketing::detail::marketingState().updateBanner;
}

platform::Size sizeOf(const std::shared_ptr<platform::Image>& image) {
    return image ? image->size() : platform::Size{};
}

} // namespace

bool QZUpdateAppBanner::showUpdateBannerOnView(const std::shared_ptr<platform::View>& view, bool shouldSwapViewSizes,
                                               double topOffset, double delay) {
    auto& state = marketing::detail::marketingState();
    bool shown = false;
    const auto url = QZAppsGrid::sharedAppsGrid()->updateUrl();
    if (view && !state.updateBannerShown && url && !url->empty() &&
        QZReachabilityObserver::sharedObserver()->hasInternetReachability()) {
        // Only the origin of this frame lasts; build() replaces the zero size with the background
        // picture's.
        auto banner = initWithFrame(Rect::make(0, topOffset, 0, 0), *url);
        current() = banner;
        // Left set by dismiss(), so a closed banner does not come back until
        // resetUpdateBannerShown() clears the flag.
        state.updateBannerShown = true;
        const platform::Rect area = view->frame();
        // For a 320 by 480 view with the swap on, the width taken is 480, and a banner 300 wide
        // lands at x = (480 - 300) / 2 = 90.
        const double width = shouldSwapViewSizes ? area.height() : area.width();
        Rect finalFrame = banner->frame();
        finalFrame.origin.x = (width - finalFrame.width()) / 2;
        Rect start = finalFrame;
        // Starts just above the view's top edge, whatever topOffset is; the animation then brings
        // it down to topOffset.
        start.origin.y = -finalFrame.height();
        banner->setFrame(start);
        view->addSubview(banner);
        banner->setUserInteractionEnabled(false);
        // The animation blocks take no ownership, so they do not keep a banner alive that is
        // removed before or during the slide.
        std::weak_ptr<QZUpdateAppBanner> weak = banner;
        platform::View::animate(
            kSlideInDuration, delay, platform::View::kAnimationCurveEaseIn,
            [weak, finalFrame] {
                if (auto b = weak.lock())
                    b->setFrame(finalFrame);
            },
            [weak](bool) {
                if (auto b = weak.lock())
                    b->setUserInteractionEnabled(true);
            });
        shown = true;
    }
    // Reached even when nothing new was shown; the superview test leaves alone a banner that sits
    // in another view.
    if (auto banner = current(); banner && view && banner->superview() == view)
        view->bringSubviewToFront(banner);
    return shown;
}

bool QZUpdateAppBanner::showUpdateBannerOnView(const std::shared_ptr<platform::View>& view) {
    const bool landscape = platform::isLandscape(platform::Application::shared().statusBarOrientation());
    return showUpdateBannerOnView(view, landscape, 0, kDefaultDelay);
}

bool QZUpdateAppBanner::removeUpdateBanner() {
    // This copy keeps the banner alive while close() empties the slot it came from.
    auto banner = current();
    if (!banner)
        return false;
    banner->close();
    return true;
}

void QZUpdateAppBanner::resetUpdateBannerShown() {
    removeUpdateBanner();
    marketing::detail::marketingState().updateBannerShown = false;
}

std::shared_ptr<QZUpdateAppBanner> QZUpdateAppBanner::getUpdateBannerView() {
    return current();
}

std::shared_ptr<QZUpdateAppBanner> QZUpdateAppBanner::initWithFrame(const Rect& frame, const std::string& link) {
    // build() asks for a shared pointer to the banner, so it must run once make_shared owns the
    // object, and after setFrame(), whose origin it reads.
    auto banner = std::make_shared<QZUpdateAppBanner>();
    banner->link_ = link;
    banner->setFrame(frame);
    banner->build();
    return banner;
}

void QZUpdateAppBanner::build() {
    const Layout& layout = isTablet() ? kTablet : kPhone;
    const auto& bundle = platform::Bundle::main();

    auto background = platform::ImageView::createWithImage(bannerImage("updatebanner_bg"));
    const platform::Size bg = sizeOf(background->image());
    background->setFrame(Rect::make(0, 0, bg.width, bg.height));
    addSubview(background);

    auto icon = platform::ImageView::createWithImage(
        imageNamed(isTablet() ? "Icon-Small-50@2x.png" : "Icon-Small-50.png"));
    const platform::Size iconSize = sizeOf(icon->image());
    icon->setFrame(Rect::make(layout.iconOffset.x, layout.iconOffset.y, iconSize.width, iconSize.height));
    icon->setCornerRadius(layout.iconRadius);
    icon->setClipsToBounds(true);
    addSubview(icon);

    auto buttonImage = platform::ImageView::createWithImage(bannerImage("updatebanner_button"));
    const platform::Size button = sizeOf(buttonImage->image());
    buttonImage->setFrame(Rect::make((bg.width - button.width) / 2, bg.height - button.height, button.width,
                                     button.height));
    addSubview(buttonImage);

    auto arrow = platform::ImageView::createWithImage(bannerImage("updatebanner_arrow"));
    const platform::Size arrowSize = sizeOf(arrow->image());
    arrow->setFrame(Rect::make(0, 0, arrowSize.width, arrowSize.height));
    buttonImage->addSubview(arrow);

    // With an icon 50 wide on a phone this is 17 + 9 + 50 = 76, and the title's width is the
    // background's less 76 + 9 + 8 = 93. The cast drops any fraction.
    const double titleX = static_cast<int>(layout.iconOffset.x + layout.iconGap + iconSize.width);
    auto title = platform::Label::create(Rect::make(titleX, layout.titleTop,
                                                    bg.width - titleX - layout.iconGap - layout.titleRightMargin,
                                                    bg.height / 2));
    title->setText(bundle.localizedString("New Update Available"));
    title->setFont(platform::Font::boldSystemFont(layout.titleFont));
    title->setAdjustsFontSizeToFitWidth(true);
    title->setTextColor(platform::Color::white());
    title->setShadowColor(platform::Color::black());
    title->setShadowOffset({1, 1});
    title->setBackgroundColor(platform::Color::clear());
    title->setTextAlignment(platform::TextAlignment::left);
    addSubview(title);

    auto updateNow = platform::Label::create(
        Rect::make(arrowSize.width, 0, button.width - arrowSize.width - layout.buttonLabelRightMargin,
                   button.height - layout.buttonLabelHeightReduction));
    updateNow->setText(bundle.localizedString("Update Now"));
    updateNow->setFont(platform::Font::boldSystemFont(layout.buttonFont));
    updateNow->setAdjustsFontSizeToFitWidth(true);
    updateNow->setTextColor(platform::Color::black());
    updateNow->setShadowColor(platform::Color::grey(0.5));
    updateNow->setShadowOffset({1, 1});
    updateNow->setBackgroundColor(platform::Color::clear());
    updateNow->setTextAlignment(platform::TextAlignment::center);
    buttonImage->addSubview(updateNow);

    setFrame(Rect::make(frame().origin.x, frame().origin.y, bg.width, bg.height));

    // Added last so that it lies over the pictures and labels, which makes the whole banner one
    // touch target. Its action holds the banner weakly because the banner owns this button, and a
    // strong capture would form a cycle.
    auto cover = platform::Button::create(platform::ButtonType::custom, Rect::make(0, 0, bg.width, bg.height));
    std::weak_ptr<QZUpdateAppBanner> weak = sharedAs<QZUpdateAppBanner>();
    cover->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->getIt();
    });
    addSubview(cover);

    // The wait and the slide count too once the banner is in a window: with the default 3 s delay
    // and the 1.5 s slide, about 5.5 of the 10 s remain when it arrives.
    scheduleCloseTick();
}

bool QZUpdateAppBanner::canBeSeen() const {
    const auto window = this->window();
    if (!window)
        return false;
    for (const auto& view : window->subviews())
        if (const auto* alert = dynamic_cast<const platform::AlertView*>(view.get()); alert && alert->isVisible())
            return false;
    return true;
}

// Each call files one delayed run, and that run files the next until the limit is reached.
void QZUpdateAppBanner::scheduleCloseTick() {
    std::weak_ptr<QZUpdateAppBanner> weak = sharedAs<QZUpdateAppBanner>();
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), kCloseTick,
        [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            // Under an alert (the microphone's, on a machine without one) nobody can read or
            // touch the banner, so those seconds do not count.
            if (self->canBeSeen())
                self->seenFor_ += kCloseTick;
            // 0.5 is exact in binary, so 20 counted ticks add up to exactly 10 and the twentieth
            // closes the banner.
            if (self->seenFor_ >= kCloseAfter)
                self->close();
            else
                self->scheduleCloseTick();
        },
        kCloseKey);
}

void QZUpdateAppBanner::dismiss() {
    // Leaving the superview and emptying the slot can drop the last owners; this reference keeps
    // the object valid until the function returns.
    auto keepAlive = sharedAs<QZUpdateAppBanner>();
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kCloseKey);
    removeFromSuperview();
    // The slot may hold a different banner, which must stay.
    if (current().get() == this)
        current().reset();
}

void QZUpdateAppBanner::getIt() {
    if (!link_.empty())
        QZHttpProxyHelper::openUrl(link_);
    dismiss();
}

void QZUpdateAppBanner::close() {
    dismiss();
}
