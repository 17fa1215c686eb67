// The embedded player of a gallery row.

#include "sharing/gallery/MediaInfoTableViewCell.h"

#include "sharing/gallery/GalleryNames.h"
#include "sharing/gallery/MediaInfo.h"

#include "marketing/grid/QZAppsGrid.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/net/UrlError.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ScrollView.h"

#include <cstdlib>
#include <typeinfo>
#include <utility>

namespace {

// Ids end up in a page's markup, in its script and in an address path, so only these ASCII
// characters pass: "aB-9_" does, "a/b" and an empty id do not.
bool isSafeVideoId(const std::string& id) {
    if (id.empty())
        return false;
    for (const char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// atoi stops at the first character that is not a digit, so "10.2" gives 10. Text without a
// leading number gives 0, which leads showEmbeded to the legacy page.
int majorSystemVersion() {
    return std::atoi(platform::DeviceProfile::current().systemVersion().c_str());
}

// The page of older systems: the address itself in an embedded object, every attribute escaped.
std::string legacyPlayerPage(const std::string& mediaUrl, const platform::Size& size) {
    const std::string url = MediaInfoTableViewCell::htmlEscape(mediaUrl);
    // The format rounds to whole numbers, so a width of 319.6 is written as "320".
    const std::string width = MediaInfoTableViewCell::htmlEscape(platform::format("%0.0f", size.width));
    const std::string height = MediaInfoTableViewCell::htmlEscape(platform::format("%0.0f", size.height));
    return "<html><head><style type=\"text/css\">body { background-color: transparent; color: white; }</style>"
           "<meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no, width=" + width + "\"/></head>"
           "<body style=\"background:#000;margin-top:0px;margin-left:0px\"><div>"
           "<object width=\"" + width + "\" height=\"" + height + "\">"
           "<param name=\"movie\" value=\"" + url + "\"></param>"
           "<param name=\"wmode\" value=\"transparent\"></param>"
           "<embed src=\"" + url + "\" type=\"application/x-shockwave-flash\" wmode=\"transparent\" width=\"" +
           width + "\" height=\"" + height + "\"></embed></object></div></body></html>";
}

} // namespace

// Each source character is replaced in a single pass over the input, so an ampersand that belongs
// to a freshly written entity is not escaped a second time.
std::string MediaInfoTableViewCell::htmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Walks the query one parameter at a time. For "watch?list=x&v=abc#t=5" the query is cut to
// "list=x&v=abc", "list=x" is passed over and "abc" is returned. The first "v=" parameter decides:
// if its id is refused, no later one is tried.
std::optional<std::string> MediaInfoTableViewCell::videoIdFromUrl(const std::string& mediaUrl) {
    const auto question = mediaUrl.find('?');
    if (question == std::string::npos)
        return std::nullopt;
    std::string query = mediaUrl.substr(question + 1);
    // The fragment has to go first, or "v=abc#t=5" would yield "abc#t=5" and be refused.
    if (const auto hash = query.find('#'); hash != std::string::npos)
        query.resize(hash);
    std::size_t start = 0;
    // Start may equal the length, as with an empty query or after the last "&" in "a=1&". The
    // component is then empty and the loop ends at the break.
    while (start <= query.size()) {
        const auto end = query.find('&', start);
        const std::string component = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component.starts_with("v=")) {
            std::string id = component.substr(2);
            // Anything but an id of letters, digits, "_" and "-" could put markup into the page.
            if (!isSafeVideoId(id))
                return std::nullopt;
            return id;
        }
        // Without this exit, adding one to npos would wrap to 0 and the scan would begin again.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return std::nullopt;
}

// The id also goes into a script string, where entities are not decoded. That works because an id
// accepted by isSafeVideoId holds nothing for htmlEscape to change; pass only such ids.
std::string MediaInfoTableViewCell::playerPage(const std::string& videoId, const platform::Size& size) {
    const std::string id = htmlEscape(videoId);
    const std::string width = htmlEscape(platform::format("%.0f", size.width));
    const std::string height = htmlEscape(platform::format("%.0f", size.height));
    return "<!DOCTYPE html><html><head>"
           "<meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no, width=" + width + "\"/>"
           "<style type=\"text/css\">body { margin: 0; background-color: #000; }</style></head><body>"
           "<div id=\"player\" data-video=\"" + id + "\" style=\"width:" + width + "px;height:" + height +
           "px;background-color:#000\"></div>"
           "<script src=\"https://www.youtube.com/iframe_api\"></script>"
           "<script>function onYouTubeIframeAPIReady() { new YT.Player('player', { width: '" + width +
           "', height: '" + height + "', videoId: '" + id +
           "', playerVars: { autoplay: 1, showinfo: 0 }, events: { onReady: function (e) { e.target.playVideo(); } } }); }"
           "</script></body></html>";
}

// The id becomes part of the path, so it is checked here again whatever the caller did. With an
// empty result showEmbeded uses the page from playerPage instead.
std::optional<std::string> MediaInfoTableViewCell::playerPageAddress(const std::string& videoId) {
    if (!isSafeVideoId(videoId))
        return std::nullopt;
    return platform::ServiceEndpoints::address(kPlayerService,
                                               "/embed/" + videoId + "?autoplay=1&showinfo=0");
}

// Searches depth first and returns the first match, the view itself included.
std::shared_ptr<platform::Button> MediaInfoTableViewCell::findButtonInView(const std::shared_ptr<platform::View>& view) {
    if (!view)
        return nullptr;
    const platform::View& v = *view;
    // typeid on the reference compares the dynamic type, so a class derived from Button does not
    // match, though its subviews are still searched. The exact match is what makes the static cast
    // valid.
    if (typeid(v) == typeid(platform::Button))
        return std::static_pointer_cast<platform::Button>(view);
    for (const auto& sub : view->subviews()) {
        if (auto button = findButtonInView(sub))
            return button;
    }
    return nullptr;
}

bool MediaInfoTableViewCell::isIphoneAppOnIpad() {
    if (platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad)
        return false;
    return QZAppsGrid::isIPad();
}

// Shows the spinner, chooses what to load and hands it to the web view. The rest happens in the
// delegate calls: webViewDidFinishLoad completes the start, didFailLoadWithError swaps in the
// built page.
void MediaInfoTableViewCell::showEmbeded(bool autostart) {
    autostart_ = autostart;
    contentView()->addSubview(activity_);
    activity_->startAnimating();
    flagTouchCancel();
    std::string page;
    std::optional<std::string> address;
    // An id left from an earlier start would let a failure of this load bring back the wrong
    // video.
    playerVideoId_.clear();
    if (majorSystemVersion() >= 6) {
        const auto id = mediaInfo_ ? videoIdFromUrl(mediaInfo_->mediaUrl) : std::nullopt;
        if (!id) {
            // No id that is safe to play: the row keeps its thumbnail.
            activity_->stopAnimating();
            activity_->removeFromSuperview();
            return;
        }
        address = playerPageAddress(*id);
        // The id is kept only while the remote address is being loaded. A non-empty playerVideoId_
        // therefore means that the fallback page has not been used yet.
        if (address)
            playerVideoId_ = *id;
        else
            page = playerPage(*id, frame_.size);
    } else {
        page = legacyPlayerPage(mediaInfo_ ? mediaInfo_->mediaUrl : "", frame_.size);
    }
    // A second start without hideEmbeded in between reuses the web view and just loads into it.
    if (!videoView_) {
        videoView_ = platform::WebView::create(frame_);
        videoView_->setDelegate(std::static_pointer_cast<MediaInfoTableViewCell>(shared_from_this()));
        contentView()->addSubview(videoView_);
    }
    if (address)
        videoView_->loadRequest(*address);
    else
        videoView_->loadHTMLString(page, kPlayerBaseUrl);
    videoView_->scrollView()->setScrollEnabled(false);
    videoView_->scrollView()->setBounces(false);
    // The spinner was added before a newly made web view and would otherwise lie hidden beneath
    // it.
    contentView()->bringSubviewToFront(activity_);
}

// Undoes showEmbeded and the changes webViewDidFinishLoad made to the row. It also works for a row
// that never had a player, which removeCellById relies on.
void MediaInfoTableViewCell::hideEmbeded() {
    flagTouchCancel();
    playerVideoId_.clear();
    activity_->stopAnimating();
    activity_->removeFromSuperview();
    if (videoView_) {
        // The delegate is detached first, so that neither the stopped load nor the blank page
        // below reports back to this cell.
        videoView_->setDelegate({});
        videoView_->stopLoading();
        videoView_->removeFromSuperview();
        videoView_->loadHTMLString("", "");
        videoView_.reset();
    }
    showButtons(false);
    showAdditionalInfo(true);
}

// A cancelled load is no sign of an unreachable host, so it does not trigger the fallback.
void MediaInfoTableViewCell::didFailLoadWithError(platform::WebView& webView, const platform::Error& error) {
    // The host's player page could not be had: the row goes on as with the host offline.
    if (&webView != videoView_.get() || playerVideoId_.empty() || error.code == platform::UrlError::Cancelled)
        return;
    // Taking the id out allows a single fallback: should the built page fail too, the empty id
    // ends the method at the check above.
    const std::string id = std::exchange(playerVideoId_, std::string());
    videoView_->loadHTMLString(playerPage(id, frame_.size), kPlayerBaseUrl);
}

void MediaInfoTableViewCell::webViewDidFinishLoad(platform::WebView& webView) {
    if (&webView != videoView_.get())
        return;
    // Once a page has loaded, a late error must not replace it with the fallback.
    playerVideoId_.clear();
    // The user may have chosen another row while the page was loading; its player must not start
    // then, nor count as viewed.
    if (!isSelected() || !autostart_)
        return;
    // Observers and button actions run from here on and may let go of the cell.
    auto keepAlive = shared_from_this();
    flagTouchCancel();
    activity_->stopAnimating();
    activity_->removeFromSuperview();
    platform::NotificationCenter::defaultCenter().post(gallery::kItemViewedNotification);
    // The player is started by a simulated tap on the first button inside the web view, except
    // when a phone app runs on an iPad.
    if (!isIphoneAppOnIpad()) {
        if (auto button = findButtonInView(videoView_))
            button->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    }
    showButtons(true);
    showAdditionalInfo(false);
    if (mediaInfo_ && mediaInfo_->promoUrl && mediaInfo_->promoText)
        showPromoAlertWithText(*mediaInfo_->promoText);
    if (mediaInfo_)
        sendAsyncClickRequest(*mediaInfo_);
}
