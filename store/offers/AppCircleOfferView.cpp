/*
 * Shows one offer and starts its install. The offer comes from create or from the pack's list, and
 * flurryOffer_ is the one on show, read by the display, refresh and install steps alike. loadView
 * builds the outlets; viewDidLoad then wires and stacks them. Refresh steps through the pack's
 * offers, or asks the offer wall for a new one and waits for its notification. Install opens a
 * grid offer's link directly and hands other offers to the status's offer services.
 */
#include "store/offers/AppCircleOfferView.h"

#include "store/offers/AppCircleOffer.h"
#include "store/offers/AppCircleOffers.h"
#include "store/status/CharacterStatus.h"
#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchaseWithOffers.h"
#include "store/offers/TapJoyOffers.h"

#include "marketing/grid/AppsGridOffers.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/View.h"

#include <cctype>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

using platform::Rect;

// Where the outlets stand (the layout is ours), phone and tablet.
struct OfferLayout {
    // The tables below fill these by position, so a new rectangle has to go in at the same place
    // in both.
    Rect screen, close, refresh, icon, title, description, offeredItem, offeredItems, downloadText, install, ad;
    double titleFont, textFont;
    double iconCornerRadius, iconBorderWidth;
};

constexpr OfferLayout kPhoneLayout{
    {0, 0, 320, 480},    {266, 10, 44, 44},   {10, 10, 44, 44},   {20, 70, 57, 57},
    {90, 70, 210, 57},   {20, 140, 280, 130}, {20, 285, 48, 48},  {76, 285, 48, 48},
    {130, 285, 170, 48}, {60, 400, 200, 50},  {20, 70, 280, 200}, 18,
    13,                  10,                  2,
};
constexpr OfferLayout kTabletLayout{
    {0, 0, 768, 1024},   {660, 20, 88, 88},   {20, 20, 88, 88},    {60, 160, 114, 114},
    {200, 160, 508, 114}, {60, 300, 648, 300}, {60, 630, 96, 96},   {172, 630, 96, 96},
    {290, 630, 418, 96}, {184, 820, 400, 100}, {60, 160, 648, 440}, 36,
    26,                  20,                  4,
};

// The install button covers the phone screen, as the offer screen was made for it.
constexpr Rect kInstallEverywhere{0, 0, 320, 480};

// Encodes one code point as one to four bytes, with six bits in each trailing byte. 0xA0 takes the
// second branch: 0xC0 | 2 = 0xC2, then 0x80 | 0x20 = 0xA0. The code must have passed entityCode,
// which keeps the last branch at 0x10FFFF or below.
void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // For 0x20AC, the euro sign, the three bytes are 0xE2, 0x82 and 0xAC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character a reference names (without "&" and ";"); nothing when unknown or out of range.
std::optional<unsigned long> entityCode(const std::string& name) {
    // Names match exactly, case included, so "AMP" is unknown.
    static const std::pair<const char*, unsigned long> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
    };
    for (const auto& [entity, code] : kNamed)
        if (name == entity)
            return code;
    // Below two characters there is no name[1] to look at, and a lone "#" names nothing.
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    // Eight digits at most keep the sum from overflowing: even ffffffff fits in 32 bits, the least
    // an unsigned long has.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    unsigned long code = 0;
    for (const char c : digits) {
        // A letter counts only in the hex form: "#x4a" gives 4 * 16 + 10 = 74, while "#4a" yields
        // -1 at the "a" and the whole reference is refused.
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : -1;
        if (digit < 0)
            return std::nullopt;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    // No text holds a NUL, a surrogate half or a code past the last plane.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return code;
}

std::shared_ptr<platform::Button> imageButton(const Rect& frame, const char* phoneImage, const char* tabletImage,
                                              bool tablet) {
    auto button = platform::Button::create(platform::ButtonType::custom, frame);
    button->setImage(imageNamed(tablet ? tabletImage : phoneImage), platform::ControlState::normal);
    return button;
}

} // namespace

// An offer of another class is kept in givenOffer_ but leaves flurryOffer_ null; unless a pack
// supplies one, the texts then stay empty and install does nothing. Observing comes last because
// it needs a weak reference to the finished object.
std::shared_ptr<AppCircleOfferView> AppCircleOfferView::create(std::shared_ptr<platform::Object> offer, bool tablet) {
    auto view = std::make_shared<AppCircleOfferView>();
    view->givenOffer_ = offer;
    view->flurryOffer_ = std::dynamic_pointer_cast<AppCircleOffer>(offer);
    view->layout_ = layoutName(tablet);
    view->observeTapJoyOffers();
    return view;
}

AppCircleOfferView::~AppCircleOfferView() {
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
}

// Registered from creation on, so a notification may arrive before the view is loaded; the
// handlers test spinRefresh_ for that.
void AppCircleOfferView::observeTapJoyOffers() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto weak = weakAs<AppCircleOfferView>();
    center.addObserver(weak, TapJoyOffers::kLoadSuccessNotification, nullptr, [weak](const platform::Notification& n) {
        if (auto self = weak.lock())
            self->tapJoyOfferLoadSuccess(n.object);
    });
    center.addObserver(weak, TapJoyOffers::kLoadFailedNotification, nullptr, [weak](const platform::Notification&) {
        if (auto self = weak.lock())
            self->tapJoyOfferLoadFailed();
    });
}

// Without a pack id the cookies are cleared, and touchInstall passes an empty dictionary instead.
void AppCircleOfferView::setCookies(const std::optional<std::string>& rewardPackId) {
    flurryOfferCookies_ = rewardPackId ? std::optional(AppCircleOffers::getUserCookiesForOffer(*rewardPackId, 1))
                                       : std::nullopt;
}

// Prefers the offer on show, which a refresh may have changed since create; the given object is
// the fallback.
std::shared_ptr<platform::Object> AppCircleOfferView::offer() const {
    if (flurryOffer_)
        return flurryOffer_;
    return givenOffer_;
}

void AppCircleOfferView::loadView() {
    const bool tablet = isTablet();
    const OfferLayout& at = tablet ? kTabletLayout : kPhoneLayout;
    auto root = platform::View::create(at.screen);
    // Added first, so that it lies beneath the outlets.
    root->addSubview(platform::ImageView::createWithImage(
        imageNamed(tablet ? "appCircleOfferBackgroundIpad.png" : "appCircleOfferBackground.png")));

    offerIcon_ = platform::ImageView::create(at.icon);
    offerLblTitle_ = platform::Label::create(at.title);
    offerLblTitle_->setFont(platform::Font::boldSystemFont(at.titleFont));
    offerLblTitle_->setTextColor(platform::Color::white());
    offerLblTitle_->setNumberOfLines(2);
    offerLblTitle_->setBackgroundColor(platform::Color::clear());
    offerDescription_ = platform::TextView::create(at.description);
    offerDescription_->setEditable(false);
    offerDescription_->setFont(platform::Font::systemFont(at.textFont));
    offerDescription_->setTextColor(platform::Color::white());
    offerDescription_->setBackgroundColor(platform::Color::clear());
    offeredItem_ = platform::ImageView::createWithImage(
        imageNamed(tablet ? "appCircleOfferItemIpad.png" : "appCircleOfferItem.png"));
    offeredItem_->setFrame(at.offeredItem);
    offeredItemsImageView_ = platform::ImageView::create(at.offeredItems);
    downloadAndBuyTextView_ = platform::Label::create(at.downloadText);
    downloadAndBuyTextView_->setText("Install the app and get your reward");
    downloadAndBuyTextView_->setNumberOfLines(2);
    downloadAndBuyTextView_->setFont(platform::Font::systemFont(at.textFont));
    downloadAndBuyTextView_->setTextColor(platform::Color::white());
    downloadAndBuyTextView_->setBackgroundColor(platform::Color::clear());
    adView_ = platform::View::create(at.ad);
    adView_->setHidden(true);
    offerBtn_ = platform::Button::create(platform::ButtonType::custom, at.install);
    offerBtn_->setBackgroundImage(imageNamed(tablet ? "appCircleOfferInstallIpad.png" : "appCircleOfferInstall.png"),
                                  platform::ControlState::normal);
    offerBtn_->setTitle("Install", platform::ControlState::normal);
    offerBtn_->setTitleColor(platform::Color::black(), platform::ControlState::normal);
    btnClose_ = imageButton(at.close, "appCircleOfferClose.png", "appCircleOfferCloseIpad.png", tablet);
    btnRefresh_ = imageButton(at.refresh, "appCircleOfferRefresh.png", "appCircleOfferRefreshIpad.png", tablet);
    // The order here is the stacking order, later outlets on top. The spelled-out list type turns
    // pointers to different view classes into one common type.
    for (const std::shared_ptr<platform::View>& outlet :
         std::initializer_list<std::shared_ptr<platform::View>>{offerIcon_, offerLblTitle_, offerDescription_, offeredItem_,
                                                                offeredItemsImageView_, downloadAndBuyTextView_, adView_,
                                                                offerBtn_, btnClose_, btnRefresh_})
        root->addSubview(outlet);
    setView(std::move(root));
}

void AppCircleOfferView::viewDidLoad() {
    const bool tablet = isTablet();
    const auto weak = weakAs<AppCircleOfferView>();
    // Makes a tap handler from a member function. It holds the view weakly, since the view owns
    // the buttons that own these handlers.
    auto on = [weak](void (AppCircleOfferView::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        };
    };
    btnClose_->addAction(platform::ControlEvent::touchUpInside, on(&AppCircleOfferView::touchClose));
    btnRefresh_->addAction(platform::ControlEvent::touchUpInside, on(&AppCircleOfferView::touchRefresh));
    offerBtn_->addAction(platform::ControlEvent::touchUpInside, on(&AppCircleOfferView::touchInstall));

    spinRefresh_ = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
    spinRefresh_->setCenter(btnRefresh_->frame().center());
    // Lets the spinner take a tap itself, so that it does not fall through to the install area
    // beneath.
    spinRefresh_->setUserInteractionEnabled(true);
    view()->addSubview(spinRefresh_);
    btnRefresh_->setUserInteractionEnabled(true);

    // Without clipping, the image would still draw over the rounded corners.
    offerIcon_->setClipsToBounds(true);
    const OfferLayout& at = tablet ? kTabletLayout : kPhoneLayout;
    offerIcon_->setCornerRadius(at.iconCornerRadius);
    offerIcon_->setBorderWidth(at.iconBorderWidth);
    offerIcon_->setBorderColor(platform::Color::black());

    // A tap anywhere on the offer installs it...
    auto installEverywhere = platform::Button::create(platform::ButtonType::custom, kInstallEverywhere);
    installEverywhere->setBackgroundColor(platform::Color::clear());
    installEverywhere->addAction(platform::ControlEvent::touchUpInside, on(&AppCircleOfferView::touchInstall));
    view()->addSubview(installEverywhere);
    // ...except around refresh, even while it is hidden.
    auto refreshShield = platform::View::create(btnRefresh_->frame());
    refreshShield->setBackgroundColor(platform::Color::clear());
    // A view that accepts touches stops a tap even with no action attached; switched off, it would
    // let the tap reach the install area.
    refreshShield->setUserInteractionEnabled(true);
    view()->addSubview(refreshShield);

    // The install area and the shield were added last and would take these controls' taps. Brought
    // forward in this order, refresh ends up above the spinner.
    for (const std::shared_ptr<platform::View>& front :
         std::initializer_list<std::shared_ptr<platform::View>>{offerBtn_, btnClose_, spinRefresh_, btnRefresh_})
        view()->bringSubviewToFront(front);

    if (pack_)
        displayCurrentPackOffer();
    else
        displayCurrentOffer();
}

// Answers from the mask below, so both rotation queries agree: portrait on phones, upside down as
// well on tablets.
bool AppCircleOfferView::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const {
    return (supportedInterfaceOrientations() & platform::orientationMaskBit(orientation)) != 0;
}

platform::InterfaceOrientationMask AppCircleOfferView::supportedInterfaceOrientations() const {
    return isTablet() ? platform::kOrientationMaskPortrait | platform::kOrientationMaskPortraitUpsideDown
                      : platform::kOrientationMaskPortrait;
}

void AppCircleOfferView::displayCurrentOffer() {
    // The outlets do not exist before loading; viewDidLoad calls this again through one of its two
    // display paths.
    if (!isViewLoaded())
        return;
    const auto& offer = flurryOffer_;
    // Only the name has its character references decoded; the description is shown as it came.
    offerLblTitle_->setText(offer && offer->appName ? decodeHtmlEntities(*offer->appName) : "");
    offerIcon_->setImage(offer ? offer->appIcon : nullptr);
    offerDescription_->setText(offer ? offer->appDescription.value_or("") : "");
    // An ad view and the title with icon exclude each other: one side is hidden exactly when the
    // other is shown.
    const auto ad = offer ? offer->getTapJoyAd() : nullptr;
    offerLblTitle_->setHidden(ad != nullptr);
    offerIcon_->setHidden(ad != nullptr);
    adView_->setHidden(ad == nullptr);
    btnRefresh_->setHidden(!canBeRefreshed());
    spinRefresh_->setHidden(true);
}

// A pack with a single offer can be refreshed too; the step then wraps round to the same offer.
bool AppCircleOfferView::canBeRefreshed() const {
    if (flurryOffer_ && flurryOffer_->isTapJoyOffer)
        return true;
    return pack_ && pack_->hasOffers();
}

void AppCircleOfferView::displayCurrentPackOffer() {
    if (pack_ && pack_->hasOffers()) {
        const auto& offers = *pack_->offersArray();
        // The pack's list can be shorter than when the index was last moved, so an index outside
        // it starts again at 0.
        if (purchasePackOfferIndex_ < 0 || purchasePackOfferIndex_ >= static_cast<int>(offers.size()))
            purchasePackOfferIndex_ = 0;
        flurryOffer_ = offers[static_cast<std::size_t>(purchasePackOfferIndex_)];
    }
    displayCurrentOffer();
}

void AppCircleOfferView::touchRefresh() {
    if (flurryOffer_ && flurryOffer_->isTapJoyOffer) {
        // The running spinner also marks that this view is waiting; the two load handlers ignore a
        // notification without it.
        spinRefresh_->startAnimating();
        spinRefresh_->setHidden(false);
        btnRefresh_->setHidden(true);
        if (status_ && status_->tapJoyOffers())
            status_->tapJoyOffers()->getNewTapJoyOffer();
        return;
    }
    if (!pack_ || !pack_->hasOffers())
        return;
    // The list must not be empty here, as its size is the divisor. With three offers, index 2 goes
    // on to (2 + 1) % 3 = 0.
    purchasePackOfferIndex_ = (purchasePackOfferIndex_ + 1) % static_cast<int>(pack_->offersArray()->size());
    displayCurrentPackOffer();
}

void AppCircleOfferView::tapJoyOfferLoadSuccess(const std::shared_ptr<platform::Object>& offer) {
    if (!spinRefresh_ || !spinRefresh_->isAnimating())
        return;
    // An object of another class gives null here, and the display below then clears the texts and
    // the icon.
    flurryOffer_ = std::dynamic_pointer_cast<AppCircleOffer>(offer);
    displayCurrentOffer();
    stopAnimatingOfferRefresh();
}

// The old offer stays on show after a failure; only the refresh button comes back.
void AppCircleOfferView::tapJoyOfferLoadFailed() {
    if (spinRefresh_ && spinRefresh_->isAnimating())
        stopAnimatingOfferRefresh();
}

void AppCircleOfferView::stopAnimatingOfferRefresh() {
    spinRefresh_->stopAnimating();
    spinRefresh_->setHidden(true);
    // Asked again because a successful load may have replaced the offer that allowed a refresh.
    btnRefresh_->setHidden(!canBeRefreshed());
}

// Stopping the spinner makes a load that finishes after this count as not asked for. The spinner
// is null until viewDidLoad has run.
void AppCircleOfferView::touchClose() {
    if (spinRefresh_)
        spinRefresh_->stopAnimating();
    close();
}

void AppCircleOfferView::close() {
    // Dismissing the screen or telling the delegate may drop the last outside reference; this one
    // keeps the object alive to the end of the method.
    auto keepAlive = shared_from_this();
    if (presentingViewController())
        dismissViewControllerAnimated(true);
    // Told even when the screen was not presented, so an owner that shows it another way can still
    // remove it.
    if (auto delegate = delegate_.lock())
        delegate->closeAppCircleView();
}

void AppCircleOfferView::touchInstall() {
    auto keepAlive = shared_from_this();
    if (!flurryOffer_)
        return;
    if (pack_ && flurryOffer_->isAppsGridOffer) {
        // Recorded before the link is opened, because opening it can take the user out of the app.
        // The link opens even if there is no shared offers object.
        if (const auto gridOffers = AppsGridOffers::sharedOffers())
            gridOffers->addPendingOffer(pack_->packId(), flurryOffer_->appId.value_or(""), pack_->price());
        flurryOffer_->openDownloadURL();
        return;
    }
    // The remaining kinds go through services owned by the status, so without one the tap has no
    // effect.
    if (!status_)
        return;
    const platform::Dictionary cookies = flurryOfferCookies_.value_or(platform::Dictionary{});
    if (flurryOffer_->isTapJoyOffer) {
        if (const auto& wall = status_->tapJoyOffers())
            wall->openOfferUrl(flurryOffer_, cookies);
    } else if (const auto& offers = status_->appCircleOffers()) {
        offers->openOfferUrl(flurryOffer_, cookies);
    }
}

// Resizes about the centre and uses half the side as radius, which makes a circle. A 57 by 57
// frame at (20, 70) with diameter 40 moves to (28.5, 78.5).
void AppCircleOfferView::setRoundedView(platform::View& view, double diameter) {
    const auto center = view.frame().center();
    view.setFrame({center.x - diameter / 2, center.y - diameter / 2, diameter, diameter});
    view.setCornerRadius(diameter / 2);
}

// Decodes in a single pass and never rereads its own output, so "&amp;lt;" becomes "&lt;" and not
// "<".
std::string AppCircleOfferView::decodeHtmlEntities(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = text[i] == '&' ? text.find(';', i + 1) : std::string::npos;
        // At most nine characters may stand between "&" and ";", enough for "#x10FFFF", so a plain
        // ampersand is not paired with a semicolon far behind it.
        const auto code = end != std::string::npos && end - i <= 10 ? entityCode(text.substr(i + 1, end - i - 1))
                                                                    : std::nullopt;
        // An unknown reference is not dropped: only its first character is copied and the scan
        // goes on right after it. So "&&lt;" gives "&<".
        if (!code) {
            out += text[i++];
            continue;
        }
        appendUtf8(out, *code);
        i = end + 1;
    }
    return out;
}
