#pragma once

// MediaInfoTableViewCell: one video row of the gallery. Idle it shows the thumbnail and the info
// block (title, description, the share of thumbs up, views, author, duration). Selected, it loads
// the embedded player page in a web view in place of the thumbnail; once the page has loaded it
// shows the thumbs-up, thumbs-down and report buttons and, when the video carries a promotion,
// the question with YES / NO. The report button must be held 3 s: released sooner it explains
// that, held it asks for confirmation.
//
// The class operations keep the thumbnail cache (Caches/"YoutubeThumbPreview", one file per
// thumbnail named by its URL without "/" and ":") and send the impression (once per gallery
// visit) and click (every time) requests. Main thread only.
//
// The player page takes the video id from the video's address: only ids of letters, digits, "_"
// and "-" are put into the page (any other shows no player), and every attribute value is
// HTML-escaped, so a crafted address cannot put markup or script into the web view. The page is
// the video host's player page for the id ("youtube.mobile" + "/embed/ID?autoplay=1&showinfo=0"),
// whose movie the web view plays; with the host offline, or when that page cannot be loaded, it
// is the page that asks for the host's player script, which this web view does not run (the
// player stays black, the row's buttons work as ever).

#include "platform/graphics/Geometry.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/TableViewCell.h"
#include "platform/ui/views/WebView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class MediaInfo;
class QZAsyncHttpRequest;

namespace platform {
class ActivityIndicator;
class Button;
class Image;
class ImageView;
class Label;
class Object;
} // namespace platform

class MediaInfoTableViewCell : public platform::TableViewCell,
                               public platform::WebViewDelegate,
                               public platform::AlertViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "MediaListCell";
    static constexpr const char* kHoldHint = "Hold the button for 3 seconds to report this video as inappropriate.";
    static constexpr const char* kReportQuestion = "Do you want to report this video as inappropriate?";
    static constexpr double kReportHoldSeconds = 3.0;
    static constexpr const char* kPlayerBaseUrl = "http://www.qzserver.invalid/";
    static constexpr const char* kPlayerService = "youtube.mobile";
    enum Tag { kThumbUpTag = 1, kThumbDownTag = 2, kReportTag = 5 };

    MediaInfoTableViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    ~MediaInfoTableViewCell() override;
    static std::shared_ptr<MediaInfoTableViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                                 const std::string& reuseIdentifier,
                                                                 const std::shared_ptr<MediaInfo>& mediaInfo);
    // Reuse for another video.
    void populateCellWithMedia(const std::shared_ptr<MediaInfo>& mediaInfo);

    const std::shared_ptr<MediaInfo>& mediaInfo() const { return mediaInfo_; }
    void getIconImage(const std::shared_ptr<MediaInfo>& info);
    void iconLoadCallback(QZAsyncHttpRequest& request);
    void showAdditionalInfo(bool show);
    void showButtons(bool show);
    void updateCell();
    // A vote button's action: tag 1 up, 2 down, 5 flag.
    void touchClose(int tag);
    void flagTouchDown();
    void flagTouchUp();
    void flagTouchCancel();
    void flagItem();
    void showEmbeded(bool autostart);
    void showEmbeded() { showEmbeded(true); }
    void hideEmbeded();
    void showPromoAlertWithText(const std::string& text);
    void hidePromoAlert();
    void openURL();
    void setSelected(bool selected, bool animated = false) override;
    void showSelectedBackground(bool show);
    void layoutSubviews() override;

    // Views, for the screen and its checks.
    const std::shared_ptr<platform::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<platform::Label>& descriptionLabel() const { return description_; }
    const std::shared_ptr<platform::Label>& ratioLabel() const { return ratio_; }
    const std::shared_ptr<platform::Label>& viewsLabel() const { return views_; }
    const std::shared_ptr<platform::Label>& authorLabel() const { return author_; }
    const std::shared_ptr<platform::Label>& durationLabel() const { return duration_; }
    const std::shared_ptr<platform::ImageView>& likeView() const { return likeView_; }
    const std::shared_ptr<platform::WebView>& videoView() const { return videoView_; }
    const std::shared_ptr<platform::ActivityIndicator>& activity() const { return activity_; }
    const std::shared_ptr<platform::Button>& likeButton() const { return like_; }
    const std::shared_ptr<platform::Button>& unlikeButton() const { return unlike_; }
    const std::shared_ptr<platform::Button>& flagButton() const { return flag_; }
    const std::shared_ptr<platform::Label>& promoTextLabel() const { return promoText_; }
    const std::shared_ptr<platform::Button>& promoYesButton() const { return btnPromoYes_; }
    const std::shared_ptr<platform::Button>& promoNoButton() const { return btnPromoNo_; }
    bool isPromoShown() const { return isPromoShown_; }
    const std::shared_ptr<platform::View>& selectedBackView() const { return selectedBackView_; }

    // platform::WebViewDelegate, platform::AlertViewDelegate
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;
    void didDismissWithButtonIndex(platform::AlertView& alert, int index) override;

    // ---- class operations: texts
    // "00:45", "02:05", "01:02:05".
    static std::string durationString(int seconds);
    // The count in the locale's decimal style in the localized "%@ views".
    static std::string viewCountString(int count);
    // The video id of a video address (the "v=" query value), when it is safe to put into a page.
    static std::optional<std::string> videoIdFromUrl(const std::string& mediaUrl);
    static std::string playerPage(const std::string& videoId, const platform::Size& size);
    // The video host's player page for the id; nothing while the host is offline.
    static std::optional<std::string> playerPageAddress(const std::string& videoId);
    static std::string htmlEscape(const std::string& text);
    static std::shared_ptr<platform::Button> findButtonInView(const std::shared_ptr<platform::View>& view);
    static bool isIphoneAppOnIpad();

    // ---- class operations: the thumbnail cache and tracking requests
    static std::string iconStorePath();
    static std::string getKeyFromUrl(const std::string& url);
    static std::string getIconStringPath(const std::string& key);
    static std::string getIconPath(const QZAsyncHttpRequest& request);
    // The cached thumbnail, else nullptr; then, with a callback, a request for it is started
    // (its id the video's id).
    static std::shared_ptr<platform::Image>
    getImage(const MediaInfo& info, std::shared_ptr<platform::Object> target,
             std::function<void(QZAsyncHttpRequest&)> callback);
    static void saveIcon(const QZAsyncHttpRequest& request);
    // Empties the cache folder when it holds more than 10 MB.
    static void limitIconCacheSize();
    void sendAsyncImpressionRequest(const MediaInfo& info);
    void sendAsyncClickRequest(const MediaInfo& info);

    std::string className() const override { return "MediaInfoTableViewCell"; }

private:
    struct Layout;
    static const Layout& layout(bool ipad);
    void setUp(const std::shared_ptr<MediaInfo>& mediaInfo);
    void observe(const std::shared_ptr<MediaInfo>& mediaInfo);
    void showThumbnail();
    std::shared_ptr<platform::Label> makeLabel(const platform::Rect& frame);
    std::shared_ptr<platform::Button> makeVoteButton(const char* image, int tag);
    std::shared_ptr<MediaInfoTableViewCell> self();

    std::shared_ptr<platform::ImageView> imgView_;
    std::shared_ptr<platform::ImageView> likeView_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> description_;
    std::shared_ptr<platform::Label> author_;
    std::shared_ptr<platform::Label> duration_;
    std::shared_ptr<platform::Label> views_;
    std::shared_ptr<platform::Label> ratio_;
    std::shared_ptr<platform::WebView> videoView_;
    std::shared_ptr<MediaInfo> mediaInfo_;
    std::shared_ptr<platform::ActivityIndicator> activity_;
    bool isIpad_ = false;
    int thumbSize_ = 100;
    platform::Rect frame_;
    std::shared_ptr<platform::Button> like_;
    std::shared_ptr<platform::Button> unlike_;
    std::shared_ptr<platform::Button> flag_;
    double flagBtnTouchStart_ = 0;
    bool autostart_ = true;
    std::string playerVideoId_; // of the host's player page loading, for the page in its stead
    std::shared_ptr<platform::Label> promoText_;
    std::shared_ptr<platform::Button> btnPromoYes_;
    std::shared_ptr<platform::Button> btnPromoNo_;
    bool isPromoShown_ = false;
    std::shared_ptr<platform::View> selectedBackView_;
    std::uint64_t thumbedToken_ = 0;
};
