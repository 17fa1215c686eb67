/*
 * Decides whether the user may be asked for a rating, runs the dialog and records the outcome. The
 * check reads the grid's link, the network state, user defaults and a property list in the
 * documents directory; the dialog's end writes the pop-up time and the list that the next check
 * reads. An open dialog is marked by the held overlay, which blocks a second one and tells the two
 * passes of rateDialogFinished() apart. A written comment takes its own path, as a POST to the
 * server.
 */
#include "marketing/rate/QZRateThisApp.h"

#include "marketing/MarketingConstants.h"
#include "marketing/gridui/QZAGWindowView.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/news/QZNews.h"
#include "marketing/rate/QZRateThisAppView.h"
#include "marketing/detail/MarketingState.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/foundation/QZFileLib.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Utf16.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/app/Application.h"

namespace {

// A time below this was never written.
constexpr double kNeverShown = 100;

double now() {
    return platform::Clock::shared().now();
}

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// The readable properties file, or an empty one; an unreadable file is set aside first so the
// next write cannot destroy what it held.
platform::Dictionary readProperties(const std::string& path, bool& found) {
    // Tells an empty but readable file from a missing or unreadable one.
    found = false;
    if (!platform::FileSystem::exists(path))
        return {};
    const auto file = platform::PropertyList::readFile(path);
    if (const auto* fields = file ? file->dictionary() : nullptr) {
        found = true;
        return *fields;
    }
    QZFileLib::setAsideUnreadableFile(path, "rate properties");
    return {};
}

} // namespace

std::shared_ptr<QZRateThisApp> QZRateThisApp::sharedRateApp() {
    auto& rate = marketing::detail::marketingState().sharedRateThisApp;
    if (!rate)
        rate = std::make_shared<QZRateThisApp>();
    return rate;
}

bool QZRateThisApp::rateApp(std::weak_ptr<QZRateAppDelegate> delegate, const std::string& applicationId) {
    if (hasUserRatedApplication())
        return false;
    sharedRateApp()->showUserApplicationRateDialog(std::move(delegate), applicationId);
    return true;
}

// The tests run in order and the first that settles the matter returns. Debug mode skips the
// pop-up gate, the stars and the ask record, but not the link and network tests.
bool QZRateThisApp::hasUserRatedApplication() {
    const auto link = QZAppsGrid::sharedAppsGrid()->rateAppUrl();
    if (!link || platform::utf16Length(*link) <= 1)
        return true;
    if (!QZReachabilityObserver::sharedObserver()->hasInternetReachability())
        return true;
    if (QZNews::sharedNews()->debugMode())
        return false;
    if (!canShowPopUpAlert())
        return true;
    if (platform::UserDefaults::standard().integerForKey(kStarsKey) > 0)
        return true;
    bool found = false;
    const auto properties = readProperties(documentsPath(kPropertiesFile), found);
    const auto* count = properties.find(kAskCountKey);
    if (!found || !count)
        return false;
    // Counts up to 2 allow another ask once 57600 s (16 hours) have passed: asked at 1000, the
    // answer stays true until 58600. A missing date reads as 0. From 3 on, time no longer matters
    // and the answer is true.
    if (count->asInt() <= kAsksThatEndAsking - 1) {
        const auto* asked = properties.find(kAskDateKey);
        const double askedAt = asked && asked->date() ? asked->date()->seconds : 0;
        return now() < askedAt + kPauseAfterAsk;
    }
    return true;
}

bool QZRateThisApp::canShowPopUpAlert() {
    const double last = platform::UserDefaults::standard().doubleForKey(kDefaultsPopUpTime);
    if (last < kNeverShown)
        return true;
    const double interval = QZNews::sharedNews()->debugMode() ? kDebugPopUpInterval : kPopUpInterval;
    // The comparison is strict: with a last pop-up at 1000 and an interval of 64800 s (18 hours),
    // the gate opens only after 65800.
    return last + interval < now();
}

void QZRateThisApp::resetPopUpAlertTime() {
    platform::UserDefaults::standard().setDouble(kDefaultsPopUpTime, now());
}

void QZRateThisApp::userWasAskedToRateApplication(bool rated) {
    resetPopUpAlertTime();
    const std::string path = documentsPath(kPropertiesFile);
    bool found = false;
    // The whole file is rewritten from what was read, so unrelated keys survive. A count of 1
    // becomes 2, or 3 at once when rated; with no stored count an unrated ask gives 1.
    auto properties = readProperties(path, found);
    const auto* count = properties.find(kAskCountKey);
    std::int64_t asks = count ? count->asInt() + 1 : 1;
    if (rated)
        asks = kAsksThatEndAsking;
    properties.set(kAskDateKey, platform::Date{now()});
    properties.set(kAskCountKey, asks);
    platform::PropertyList::writeFile(path, platform::Value(std::move(properties)), platform::PropertyList::Format::Xml);
}

std::string QZRateThisApp::documentsPath(const std::string& name) {
    return QZUtils::documentsPath(name);
}

std::string QZRateThisApp::reviewLink(const std::string& linkTemplate, const std::string& applicationId) {
    // The template comes from the server: it is filled as text, never as a format.
    std::string link = linkTemplate;
    if (const auto mark = link.find("%@"); mark != std::string::npos)
        link.replace(mark, 2, applicationId);
    return link;
}

// The limit is in UTF-16 units but the string is cut by bytes, so the index is turned into a UTF-8
// offset first.
std::string QZRateThisApp::cutComment(const std::string& comment) {
    if (platform::utf16Length(comment) <= static_cast<std::size_t>(kMostCommentCharacters))
        return comment;
    // An index inside a surrogate pair answers the pair's start: the emoji goes whole.
    return comment.substr(0, platform::utf8OffsetForUtf16Index(comment, kMostCommentCharacters));
}

std::shared_ptr<QZRateThisAppView> QZRateThisApp::rateView() const {
    if (!rateAppView_)
        return nullptr;
    for (const auto& child : rateAppView_->subviews())
        if (auto panel = std::dynamic_pointer_cast<QZRateThisAppView>(child))
            return panel;
    return nullptr;
}

void QZRateThisApp::showUserApplicationRateDialog(std::weak_ptr<QZRateAppDelegate> delegate,
                                                  const std::string& applicationId) {
    // Returning before the assignments leaves the open dialog's delegate and id as they were.
    if (rateAppView_)
        return;
    delegate_ = std::move(delegate);
    applicationIdString_ = applicationId;
    auto panel = QZRateThisAppView::create();
    panel->setDelegate(weakAs<QZRateThisApp>());
    rateAppView_ = QZAGWindowView::initAndAddToKeyWindow();
    rateAppView_->addSubviewAndCenterIt(panel, [] {});
}

// Runs in two passes when an overlay is open. The first slides it away and returns; the end of the
// slide clears the overlay and calls again, and only that second pass records the ask, opens the
// store if rated and tells the delegate.
void QZRateThisApp::rateDialogFinished(bool rated) {
    // Keeps the object alive to the end, even if a callee such as the delegate releases the last
    // outside owner.
    auto self = sharedAs<QZRateThisApp>();
    if (rateAppView_) {
        rateAppView_->slideDownSubviewsAndRemoveFromSuperview([weak = weakAs<QZRateThisApp>(), rated] {
            if (auto me = weak.lock()) {
                // Must be cleared before the repeat call, or that call would start another slide
                // instead of finishing.
                me->rateAppView_.reset();
                me->rateDialogFinished(rated);
            }
        });
        return;
    }
    userWasAskedToRateApplication(rated);
    if (rated) {
        const auto link = QZAppsGrid::sharedAppsGrid()->rateAppUrl();
        const std::string linkTemplate = link && !link->empty() ? *link : kDefaultReviewLink;
        platform::Application::shared().openURL(reviewLink(linkTemplate, applicationIdString_));
    }
    if (auto delegate = delegate_.lock())
        delegate->userFinishedRatingApp();
}

void QZRateThisApp::sendRateComment(const std::string& comment, int stars) {
    auto params = QZAppsGrid::sharedAppsGrid()->genericUrlParameters();
    params.set("appId", QZAppsGridItem::getAppURLScheme().value_or(""));
    params.set("devel", QZNews::sharedNews()->debugMode() ? "true" : "false");
    params.set("stars", std::to_string(stars));
    std::string path = kRateCommentPath;
    // The constant must keep its "%@": without it find() gives npos and replace() throws
    // std::out_of_range. On a tablet the path becomes "/rest/parlane/v1/rate-app/ipad/", and
    // substr(1) below drops its leading slash.
    path.replace(path.find("%@"), 2, isTablet() ? "ipad" : "iphone");
    const std::string address = "http" + QZHttpProxyHelper::marker(QZHttpProxyHelper::Host::Primary) + path.substr(1);
    auto request = QZAsyncHttpRequest::create(QZURLUtils::urlStringWithParameters(address, params), "POST", true);
    request->setIsContentTypeJSON(false);
    // The answer is not read: a failed comment is neither retried nor reported.
    request->setCallbackSelector(shared_from_this(), [](QZAsyncHttpRequest&) {});
    // The stars and the other parameters travel in the URL; the body is the comment alone.
    request->sendRequestWithBody(cutComment(comment));
}
