/*
 * Hosts a purchase panel on a full screen, in one of two modes chosen by whether a pack was handed
 * in. Without a pack it shows the scrolling list with a balance counter; with one it shows the
 * panel's spinner and title and starts buying that pack once the screen is up. The panel reports
 * back through the delegate calls, while the close button, a failed purchase and the alert all ask
 * the panel to close. closePurchase then runs the close block. The panel and pack must be set
 * before the view loads, since the layout depends on both.
 */
#include "store/purchase/QZAbstractPurchaseViewController.h"

#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchaseWithOffers.h"
#include "store/purchase/QZPurchaseManager.h"
#include "store/StoreConstants.h"
#include "store/StoreDevice.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZLabel.h"
#include "shell/widgets/QZWardrobeCategoryBalance.h"

#include "platform/core/Error.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/views/ScrollView.h"

#include <cmath>

namespace {

// Observed in list mode alone, where there is a counter to refresh.
constexpr char kBalanceChanged[] = "balanceChanged";

} // namespace

// The panel is shared and can outlive this screen, so its pointer back must be cleared. The
// comparison keeps a delegate that has since been set by another host.
QZAbstractPurchaseViewController::~QZAbstractPurchaseViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
    if (purchaseButtonsView_ && purchaseButtonsView_->delegate() == this)
        purchaseButtonsView_->setDelegate(nullptr);
}

// The panel gets a plain pointer to this object, which the destructor takes back. A null pack
// selects the list; a non-null one selects the direct purchase.
void QZAbstractPurchaseViewController::initWithPurchaseButtonsView(std::shared_ptr<PurchaseWithOffers> panel,
                                                                   std::shared_ptr<PurchasePack> pack) {
    purchaseButtonsView_ = std::move(panel);
    if (purchaseButtonsView_)
        purchaseButtonsView_->setDelegate(this);
    purchasePack_ = std::move(pack);
}

// Has to be overridden by a subclass that uses removeAdsMode_: viewDidLoad calls it in list mode
// and the exception would end the layout.
std::string QZAbstractPurchaseViewController::removeAdsText() {
    throw platform::NamedException(platform::NamedException::kInternalInconsistency, "Not implemented");
}

// Has to be overridden for list mode, where updateBalance calls it during viewDidLoad and on each
// balance notification.
int QZAbstractPurchaseViewController::balance() {
    throw platform::NamedException(platform::NamedException::kInternalInconsistency, "Not implemented");
}

void QZAbstractPurchaseViewController::loadView() {
    const auto size = platform::Screen::mainScreen().bounds().size;
    setView(platform::View::create({0, 0, size.width, size.height}));
}

void QZAbstractPurchaseViewController::viewDidLoad() {
    QZViewController::viewDidLoad();
    const bool pad = StoreDevice::isTabletFamily();
    auto root = view();
    const double width = root->bounds().size.width, height = root->bounds().size.height;
    root->setBackgroundColor(platform::Color::rgb255(50, 80, 97));

    header_ = platform::ImageView::createWithImage(imageNamed(pad ? "top_bar_iPad.png" : "top_bar.png"));
    header_->setUserInteractionEnabled(true);
    root->addSubview(header_);
    // The lowest m points of the bar overlap what lies beneath. With a phone bar 52 high, the
    // content starts at 52 - 8 = 44.
    const double m = pad ? 23 : 8;
    const double barHeight = header_->frame().size.height;

    closeBtn_ = platform::Button::create(platform::ButtonType::custom);
    auto closeImage = imageNamed(pad ? "top_bar_close_iPad.png" : "item_top_bar_close.png");
    closeBtn_->setImage(closeImage, platform::ControlState::normal);
    const platform::Size closeSize = closeImage ? closeImage->size() : platform::Size{};
    closeBtn_->setFrame({width - closeSize.width, 0, closeSize.width, closeSize.height});
    closeBtn_->setExclusiveTouch(true);
    // Held weakly so that the button doesn't keep the panel alive; a tap after the panel is gone
    // does nothing.
    std::weak_ptr<PurchaseWithOffers> panel = purchaseButtonsView_;
    closeBtn_->addAction(platform::ControlEvent::touchUpInside, [panel] {
        if (auto p = panel.lock())
            p->closePurchaseView();
    });
    header_->addSubview(closeBtn_);

    auto panelView = purchaseButtonsView_ ? purchaseButtonsView_->view() : nullptr;

    // List mode. With a pack, none of these views exist, which is why the other methods test
    // balanceCounter_ and scrollView_ before use.
    if (!purchasePack_) {
        balanceCounter_ = QZWardrobeCategoryBalance::create({}, 2);
        // Filled before its size is read, because the counter starts with an empty frame and only
        // its origin is chosen below.
        updateBalance();
        const auto counterSize = balanceCounter_->frame().size;
        // Centred in the part of the bar above the overlap, on whole points: bar 52 and counter 24
        // give trunc((52 - 8 - 24) / 2) = 10.
        balanceCounter_->setFrame({pad ? 15.0 : 8.0, std::trunc((barHeight - m - counterSize.height) / 2),
                                   counterSize.width, counterSize.height});
        header_->addSubview(balanceCounter_);
        std::weak_ptr<QZAbstractPurchaseViewController> weak = weakAs<QZAbstractPurchaseViewController>();
        // The weak reference keeps the registration from owning the screen, and the lock skips a
        // notification that arrives once it is gone.
        platform::NotificationCenter::defaultCenter().addObserver(weak, kBalanceChanged, nullptr,
                                                                  [weak](const platform::Notification&) {
                                                                      if (auto self = weak.lock())
                                                                          self->updateBalance();
                                                                  });
        double top = barHeight - m;
        if (removeAdsMode_) {
            instructionsBg_ = platform::ImageView::createWithImage(
                imageNamed(pad ? "header-navigation-label_ipad.png" : "header-navigation-label.png"));
            auto strip = instructionsBg_->frame();
            strip.origin = {0, barHeight - m};
            instructionsBg_->setFrame(strip);
            root->addSubview(instructionsBg_);
            // px and py are the text margins; k is the strip's lower edge, which the text avoids
            // and the list slides under. On a phone, a strip 40 high at y 44 gives a label 40 - 4
            // - 10 = 26 high and a list starting at 44 + 40 - 4 = 80.
            const double px = pad ? 20 : 10, py = pad ? 10 : 5, k = pad ? 11 : 4;
            instrLabel_ = QZLabel::create(
                {px, py, strip.size.width - 2 * px, strip.size.height - k - 2 * py});
            instrLabel_->setBackgroundColor(platform::Color::clear());
            instrLabel_->setTextColor(platform::Color::rgba(0.067, 0.067, 0.067, 1));
            instrLabel_->setFont(platform::Font::systemFont(pad ? 26 : 13));
            instrLabel_->setTextAlignment(platform::TextAlignment::center);
            instrLabel_->setNumberOfLines(0);
            instrLabel_->setLineBreakMode(platform::LineBreakMode::wordWrap);
            instrLabel_->setText(removeAdsText());
            // Needs the final text, font and frame, so it follows all three.
            instrLabel_->adjustFontSizeToFit();
            instructionsBg_->addSubview(instrLabel_);
            top = strip.origin.y + strip.size.height - k;
        }
        scrollView_ = platform::ScrollView::create({0, top, width, height - top});
        if (panelView) {
            scrollView_->setContentSize({width, panelView->frame().size.height});
            scrollView_->addSubview(panelView);
        }
        // Placed under the header so that the bar covers the overlapping top of the list.
        root->insertSubviewBelow(scrollView_, header_);
    }

    double b = barHeight;
    if (removeAdsMode_ && instructionsBg_)
        b = instructionsBg_->frame().origin.y + instructionsBg_->frame().size.height;
    // Middle of the space below the bar, or below the strip if there is one. With a bar 52 high on
    // a screen 480 high, it is (52 + 480) / 2 = 266.
    const double c = (b + height) / 2;
    if (purchaseButtonsView_) {
        // The spinner moves to the root view, so it stays put while the list scrolls and is also
        // visible in pack mode, where the panel's own view is not added. A spinner 37 wide centred
        // on 266 gets y trunc(247.5) = 247.
        if (const auto& spinner = purchaseButtonsView_->activityIndicator()) {
            const double s = spinner->frame().size.width;
            spinner->setFrame({std::trunc(width / 2 - s / 2), std::trunc(c - s / 2), std::trunc(s), std::trunc(s)});
            root->addSubview(spinner);
        }
        if (const auto& label = purchaseButtonsView_->lblTitle()) {
            const double s = purchaseButtonsView_->activityIndicator()
                                 ? purchaseButtonsView_->activityIndicator()->frame().size.width
                                 : 0;
            // Gap that lifts the title above the spinner. With the centre at 266 and a spinner 37
            // wide on a phone, the title's top is 266 - 35 - 37 = 194.
            const double t = pad ? 90 : 35;
            const auto labelSize = label->frame().size;
            label->setFrame({30, std::trunc(c - t - s), std::trunc(labelSize.width), std::trunc(labelSize.height)});
            root->addSubview(label);
        }
    }
}

// Without a counter balance() isn't called, so pack mode works even if a subclass leaves it
// throwing.
void QZAbstractPurchaseViewController::updateBalance() {
    if (balanceCounter_)
        balanceCounter_->setBalance(balance());
}

void QZAbstractPurchaseViewController::updateScrollViewContentSize(int height) {
    if (!scrollView_)
        return;
    scrollView_->setContentSize({view()->bounds().size.width, static_cast<double>(height)});
    // An entry gone from the list (an offer taken) must not leave the list scrolled past its end.
    const platform::Point max = scrollView_->maximumContentOffset();
    // Read after the new content size is set, so the limit belongs to the new height. The list is
    // only ever moved back: with a limit of 300, an offset of 350 becomes 300 and one of 250
    // stays.
    const platform::Point offset = scrollView_->contentOffset();
    if (offset.y > max.y)
        scrollView_->setContentOffset({offset.x, max.y});
}

// In list mode this only flashes the scroll bars. In pack mode it starts the purchase at once, or
// tells the user that the pack is unavailable.
void QZAbstractPurchaseViewController::afterPurchaseScreenShow() {
    if (scrollView_)
        scrollView_->flashScrollIndicators();
    if (!purchasePack_)
        return;
    const auto& products = QZPurchaseManager::sharedManager()->availableProducts();
    const auto base = purchasePack_->basePackId();
    // The pack must hold items and its base id must be among the available products. The tests on
    // products and base come before their dereference, as either can be missing, for instance when
    // there is no product list.
    if (purchasePack_->getItemsCount() > 0 && products && base && products->count(*base)) {
        purchaseButtonsView_->purchasePack(purchasePack_);
        std::weak_ptr<QZAbstractPurchaseViewController> weak = weakAs<QZAbstractPurchaseViewController>();
        platform::NotificationCenter::defaultCenter().addObserver(weak, kQZPurchaseIAPFailNotification, nullptr,
                                                                  [weak](const platform::Notification&) {
                                                                      if (auto self = weak.lock())
                                                                          self->processIapFailure();
                                                                  });
        return;
    }
    auto& bundle = platform::Bundle::main();
    // Dismissing the alert arrives in clickedButtonAtIndex, which closes the panel, so the user
    // isn't left on a screen without a list.
    platform::AlertView::create("", bundle.localizedString(kUnavailableText),
                                weakAs<QZAbstractPurchaseViewController>(), bundle.localizedString("OK"), {})
        ->show();
}

// Closing the panel can lead to closePurchase, whose block may release the last outside reference;
// keepAlive makes the removeObserver call after it valid. Dropping the observer stops later
// failures from closing the panel again.
void QZAbstractPurchaseViewController::processIapFailure() {
    auto keepAlive = shared_from_this();
    if (purchaseButtonsView_)
        purchaseButtonsView_->closePurchaseView();
    platform::NotificationCenter::defaultCenter().removeObserver(*this, kQZPurchaseIAPFailNotification);
}

// The index doesn't matter, because the alert has a single button and every answer closes the
// panel.
void QZAbstractPurchaseViewController::clickedButtonAtIndex(platform::AlertView& alert, int index) {
    (void)alert, (void)index;
    if (purchaseButtonsView_)
        purchaseButtonsView_->closePurchaseView();
}

void QZAbstractPurchaseViewController::closePurchase() {
    // Alive until the end of this run-loop turn: the block may drop the last reference.
    auto self = shared_from_this();
    platform::RunLoop::main().post([self] {});
    // The block is taken out of the member before it runs, so a nested or repeated closePurchase
    // finds nothing to call. The explicit null is needed because a moved-from object need not be
    // empty.
    auto block = std::move(onCloseBlock_);
    onCloseBlock_ = nullptr;
    if (block)
        block();
}
