/*
 * Builds a video row's views and switches them between the info block, the vote and report
 * buttons, and the promotion question. initWithStyle and populateCellWithMedia give the row its
 * video, start its thumbnail and send its impression; after that, touches, alerts and the thumbed
 * notification drive the changes. Views are created on first use, then kept as members and only
 * added to or removed from the content view. Callbacks that outlive a call hold the cell weakly,
 * except the 3 s report hold, which keeps it alive. Votes and reports go to the shared
 * MyMediaList, whose report rows are read back for the thumbs-up share.
 */
#include "sharing/gallery/MediaInfoTableViewCell.h"

#include "sharing/gallery/GalleryNames.h"
#include "sharing/gallery/MediaButton.h"
#include "sharing/gallery/MediaInfo.h"
#include "sharing/gallery/MyMediaList.h"

#include "marketing/analytics/AnalyticsVocabulary.h"
#include "marketing/analytics/QZAnalitics.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/time/NumberFormatter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageName.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

// Names the pending report hold in the run loop. Scheduling and cancelling must use the same key,
// or a released button would still bring up the question.
constexpr char kFlagItemKey[] = "flagItem";

// Keeps the view's size, which makeVoteButton has already taken from the picture.
void moveTo(platform::View& view, double x, double y) {
    const auto size = view.frame().size;
    view.setFrame(platform::Rect::make(x, y, size.width, size.height));
}

// The keys are the English texts themselves, such as "YES" or kHoldHint, so rewording one also
// changes the key its translations are looked up by.
std::string localized(const std::string& key) {
    return platform::Bundle::main().localizedString(key);
}

} // namespace

// Phone / tablet layout; t is the thumbnail size.
struct MediaInfoTableViewCell::Layout {
    int thumbSize;
    double titleY, titleW, titleH, titleFont;
    double descY, descW, descH, descFont;
    platform::Rect likeIcon; // x relative to t + 20
    double ratioX, infoY, infoW, infoH, infoFont;
    double viewsX, authorY, authorW;
    double voteX, voteY, reportY;
    double promoX, promoW, promoH, promoFont;
    int promoLines;
    double promoNoX, promoYesX, promoButtonY, promoButtonFont;
};

const MediaInfoTableViewCell::Layout& MediaInfoTableViewCell::layout(bool ipad) {
    // The values are positional and follow the order of Layout's fields, so a field added or moved
    // there needs the same change in both tables. Most x values are distances from the thumbnail
    // size: promoNoX 20 on the phone puts the NO button at 100 + 20 = 120.
    static const Layout phone{100, 5,   200, 40, 15, 40, 190, 40, 12, platform::Rect::make(0, 75, 19, 17),
                              45,  75,  90,  20, 12, 120, 95, 100, 21, 50, 42, 15, 195, 70, 16, 3,
                              20,  120, 70,  18};
    static const Layout tablet{300, 5,   438, 80, 30, 80, 438, 80, 24, platform::Rect::make(0, 202, 39, 31),
                               65,  200, 224, 40, 24, 234, 240, 224, 55, 125, 109, 35, 410, 200, 30, 4,
                               45,  245, 200, 30};
    return ipad ? tablet : phone;
}

MediaInfoTableViewCell::MediaInfoTableViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

MediaInfoTableViewCell::~MediaInfoTableViewCell() {
    // Uses the bare this, since shared_from_this no longer works once destruction has begun.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kFlagItemKey);
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
}

// Needs the cell to be owned by a shared_ptr already, so it must not be called from the
// constructor.
std::shared_ptr<MediaInfoTableViewCell> MediaInfoTableViewCell::self() {
    return std::static_pointer_cast<MediaInfoTableViewCell>(shared_from_this());
}

std::shared_ptr<MediaInfoTableViewCell>
MediaInfoTableViewCell::initWithStyle(platform::TableViewCellStyle style, const std::string& reuseIdentifier,
                                      const std::shared_ptr<MediaInfo>& mediaInfo) {
    // Setup is a second step because setUp calls self(), which works only after make_shared has
    // returned an owned cell.
    auto cell = std::make_shared<MediaInfoTableViewCell>(style, reuseIdentifier);
    cell->setUp(mediaInfo);
    return cell;
}

void MediaInfoTableViewCell::observe(const std::shared_ptr<MediaInfo>& mediaInfo) {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Drops the registration for the previous video first; a reused row would otherwise still
    // refresh when that one is voted on.
    if (thumbedToken_)
        center.removeObserver(thumbedToken_);
    std::weak_ptr<MediaInfoTableViewCell> weak = self();
    thumbedToken_ = center.addObserver(weak_from_this(), gallery::kMediaThumbedNotification, mediaInfo,
                                       [weak](const platform::Notification&) {
                                           if (auto cell = weak.lock())
                                               cell->updateCell();
                                       });
}

void MediaInfoTableViewCell::setUp(const std::shared_ptr<MediaInfo>& mediaInfo) {
    autostart_ = true;
    observe(mediaInfo);
    isIpad_ = platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    mediaInfo_ = mediaInfo;
    thumbSize_ = layout(isIpad_).thumbSize;
    frame_ = platform::Rect::make(10, 10, thumbSize_, thumbSize_);

    selectedBackView_ = platform::View::create(bounds());
    selectedBackView_->setBackgroundColor(platform::Color::rgba(0.855, 0.917, 0.957));
    selectedBackView_->setHidden(true);
    insertSubview(selectedBackView_, 0);

    activity_ = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
    // Centres the 37-point spinner over the thumbnail, which starts at 10. The division is between
    // integers: the phone gets 10 + 63 / 2 = 41, the tablet 10 + 263 / 2 = 141.
    const double offset = 10 + (thumbSize_ - 37) / 2;
    activity_->setFrame(platform::Rect::make(offset, offset, 37, 37));
    activity_->setHidesWhenStopped(true);

    imgView_ = platform::ImageView::create(frame_);
    imgView_->setClipsToBounds(true);
    imgView_->setContentMode(platform::ContentMode::scaleAspectFill);
    imgView_->setBackgroundColor(platform::Color::clear());
    showThumbnail();
    contentView()->addSubview(imgView_);
    // Must come after isIpad_, thumbSize_ and mediaInfo_ are set, as the labels take their frames
    // and texts from them.
    showAdditionalInfo(true);
    if (mediaInfo_)
        sendAsyncImpressionRequest(*mediaInfo_);
}

void MediaInfoTableViewCell::showThumbnail() {
    if (!mediaInfo_)
        return;
    getIconImage(mediaInfo_);
}

// info must not be null. The request may finish after the row is gone, hence the weak pointer in
// its callback. A null image is set on purpose: it clears the previous picture while the spinner
// runs.
void MediaInfoTableViewCell::getIconImage(const std::shared_ptr<MediaInfo>& info) {
    std::weak_ptr<MediaInfoTableViewCell> weak = self();
    auto image = getImage(*info, shared_from_this(), [weak](QZAsyncHttpRequest& request) {
        if (auto cell = weak.lock())
            cell->iconLoadCallback(request);
    });
    imgView_->setImage(image);
    if (image) {
        activity_->stopAnimating();
        activity_->removeFromSuperview();
        return;
    }
    contentView()->addSubview(activity_);
    activity_->startAnimating();
}

void MediaInfoTableViewCell::populateCellWithMedia(const std::shared_ptr<MediaInfo>& mediaInfo) {
    // The promotion and any pending report hold belong to the old video, so both end before
    // mediaInfo_ changes. Otherwise a hold begun on one video could ask its question about the
    // next.
    hidePromoAlert();
    flagTouchCancel();
    autostart_ = true;
    mediaInfo_ = mediaInfo;
    observe(mediaInfo);
    hideEmbeded();
    imgView_->setImage(nullptr);
    // Taking the thumbnail out and adding it again puts it above the content view's other
    // subviews.
    imgView_->removeFromSuperview();
    contentView()->addSubview(imgView_);
    showThumbnail();
    if (mediaInfo_)
        sendAsyncImpressionRequest(*mediaInfo_);
}

std::shared_ptr<platform::Label> MediaInfoTableViewCell::makeLabel(const platform::Rect& frame) {
    auto label = platform::Label::create(frame);
    label->setBackgroundColor(platform::Color::clear());
    label->setTextAlignment(platform::TextAlignment::left);
    return label;
}

// Refreshes the info block from mediaInfo_ and the user's own vote, or takes it off the row. The
// title is handled apart: it is created and updated in both cases and stays on the row when show
// is false, which is why showPromoAlertWithText hides it itself.
void MediaInfoTableViewCell::showAdditionalInfo(bool show) {
    const Layout& l = layout(isIpad_);
    const double t = thumbSize_;
    if (!title_) {
        title_ = makeLabel(platform::Rect::make(t + 20, l.titleY, l.titleW, l.titleH));
        title_->setFont(platform::Font::boldSystemFont(l.titleFont));
        title_->setNumberOfLines(2);
        contentView()->addSubview(title_);
    }
    title_->setText(mediaInfo_ ? mediaInfo_->title : "");
    // Copies of the pointers as they are on entry; views not created yet are null and are skipped
    // when hiding.
    const std::shared_ptr<platform::View> infoViews[] = {description_, author_, duration_, views_, ratio_, likeView_};
    if (!show) {
        for (const auto& view : infoViews) {
            if (view)
                view->removeFromSuperview();
        }
        return;
    }
    if (!mediaInfo_)
        return;
    const auto& info = *mediaInfo_;
    if (!description_) {
        description_ = makeLabel(platform::Rect::make(t + 20, l.descY, l.descW, l.descH));
        description_->setFont(platform::Font::systemFont(l.descFont));
        description_->setNumberOfLines(3);
    }
    description_->setText(info.description);
    contentView()->addSubview(description_);

    int up = info.thumbsUp;
    int down = info.thumbsDown;
    // The user's own vote is added on top of the video's counts: with 3 up and 1 down, a thumb up
    // here makes it 4 of 5.
    if (auto row = MyMediaList::sharedMyMediaList()->mediaReport()->rowForVideo(info.videoId)) {
        up += row->thumbUp() ? 1 : 0;
        down += row->thumbDown() ? 1 : 0;
    }
    if (!likeView_) {
        likeView_ = platform::ImageView::create(platform::Rect::make(t + 20, l.likeIcon.origin.y,
                                                                     l.likeIcon.size.width, l.likeIcon.size.height));
        likeView_->setImage(imageNamed(platform::familyImageName("mini-thumb.png", isIpad_, "Ipad")));
    }
    if (!ratio_) {
        ratio_ = makeLabel(platform::Rect::make(t + l.ratioX, l.infoY, l.infoW, l.infoH));
        ratio_->setFont(platform::Font::boldSystemFont(l.infoFont));
        ratio_->setTextColor(platform::Color::rgba(0, 0.58, 0));
    }
    // Without votes there is no share to show, and the test also keeps the division below from
    // dividing by zero.
    if (up + down < 1) {
        ratio_->removeFromSuperview();
        likeView_->removeFromSuperview();
    } else {
        contentView()->addSubview(likeView_);
        // The cast to int cuts the fraction off, so 2 up and 1 down shows 66%, not 67%.
        ratio_->setText(platform::format("%d%%", static_cast<int>(static_cast<double>(up) / (up + down) * 100)));
        contentView()->addSubview(ratio_);
    }

    if (!views_) {
        views_ = makeLabel(platform::Rect::make(t + l.viewsX, l.infoY, l.infoW, l.infoH));
        views_->setFont(platform::Font::systemFont(l.infoFont));
        views_->setTextAlignment(platform::TextAlignment::right);
        views_->setAdjustsFontSizeToFitWidth(true);
    }
    if (info.viewCount >= 1) {
        views_->setText(viewCountString(info.viewCount));
        contentView()->addSubview(views_);
    } else {
        views_->removeFromSuperview();
    }

    if (!author_) {
        author_ = makeLabel(platform::Rect::make(t + 20, l.authorY, l.authorW, l.infoH));
        author_->setFont(platform::Font::boldSystemFont(l.infoFont));
    }
    author_->setText(info.author);
    contentView()->addSubview(author_);

    if (!duration_) {
        // Shares its x and width with the views label, so the two right-aligned texts end on the
        // same edge: on the phone at 100 + 120 + 90 = 310.
        duration_ = makeLabel(platform::Rect::make(t + l.viewsX, l.authorY, l.infoW, l.infoH));
        duration_->setFont(platform::Font::systemFont(l.infoFont));
        duration_->setTextAlignment(platform::TextAlignment::right);
    }
    if (info.duration >= 1) {
        duration_->setText(durationString(info.duration));
        contentView()->addSubview(duration_);
    } else {
        duration_->removeFromSuperview();
    }
}

std::shared_ptr<platform::Button> MediaInfoTableViewCell::makeVoteButton(const char* image, int tag) {
    auto button = platform::Button::create(platform::ButtonType::custom);
    auto picture = imageNamed(platform::familyImageName(image, isIpad_, "Ipad"));
    button->setImage(picture, platform::ControlState::normal);
    // Without a picture the button keeps its initial frame, and the buttons placed after it shift
    // accordingly.
    if (picture)
        button->setFrame(platform::Rect::make(0, 0, picture->size().width, picture->size().height));
    button->setTag(tag);
    return button;
}

// Creates the three buttons once, on the first show; like_ being set stands for all three. Later
// calls only add them to the content view or remove them.
void MediaInfoTableViewCell::showButtons(bool show) {
    if (!show) {
        for (const auto& button : {like_, unlike_, flag_}) {
            if (button)
                button->removeFromSuperview();
        }
        return;
    }
    if (!like_) {
        const Layout& l = layout(isIpad_);
        // The cell owns the buttons and the buttons own their actions, so a strong pointer here
        // would form a cycle and the cell would never be freed.
        std::weak_ptr<MediaInfoTableViewCell> weak = self();
        like_ = makeVoteButton("thumbs-up-button.png", kThumbUpTag);
        moveTo(*like_, thumbSize_ + l.voteX, l.voteY);
        unlike_ = makeVoteButton("thumbs-down-button.png", kThumbDownTag);
        // Each button is placed from the right edge of the one before, so the row follows the
        // picture widths; the report button leaves a gap of 8.
        moveTo(*unlike_, like_->frame().maxX(), l.voteY);
        flag_ = makeVoteButton("report-button.png", kReportTag);
        moveTo(*flag_, unlike_->frame().maxX() + 8, l.reportY);
        for (const auto& button : {like_, unlike_}) {
            const int tag = button->tag();
            button->addAction(platform::ControlEvent::touchUpInside, [weak, tag] {
                if (auto cell = weak.lock())
                    cell->touchClose(tag);
            });
        }
        flag_->addAction(platform::ControlEvent::touchDown, [weak] {
            if (auto cell = weak.lock())
                cell->flagTouchDown();
        });
        flag_->addAction(platform::ControlEvent::touchUpInside, [weak] {
            if (auto cell = weak.lock())
                cell->flagTouchUp();
        });
        // Sliding off the button or losing the touch ends the hold silently; only a release on the
        // button can show the hint.
        flag_->addAction(platform::ControlEvent::touchUpOutside | platform::ControlEvent::touchDragExit |
                             platform::ControlEvent::touchCancel,
                         [weak] {
                             if (auto cell = weak.lock())
                                 cell->flagTouchCancel();
                         });
    }
    for (const auto& button : {like_, unlike_, flag_})
        contentView()->addSubview(button);
}

void MediaInfoTableViewCell::updateCell() {
    showButtons(false);
    showAdditionalInfo(true);
}

void MediaInfoTableViewCell::touchClose(int tag) {
    // The notification and the list update below run other code, which may let go of this row or
    // give it another video. keepAlive holds the cell, and info holds the video that was voted on.
    auto keepAlive = self();
    flagTouchCancel();
    if (!mediaInfo_)
        return;
    auto info = mediaInfo_;
    if (tag == kThumbUpTag)
        QZAnalitics::event(analytics_event::kVideoGalleryFlags, platform::Dictionary{{"flags", "up"}});
    if (tag == kThumbDownTag) {
        QZAnalitics::event(analytics_event::kVideoGalleryFlags, platform::Dictionary{{"flags", "down"}});
        platform::NotificationCenter::defaultCenter().post(gallery::kMediaThumbedDownNotification, nullptr,
                                                           platform::Dictionary{{gallery::kVideoIdKey, info->videoId}});
    }
    // Comes before showAdditionalInfo, which reads the user's row from the same list again to work
    // out the share.
    MyMediaList::sharedMyMediaList()->updateMedia(info, tag == kThumbUpTag, tag == kThumbDownTag, tag == kReportTag);
    showButtons(false);
    showAdditionalInfo(true);
}

void MediaInfoTableViewCell::flagTouchDown() {
    flagBtnTouchStart_ = platform::Clock::shared().monotonic();
    // The perform keeps the cell alive for its 3 s, as a held button would.
    platform::RunLoop::main().performAfterDelay(shared_from_this(), kReportHoldSeconds, [cell = self()] {
        cell->flagItem();
    }, kFlagItemKey);
}

void MediaInfoTableViewCell::flagTouchUp() {
    flagTouchCancel();
    // Released after 1.2 s, the hint appears. Released after 3.5 s, nothing more happens, as
    // flagItem has already asked.
    if (platform::Clock::shared().monotonic() - flagBtnTouchStart_ < kReportHoldSeconds) {
        auto alert = platform::AlertView::create("", localized(kHoldHint), self(), localized("OK"));
        alert->show();
    }
}

void MediaInfoTableViewCell::flagTouchCancel() {
    // Matches on this cell and the key together, so holds on other rows go on. Does no harm when
    // nothing is pending.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kFlagItemKey);
}

void MediaInfoTableViewCell::flagItem() {
    // NO is the cancel button with index 0, so didDismissWithButtonIndex reports the video only on
    // YES.
    auto alert = platform::AlertView::create("", localized(kReportQuestion), self(), localized("NO"),
                                             {localized("YES")});
    alert->show();
}

void MediaInfoTableViewCell::didDismissWithButtonIndex(platform::AlertView&, int index) {
    // The early-release hint also ends here: its single OK button has index 0 and changes nothing.
    if (index == 0 || !mediaInfo_)
        return;
    auto keepAlive = self();
    // Keeps the reported video for updateMedia even if an observer of the notification gives this
    // row another one.
    auto info = mediaInfo_;
    QZAnalitics::event(analytics_event::kVideoGalleryFlags, platform::Dictionary{{"flags", "offensive"}});
    showButtons(false);
    showAdditionalInfo(true);
    platform::NotificationCenter::defaultCenter().post(gallery::kMediaFlaggedNotification, nullptr,
                                                       platform::Dictionary{{gallery::kVideoIdKey, info->videoId}});
    MyMediaList::sharedMyMediaList()->updateMedia(info, false, false, true);
}

void MediaInfoTableViewCell::showPromoAlertWithText(const std::string& text) {
    isPromoShown_ = true;
    showAdditionalInfo(false);
    showButtons(false);
    const Layout& l = layout(isIpad_);
    const double t = thumbSize_;
    // promoText_ stands for all three promotion views, which are created together. The text starts
    // at y 0 and the buttons lie right below it: on the phone it is 70 high and promoButtonY is
    // 70.
    if (!promoText_) {
        std::weak_ptr<MediaInfoTableViewCell> weak = self();
        btnPromoNo_ = MediaButton::customMediaButtonAtPosition({t + l.promoNoX, l.promoButtonY});
        btnPromoNo_->setTitle(localized("NO"), platform::ControlState::normal);
        btnPromoNo_->titleLabel()->setFont(platform::Font::systemFont(l.promoButtonFont));
        btnPromoNo_->addAction(platform::ControlEvent::touchUpInside, [weak] {
            if (auto cell = weak.lock())
                cell->hidePromoAlert();
        });
        btnPromoYes_ = MediaButton::customMediaButtonAtPosition({t + l.promoYesX, l.promoButtonY});
        btnPromoYes_->setTitle(localized("YES"), platform::ControlState::normal);
        btnPromoYes_->titleLabel()->setFont(platform::Font::boldSystemFont(l.promoButtonFont));
        btnPromoYes_->addAction(platform::ControlEvent::touchUpInside, [weak] {
            if (auto cell = weak.lock())
                cell->openURL();
        });
        promoText_ = makeLabel(platform::Rect::make(t + l.promoX, 0, l.promoW, l.promoH));
        promoText_->setFont(platform::Font::boldSystemFont(l.promoFont));
        promoText_->setTextAlignment(platform::TextAlignment::center);
        promoText_->setNumberOfLines(l.promoLines);
        promoText_->setAdjustsFontSizeToFitWidth(true);
    }
    promoText_->setText(text);
    contentView()->addSubview(promoText_);
    contentView()->addSubview(btnPromoNo_);
    contentView()->addSubview(btnPromoYes_);
    // The promotion text covers the title's place, and showAdditionalInfo(false) leaves the title
    // on the row.
    if (title_)
        title_->setHidden(true);
}

void MediaInfoTableViewCell::hidePromoAlert() {
    // The casts give the two buttons and the label one common type, which the braced list needs.
    for (const std::shared_ptr<platform::View>& view : {std::static_pointer_cast<platform::View>(btnPromoNo_),
                                                        std::static_pointer_cast<platform::View>(btnPromoYes_),
                                                        std::static_pointer_cast<platform::View>(promoText_)}) {
        if (view)
            view->removeFromSuperview();
    }
    if (title_)
        title_->setHidden(false);
    // Runs only when a promotion was really open. setSelected and populateCellWithMedia call this
    // for rows that never had one, and those must not suddenly get vote buttons. The info block
    // stays off, as the buttons take its place.
    if (isPromoShown_) {
        showAdditionalInfo(false);
        showButtons(true);
    }
    isPromoShown_ = false;
}

void MediaInfoTableViewCell::openURL() {
    // Keeps the cell alive until hidePromoAlert has run, whatever opening the address sets off.
    auto keepAlive = self();
    if (mediaInfo_ && mediaInfo_->promoUrl)
        platform::Application::shared().openURL(*mediaInfo_->promoUrl);
    // The question closes on YES even when the video has no promotion address.
    hidePromoAlert();
}

void MediaInfoTableViewCell::setSelected(bool selected, bool animated) {
    // Only losing the selection acts here; the highlight behind the row is switched separately,
    // through showSelectedBackground.
    TableViewCell::setSelected(selected, animated);
    if (!selected)
        hidePromoAlert();
}

void MediaInfoTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The selected background follows the cell's size.
    if (selectedBackView_)
        selectedBackView_->setFrame(bounds());
}

void MediaInfoTableViewCell::showSelectedBackground(bool show) {
    if (selectedBackView_) {
        // The view was created in setUp with the bounds of that time, so it is fitted to the row
        // again before it shows.
        selectedBackView_->setFrame(bounds());
        selectedBackView_->setHidden(!show);
    }
}

std::string MediaInfoTableViewCell::durationString(int seconds) {
    // r is what is left after whole hours. 3725 s gives "01:", then r = 125 gives "02" and ":05",
    // so "01:02:05". With r under 60 the minutes are written as "00:" by the last step instead:
    // 3605 s gives "01:00:05". The hours appear only from 3600 s on.
    const int r = seconds % 3600;
    std::string text;
    if (seconds >= 3600)
        text += platform::format("%02d", seconds / 3600) + ":";
    if (r >= 60)
        text += platform::format("%02d", r / 60);
    text += r < 60 ? platform::format("00:%02d", r % 60) : platform::format(":%02d", r % 60);
    return text;
}

std::string MediaInfoTableViewCell::viewCountString(int count) {
    const platform::NumberFormatter formatter(platform::NumberFormatter::Style::Decimal);
    // The number is formatted first and passed on as a text, which is why the pattern uses "%@"; a
    // translation must keep that placeholder.
    return platform::format(localized("%@ views"), platform::Value(formatter.stringFromNumber(count)));
}
