// QZNews: the in-app promotion alert, once per promoted address.

#include "marketing/news/QZNews.h"

#include "marketing/analytics/AnalyticsVocabulary.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/news/QZNewsDelegate.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/foundation/QZFileLib.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZReachabilityObserver.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"

std::string QZNews::shownNewsUrlsFilePath() {
    return platform::Sandbox::documentsPath() + "/" + kShownNewsUrlsFileName;
}

// Reads the file once and then answers from memory, so a later change to the file from elsewhere
// goes unnoticed until the manager is made anew. The reference points into the member and shows
// later additions too.
const std::set<std::string>& QZNews::shownNewsUrls() {
    if (shownNewsUrls_)
        return *shownNewsUrls_;
    // The set exists before the file is tried, so a missing or unreadable file counts as read and
    // leaves an empty set.
    shownNewsUrls_.emplace();
    const std::string path = shownNewsUrlsFilePath();
    if (!platform::FileSystem::exists(path))
        return *shownNewsUrls_;
    const auto file = platform::PropertyList::readFile(path);
    if (!file || !file->array()) {
        // Answered addresses must never come back: keep what cannot be read away from the next save.
        QZFileLib::setAsideUnreadableFile(path, "answered promotion addresses");
        return *shownNewsUrls_;
    }
    for (const auto& url : *file->array())
        if (url.isString())
            shownNewsUrls_->insert(*url.string());
    return *shownNewsUrls_;
}

void QZNews::addShownNewsUrl(const std::string& url) {
    // The stored addresses must be in memory first: the insert needs an existing set, and the
    // write below replaces the whole file, which would otherwise lose the earlier answers.
    shownNewsUrls();
    // An address already in the set changes nothing, so the file is not written again.
    if (!shownNewsUrls_->insert(url).second)
        return;
    platform::Array list;
    for (const auto& shown : *shownNewsUrls_)
        list.push_back(shown);
    platform::PropertyList::writeFile(shownNewsUrlsFilePath(), platform::Value(std::move(list)),
                                      platform::PropertyList::Format::Xml);
}

bool QZNews::checkIfInAppNewsAlertToShow() {
    auto grid = QZAppsGrid::sharedAppsGrid();
    const auto text = grid->inAppNewsAlertText();
    const auto url = grid->inAppNewsAlertURL();
    // The order matters: the address is looked up only after it is known to be present, and the
    // file is not read at all while offline.
    if (!QZReachabilityObserver::sharedObserver()->hasInternetReachability() || !text || !url ||
        shownNewsUrls().contains(*url))
        return false;
    if (const auto impression = grid->inAppNewsAlertImpressionURL(); impression && !impression->empty())
        sendImpressionTrackingForUrl(*impression);
    const auto& bundle = platform::Bundle::main();
    // The address is not remembered here but on the answer, so an alert that is never answered can
    // come back in a later run. "NO" is the cancel button; "YES" arrives as index 1.
    inAppNewsAlert_ = platform::AlertView::create("", *text, weakAs<QZNews>(), bundle.localizedString("NO"),
                                                  {bundle.localizedString("YES")});
    inAppNewsAlert_->setTag(kInAppNewsAlertTag);
    inAppNewsAlert_->show();
    return true;
}

void QZNews::sendImpressionTrackingForUrl(const std::string& url) {
    auto request = QZAsyncHttpRequest::create(url, "GET", true);
    request->setIsContentTypeJSON(false);
    request->sendRequest();
}

void QZNews::didDismissWithButtonIndex(platform::AlertView& alert, int index) {
    if (alert.tag() != kInAppNewsAlertTag)
        return;
    // Holds the manager until the end, since opening a link or telling the delegate runs code that
    // may let go of it.
    auto self = shared_from_this();
    // Only the alert the manager still holds is released; a newer one that replaced it stays. The
    // alert argument is not used after this point.
    if (&alert == inAppNewsAlert_.get())
        inAppNewsAlert_.reset();
    auto grid = QZAppsGrid::sharedAppsGrid();
    if (const auto url = grid->inAppNewsAlertURL()) {
        // Remembered before the link opens, because opening it may take the user out of the
        // application.
        addShownNewsUrl(*url);
        if (index == 1) {
            QZAnalitics::event(analytics_event::kPromoUrl, {{"accepted", "yes"}, {"url", *url}});
            const auto click = grid->inAppNewsAlertClickURL();
            QZHttpProxyHelper::openUrl(click && !click->empty() ? *click : *url);
        } else {
            QZAnalitics::event(analytics_event::kPromoUrl, {{"accepted", "no"}});
        }
    }
    // The delegate hears of the close for both answers, and also when the grid no longer gives an
    // address.
    if (auto delegate = delegate_.lock())
        delegate->didCloseNewsAlert();
}
