/*
 * Builds a column of buttons from a list of flows and turns a press into a fired action. Layout
 * tags each button with its flow's index in flows_, and that tag links the two whenever a press,
 * the hiding or the disabling has to find one from the other. A press passes the internet check
 * and then the age check; the age screen answers through the delegate methods, which replay the
 * press or choose the photo library instead. Publish results return through the two onPublish
 * methods, which may disable a button, and a finish also sets the flag that viewDidAppear reads.
 */
#include "sharing/views/QZSharingMainView.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/views/QZSharingButtonFactory.h"
#include "sharing/views/QZSharingLabel.h"

#include "marketing/rate/QZRateApp.h"
#include "marketing/RiduZoviRido.h"
#include "shell/widgets/QZBorderLabel.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/VessioAppDelegate.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr unsigned kActionPlay = 4;
constexpr unsigned kActionFlowSelected = 5;

struct Destination {
    const char* id;
    const char* text;
    const char* icon; // the phone name's stem; none for the test destination
    bool localized;
};

// Looked up by id, so the order here does not matter: the buttons follow the order of flows_. An
// available flow whose id is missing here makes the layout throw.
constexpr Destination kDestinations[] = {
    {QZSharingFlow::kPhotos, "Photos", "share_button_photos_icon", true},
    {QZSharingFlow::kMail, "Mail", "share_button_mail_icon", true},
    {QZSharingFlow::kFacebook, "Facebook", "share_button_facebook_icon", true},
    {QZSharingFlow::kTwitter, "Twitter", "share_button_twitter_icon", true},
    {QZSharingFlow::kYouTube, "YouTube", "share_button_youtube_icon", true},
    {QZSharingFlow::kRenren, "Renren", "share_button_renren_icon", true},
    {QZSharingFlow::kSinaWeibo, "Sina Weibo", "share_button_weibo_icon", true},
    {QZSharingFlow::kTest, "Test", nullptr, false},
};

// Destinations that need the internet; the photo library and mail work offline.
constexpr std::string_view kNetworkIds[] = {QZSharingFlow::kFacebook, QZSharingFlow::kTwitter,
                                            QZSharingFlow::kRenren,   QZSharingFlow::kYouTube,
                                            QZSharingFlow::kSinaWeibo, QZSharingFlow::kTest};

// Flows whose destination cannot take the same share twice.
constexpr const char* kSingleUseClasses[] = {"QZFacebookTextSharingFlow", "QZFacebookImageSharingFlow",
                                             "QZFacebookIos6VideoSharingFlow", "QZFacebookVideoSharingFlow"};

// Being noreturn, it can end the lookup functions below that must return a string or a button.
[[noreturn]] void throwInvalid(const std::string& reason) {
    throw platform::NamedException(platform::NamedException::kInvalidArgument, reason);
}

bool isPhotos(const QZSharingFlow& flow) { return flow.id() == QZSharingFlow::kPhotos; }

// Prefers the app delegate's observer and takes the shared one only when there is no delegate. A
// delegate with a null observer counts as offline.
bool hasInternet() {
    auto delegate = VessioAppDelegate::getDelegate();
    auto observer = delegate ? delegate->reachObserver() : QZReachabilityObserver::sharedObserver();
    return observer && observer->hasInternetReachability();
}

// A missing key reads as 0, so 0 stands for "no age stored yet" in both callers.
std::int64_t storedAge() {
    return platform::UserDefaults::standard().integerForKey(QZAgeScreeningView::kUserSelectedAgeKey);
}

// Floors position and size alike, which keeps pictures and text on whole points: x 38.5 becomes
// 38.
platform::Rect integralAt(double x, double y, platform::Size size) {
    return platform::Rect::make(std::floor(x), std::floor(y), std::floor(size.width), std::floor(size.height));
}

} // namespace

// Does no layout. The link flow and the Play switch have to be set before loadViewWithFrame, which
// reads both.
std::shared_ptr<QZSharingMainView>
QZSharingMainView::initWithSharingFlows(std::vector<std::shared_ptr<QZSharingFlow>> flows) {
    auto view = std::make_shared<QZSharingMainView>();
    view->flows_ = std::move(flows);
    return view;
}

// Needs a view already owned by a shared_ptr, so it cannot be used from a constructor.
std::shared_ptr<QZSharingMainView> QZSharingMainView::self() {
    return std::static_pointer_cast<QZSharingMainView>(shared_from_this());
}

std::string QZSharingMainView::findIconForLinkFlow(const QZSharingFlow& flow) {
    const auto id = flow.id();
    if (id == QZSharingFlow::kFacebook)
        return pictureName("share_progress_facebook_logo");
    if (id == QZSharingFlow::kYouTube)
        return pictureName("share_progress_youtube_logo");
    throwInvalid("Unknown icon for flow: " + flow.description());
}

std::string QZSharingMainView::findDoneStringForLinkFlow(const QZSharingFlow& flow) {
    const auto id = flow.id();
    if (id == QZSharingFlow::kFacebook)
        return localized("Your video was uploaded to Facebook.");
    if (id == QZSharingFlow::kYouTube)
        return localized("Your video was uploaded to YouTube.");
    throwInvalid("Unknown done-string for flow: " + flow.description());
}

// The switch has no default: a value outside the three types drops out of it and reaches the
// throw.
std::string QZSharingMainView::findNoInternetConnectionMessageForFlow(const QZSharingFlow& flow) {
    switch (flow.shareType()) {
    case QZShareType::image:
        return localized("This image cannot be uploaded because you are currently not connected to the internet. "
                         "Please make sure you have an internet connection and try again.");
    case QZShareType::video:
        return localized("This video cannot be uploaded because you are currently not connected to the internet. "
                         "Please make sure you have an internet connection and try again.");
    case QZShareType::link:
        return localized("Please make sure you have an internet connection and try again.");
    }
    throwInvalid("Unknown share type " + std::to_string(static_cast<unsigned>(flow.shareType())));
}

// Translates the text and picks the picture name, then hands both to the virtual overload, where a
// subclass can change how the button is made. The test entry skips translation and has no icon.
std::shared_ptr<platform::Button> QZSharingMainView::createButtonForId(const std::string& id) {
    for (const auto& d : kDestinations) {
        if (id != d.id)
            continue;
        return createButtonForId(id, d.localized ? localized(d.text) : std::string(d.text),
                                 d.icon ? std::optional(pictureName(d.icon)) : std::nullopt);
    }
    throwInvalid("Unknown button ID: " + id);
}

std::shared_ptr<platform::Button> QZSharingMainView::createButtonForId(const std::string&, const std::string& text,
                                                                       const std::optional<std::string>& icon) {
    return QZSharingButtonFactory::buttonWithTextAndIconName(text, icon);
}

// Has to run before a new layout replaces the members, since afterwards the old views could no
// longer be reached and would stay on screen. Null entries are those that no earlier layout made.
void QZSharingMainView::clearLayout() {
    for (const auto& view : std::vector<std::shared_ptr<platform::View>>{playButton_, shade_, columnTitle_, linkIcon_,
                                                                         linkDone_})
        if (view)
            view->removeFromSuperview();
    for (const auto& button : buttons_)
        button->removeFromSuperview();
    buttons_.clear();
    playButton_.reset();
}

// Returns the y at which the column starts. Without a link flow that is a fixed distance below the
// panel's top. With one it is 14 below the done text: a label 114 below the top and 48 high gives
// 114 + 48 + 14 = 176. A link flow other than Facebook or YouTube throws here, through the icon
// lookup.
double QZSharingMainView::layOutHeader(const platform::Rect& frame, double panelTop) {
    if (!linkSharingFlow_)
        return panelTop + byDevice(123, 111, 67);
    linkIcon_ = platform::ImageView::createWithImage(picture(findIconForLinkFlow(*linkSharingFlow_)));
    const auto iconSize = linkIcon_->frame().size;
    // The offset names the icon's centre, hence half its height is taken off; icons of different
    // heights stay centred on the same line.
    linkIcon_->setFrame(integralAt((frame.size.width - iconSize.width) / 2,
                                   panelTop + byDevice(98, 114, 70) - iconSize.height / 2, iconSize));
    const platform::Size doneSize{byIdiom(420, 230), byIdiom(76, 48)};
    linkDone_ = QZSharingLabel::create(integralAt((frame.size.width - doneSize.width) / 2,
                                                  panelTop + byDevice(158, 158, 114), doneSize),
                                       byIdiom(24, 16));
    linkDone_->updateTextWithFontSizeAdjustment(findDoneStringForLinkFlow(*linkSharingFlow_));
    addSubview(linkIcon_);
    addSubview(linkDone_);
    return linkDone_->frame().maxY() + 14;
}

void QZSharingMainView::loadViewWithFrame(const platform::Rect& frame) {
    // The base goes first, because the panel whose top edge is read below belongs to it.
    QZSharingCommonView::loadViewWithFrame(frame);
    clearLayout();
    double y = layOutHeader(frame, backgroundView()->frame().minY());

    // The view owns its buttons and they own their actions, so a strong pointer in an action would
    // be a cycle that keeps the view alive for good.
    std::weak_ptr<QZSharingMainView> weak = self();
    for (std::size_t i = 0; i < flows_.size(); ++i) {
        if (!flows_[i]->isAvailable())
            continue;
        auto button = createButtonForId(flows_[i]->id());
        // The index counts unavailable flows too. With three flows and the second unavailable, the
        // tags are 0 and 2, so buttons_[1] belongs to flows_[2].
        button->setTag(static_cast<std::int64_t>(i));
        button->setExclusiveTouch(true);
        std::weak_ptr<platform::Button> weakButton = button;
        button->addAction(platform::ControlEvent::touchUpInside, [weak, weakButton] {
            auto view = weak.lock();
            auto pressed = weakButton.lock();
            if (view && pressed)
                view->onSharePress(pressed);
        });
        buttons_.push_back(button);
    }

    // Centres a column 332 wide on a tablet and 244 on a phone: in a frame 320 wide on a phone, x
    // is (320 - 244) / 2 = 38.
    const double x = std::floor((frame.size.width - byIdiom(332, 244)) / 2);
    const std::size_t n = buttons_.size();
    double gap = 16;
    // Only here is the Play button left out of the count; the other branch counts it as a row.
    // Five destinations with Play make 6 rows there, so on a phone the column starts 9 higher with
    // gaps of 7.
    if (linkSharingFlow_) {
        gap = n == 4 ? 7 : n == 5 ? 2 : 16;
    } else {
        // The more rows, the higher the column starts and the closer its rows stand.
        const std::size_t rows = n + (playButtonVisible_ ? 1 : 0);
        if (rows == 7) {
            y -= byIdiom(58, 16);
            gap = 2;
        } else if (rows == 6) {
            y -= isTablet() ? (playButtonVisible_ ? 36 : 30) : 9;
            gap = 7;
        }
    }

    if (playButtonVisible_) {
        playButton_ = QZSharingButtonFactory::buttonWithTextAndIconName(localized("Play"),
                                                                        pictureName("share_button_play_icon"));
        playButton_->setFrame(integralAt(x, y, playButton_->frame().size));
        playButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
            if (auto view = weak.lock())
                view->onPlayPress();
        });
        y += playButton_->frame().size.height + gap;
    }

    const double titleHeight = byIdiom(62, 50);
    columnTitle_ = QZBorderLabel::create(platform::Rect::make(0, y, frame.size.width, titleHeight));
    columnTitle_->setText(localized(linkSharingFlow_ ? "Share link:" : "Share to:"));
    shade_ = platform::ImageView::createWithImage(
        picture(isTablet() ? "share_content_shade_ipad.png" : "share_content_shade_portrait.png"));
    const auto shadeSize = shade_->frame().size;
    // The shade's top edge lies at the middle of the title, and it is added before the title so
    // that the title is drawn over it.
    shade_->setFrame(integralAt((frame.size.width - shadeSize.width) / 2, y + titleHeight / 2, shadeSize));
    y += titleHeight + gap;

    for (const auto& button : buttons_) {
        button->setFrame(integralAt(x, y, button->frame().size));
        y += button->frame().size.height + gap;
    }

    if (playButton_)
        addSubview(playButton_);
    addSubview(shade_);
    addSubview(columnTitle_);
    for (const auto& button : buttons_)
        addSubview(button);
    // The views just added would otherwise lie above the close button and could cover it.
    if (closeButton())
        bringSubviewToFront(closeButton());
    // Must follow the adding, as it works by taking buttons out of the view again.
    hideAllNotAllowedButtons();
}

void QZSharingMainView::onPlayPress() { fireAction(kActionPlay); }

bool QZSharingMainView::showAgeScren() const {
    return RiduZoviRido::sharedRiduZoviRido()->ageScreenEnabled().value_or(false);
}

void QZSharingMainView::onSharePress(const std::shared_ptr<platform::Button>& button) {
    // Ignores a null button, which the age screen's selection may be, and a tag that is no index
    // into flows_.
    if (!button || button->tag() < 0 || static_cast<std::size_t>(button->tag()) >= flows_.size())
        return;
    // Holds the view until the method ends, even if a handler of the fired action lets go of it.
    auto keep = self();
    const auto flow = flows_[static_cast<std::size_t>(button->tag())];
    const auto id = flow->id();
    // Comes before the age check, so an offline press on Facebook shows the alert and no age
    // screen, while Mail goes straight on to the age check.
    if (std::find(std::begin(kNetworkIds), std::end(kNetworkIds), id) != std::end(kNetworkIds) && !hasInternet()) {
        showNoInternetConnectionDialogForFlow(*flow);
        return;
    }
    if (storedAge() == 0 && !isPhotos(*flow) && showAgeScren()) {
        auto panel = backgroundView();
        // The pressed button travels with the age screen, so that okButtonPressed can repeat the
        // press.
        ageScreen_ = QZAgeScreeningView::create(panel->frame(), panel->image(), button);
        ageScreen_->setDelegate(std::weak_ptr<QZAgeScreeningViewDelegate>(keep));
        addSubview(ageScreen_);
        return;
    }
    fireAction(kActionFlowSelected, flow);
}

bool QZSharingMainView::okButtonPressed(const std::shared_ptr<QZAgeScreeningView>& gate) {
    auto keep = self();
    // The repeated press runs through both checks again, so a connection lost in the meantime
    // still brings up the alert.
    onSharePress(gate->selectedButton());
    removeAgeScreenView(gate);
    return true;
}

bool QZSharingMainView::removeAgeScreenView(const std::shared_ptr<QZAgeScreeningView>& gate) {
    hideAllNotAllowedButtons();
    gate->removeFromSuperview();
    // The repeated press may already have put up a new age screen if the stored age still reads 0;
    // the comparison keeps that one from being dropped with the old.
    if (ageScreen_ == gate)
        ageScreen_.reset();
    return true;
}

bool QZSharingMainView::shareToPhotos(const std::shared_ptr<QZAgeScreeningView>& gate) {
    auto keep = self();
    // The age screen goes first here; the photo library passes both checks whatever the age or
    // connection, so the press below cannot open another.
    removeAgeScreenView(gate);
    for (const auto& button : buttons_)
        if (isPhotos(*flows_[static_cast<std::size_t>(button->tag())])) {
            onSharePress(button);
            // Stops at the first match, which also means buttons_ is not walked further after an
            // action that might have changed it.
            break;
        }
    return true;
}

// Age 0 hides nothing, as no answer was given yet. Hidden buttons leave only the view, not
// buttons_, so lookups by tag still find them, and the Photos button keeps its place in the
// column.
void QZSharingMainView::hideAllNotAllowedButtons() {
    const auto age = storedAge();
    if (age < 1 || age >= QZAgeScreeningView::kAdultAge)
        return;
    for (const auto& button : buttons_)
        if (!isPhotos(*flows_[static_cast<std::size_t>(button->tag())]))
            button->removeFromSuperview();
}

void QZSharingMainView::showNoInternetConnectionDialogForFlow(const QZSharingFlow& flow) {
    noInternetAlert_ = platform::AlertView::create(localized("No internet connection"),
                                                   findNoInternetConnectionMessageForFlow(flow), {}, localized("OK"));
    noInternetAlert_->show();
}

void QZSharingMainView::viewDidAppear() {
    // Off and on again: the device may sleep once more after the long phases.
    auto& application = platform::Application::shared();
    application.setIdleTimerDisabled(true);
    application.setIdleTimerDisabled(false);
    // The flag is cleared only when the dialog is shown; on a link screen or for a user who has
    // rated it stays set.
    if (publishFinished_ && !linkSharingFlow_ && !QZRateApp::hasUserRatedApplication()) {
        QZRateApp::sharedRateApp()->showUserApplicationRateDialog({});
        publishFinished_ = false;
    }
}

// Compares pointers, not ids, so two flows to the same destination stay apart. Null for a flow
// that is not in the list or got no button at layout.
std::shared_ptr<platform::Button> QZSharingMainView::buttonOfFlow(const Flow& flow) const {
    const auto at = std::find(flows_.begin(), flows_.end(), flow);
    if (at == flows_.end())
        return nullptr;
    const auto tag = static_cast<std::int64_t>(at - flows_.begin());
    for (const auto& button : buttons_)
        if (button->tag() == tag)
            return button;
    return nullptr;
}

void QZSharingMainView::onPublishFinishForFlow(const Flow& flow) {
    // Set before the null check, so a finish without a flow still counts towards the rate dialog.
    publishFinished_ = true;
    if (!flow)
        return;
    const auto id = flow->id();
    bool singleUse = isPhotos(*flow) || id == QZSharingFlow::kYouTube || id == QZSharingFlow::kRenren;
    // Facebook is matched by class rather than id, because only these kinds are single use;
    // another flow with the Facebook id keeps its button enabled.
    for (const char* name : kSingleUseClasses)
        singleUse = singleUse || platform::ClassRegistry::isKindOfClass(*flow, name);
    if (!singleUse)
        return;
    if (auto button = buttonOfFlow(flow))
        button->setEnabled(false);
}

void QZSharingMainView::onPublishError(const platform::Error&, const Flow& flow) {
    // Saving to the photo library failed, most likely for want of permission: it will fail again.
    if (!flow || !isPhotos(*flow))
        return;
    if (auto button = buttonOfFlow(flow))
        button->setEnabled(false);
}
