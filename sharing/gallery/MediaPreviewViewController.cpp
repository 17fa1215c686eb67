/*
 * Runs the gallery screen: a header, a close button, a tab control and one table for the chosen
 * tab. Setup registers for notifications that the cells and other parts post, and each removal
 * goes first to the visible table and then to the lists. Changing the tab throws the old table
 * away and builds another over that tab's array. Closing stops the player, ends the timed
 * analytics event, saves the user's data and finally tells the delegate. Creation must go through
 * initWithDelegate, as the constructor alone registers nothing.
 */
#include "sharing/gallery/MediaPreviewViewController.h"

#include "sharing/gallery/GalleryNames.h"
#include "sharing/gallery/MediaInfoTableViewCell.h"
#include "sharing/gallery/MediaListTableView.h"
#include "sharing/gallery/MyMediaList.h"
#include "sharing/gallery/QZMediaSegmentedControl.h"

#include "marketing/analytics/AnalyticsVocabulary.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageName.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

namespace {

// A notification without the id gives an empty string.
std::string videoIdOf(const platform::Notification& notification) {
    const auto* id = notification.userInfo.find(gallery::kVideoIdKey);
    return id ? id->asString() : std::string();
}

} // namespace

MediaPreviewViewController::~MediaPreviewViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
}

// shared_from_this needs an owning shared_ptr, so this cannot be called from a constructor; that
// is why setUp runs after make_shared.
std::weak_ptr<MediaPreviewViewController> MediaPreviewViewController::weakSelf() {
    return std::static_pointer_cast<MediaPreviewViewController>(shared_from_this());
}

std::shared_ptr<MediaPreviewViewController>
MediaPreviewViewController::initWithDelegate(std::weak_ptr<MediaPreviewViewControllerDelegate> delegate) {
    auto screen = std::make_shared<MediaPreviewViewController>();
    screen->setUp(std::move(delegate));
    return screen;
}

void MediaPreviewViewController::setUp(std::weak_ptr<MediaPreviewViewControllerDelegate> delegate) {
    platform::AnalyticsService::current()->logTimedEvent(analytics_event::kVideoGallery);
    // Remembers that the event is running, so that close ends it once even if it is called again.
    timedEventOpen_ = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The callbacks hold the screen weakly, so being registered does not keep it alive, and a late
    // notification finds nothing to call.
    auto weak = weakSelf();
    center.addObserver(weak_from_this(), platform::kApplicationWillTerminateNotification, nullptr,
                       [weak](const platform::Notification&) {
                           if (auto self = weak.lock())
                               self->applicationWillTerminateNotification();
                       });
    MyMediaList::sharedMyMediaList()->sendData();
    // Done before any table exists, so no row of this screen loses its thumbnail file while it is
    // shown.
    MediaInfoTableViewCell::limitIconCacheSize();
    delegate_ = std::move(delegate);
    // An empty list of its own stands in until viewDidLoad, because the removal callbacks
    // registered below use mediaList_ without a null check.
    mediaList_ = std::make_shared<MediaList>();
    isIpad_ = platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    center.addObserver(weak_from_this(), gallery::kMediaFlaggedNotification, nullptr,
                       [weak](const platform::Notification& n) {
                           if (auto self = weak.lock())
                               self->removeMediaFromList(n);
                       });
    center.addObserver(weak_from_this(), gallery::kMediaThumbedDownNotification, nullptr,
                       [weak](const platform::Notification& n) {
                           if (auto self = weak.lock())
                               self->removeMediaFromMyList(n);
                       });
    center.addObserver(weak_from_this(), gallery::kMediaUnaccessibleNotification, nullptr,
                       [weak](const platform::Notification& n) {
                           if (auto self = weak.lock())
                               self->removeMediaFromListUnaccesible(n);
                       });
    center.addObserver(weak_from_this(), gallery::kItemViewedNotification, nullptr,
                       [weak](const platform::Notification&) {
                           if (auto self = weak.lock())
                               self->itemViewed();
                       });
    // A negative value means that the screen has not appeared yet; viewWillAppear turns it into a
    // clock time or 0.
    appearTime_ = -1;
}

void MediaPreviewViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(platform::Color::black());
    const auto size = root->bounds().size;
    activity_ = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
    // Centres the 37-point spinner and cuts to whole points: a width of 320 gives 141.5, so x is
    // 141.
    activity_->setFrame(platform::Rect::make(static_cast<int>((size.width - 37) / 2),
                                             static_cast<int>((size.height - 37) / 2), 37, 37));
    root->addSubview(activity_);
    activity_->startAnimating();
    platform::Application::shared().setStatusBarHidden(true);
    // Must come before loadUI, which builds the first table from this list.
    mediaList_ = MediaList::sharedMediaList();
    loadUI();
}

// Each control is created only if it is absent but added to the root every time, so another run
// reuses the controls. The table is always built anew.
void MediaPreviewViewController::loadUI() {
    auto root = view();
    if (activity_) {
        activity_->stopAnimating();
        activity_->removeFromSuperview();
    }
    selectedTab_ = 0;
    root->setBackgroundColor(platform::Color::white());
    const double width = root->bounds().size.width;
    if (!header_) {
        header_ = platform::ImageView::createWithImage(
            imageNamed(platform::familyImageName("mediaHeader.png", isIpad_, "Ipad")));
        // Without an image the header still covers the full width at a height of 72, which is
        // where the table starts when not on an iPad.
        const auto headerSize = header_->image() ? header_->image()->size() : platform::Size{width, 72};
        header_->setFrame(platform::Rect::make(0, 0, headerSize.width, headerSize.height));
    }
    root->addSubview(header_);
    if (!btnClose_) {
        auto image = imageNamed(platform::familyImageName("mediaClose.png", isIpad_, "Ipad"));
        const auto closeSize = image ? image->size() : platform::Size{60, 40};
        btnClose_ = platform::Button::create(platform::ButtonType::custom);
        // Leaves 5 points to the right edge: with a width of 320 and a 60-point button, x is 255.
        btnClose_->setFrame(platform::Rect::make(width - closeSize.width - 5, 5, closeSize.width, closeSize.height));
        btnClose_->setBackgroundImage(image, platform::ControlState::normal);
        btnClose_->setTitle(platform::Bundle::main().localizedString(kCloseTitle), platform::ControlState::normal);
        btnClose_->setAdjustsImageWhenHighlighted(false);
        auto weak = weakSelf();
        btnClose_->addAction(platform::ControlEvent::touchUpInside, [weak] {
            if (auto self = weak.lock())
                self->close();
        });
    }
    root->addSubview(btnClose_);
    if (!segmentedControl_) {
        const double origin = isIpad_ ? 12 : 6;
        segmentedControl_ = QZMediaSegmentedControl::initWithFrame(platform::Rect::make(origin, origin, 0, 0));
        segmentedControl_->setSelectedIndex(selectedTab_);
        auto weak = weakSelf();
        segmentedControl_->addAction(platform::ControlEvent::valueChanged, [weak] {
            if (auto self = weak.lock())
                self->selectionChanged();
        });
    }
    root->addSubview(segmentedControl_);
    updateTableWithIndex(selectedTab_);
}

void MediaPreviewViewController::viewWillAppear(bool animated) {
    QZViewController::viewWillAppear(animated);
    // Only a first appearance without animation stores the time and so arms the guard in close. An
    // animated or repeated one stores 0, which leaves close unguarded.
    if (appearTime_ < 0 && !animated)
        appearTime_ = platform::Clock::shared().monotonic();
    else
        appearTime_ = 0;
}

void MediaPreviewViewController::viewWillDisappear(bool animated) {
    QZViewController::viewWillDisappear(animated);
    // Leaving the screen ends the guard; a value of -1 is kept, as the first appearance is still
    // to come.
    if (appearTime_ > 0)
        appearTime_ = 0;
    if (mediaTableViewController_)
        mediaTableViewController_->cancelSelectors();
}

void MediaPreviewViewController::selectionChanged() {
    selectedTab_ = segmentedControl_->selectedSegmentIndex();
    updateTableWithIndex(selectedTab_);
}

// An index outside 0 to 2 is ignored and the present table stays. Choosing the same index again
// rebuilds the table too.
void MediaPreviewViewController::updateTableWithIndex(int index) {
    if (index < 0 || index > 2)
        return;
    if (mediaTableViewController_) {
        mediaTableViewController_->cancelSelectors();
        mediaTableViewController_->removeFromSuperview();
        // The old table's player is closed explicitly, as taking the table off the screen does not
        // call hideEmbeded.
        mediaTableViewController_->cleanSelectedRow();
    }
    auto root = view();
    const auto size = root->bounds().size;
    // The table fills what is left below the header: with a height of 480 and a top of 72 it is
    // 408 high.
    const double top = isIpad_ ? 145 : 72;
    mediaTableViewController_ = MediaListTableView::initWithFrame(
        platform::Rect::make(0, top, size.width, size.height - top), platform::TableViewStyle::plain,
        mediaList_->mediaArray()[static_cast<std::size_t>(index)]);
    // Index 0 keeps the table beneath the header, the close button and the tab control.
    root->insertSubview(mediaTableViewController_, 0);
}

void MediaPreviewViewController::removeCellById(const std::string& videoId) {
    if (mediaTableViewController_)
        mediaTableViewController_->removeCellById(videoId);
}

// The row goes first. The table usually shares its array with the list, so erasing there first
// would leave removeCellById nothing to find and the row would stay on screen. The second call
// then clears the video from the remaining lists and any duplicates.
void MediaPreviewViewController::removeMediaFromList(const platform::Notification& notification) {
    const auto id = videoIdOf(notification);
    removeCellById(id);
    mediaList_->removeMedia(id);
}

void MediaPreviewViewController::removeMediaFromListUnaccesible(const platform::Notification& notification) {
    removeMediaFromList(notification);
}

// On the Top and New tabs this does nothing, so the video stays visible there.
void MediaPreviewViewController::removeMediaFromMyList(const platform::Notification& notification) {
    if (selectedTab_ != MediaList::kMyList)
        return;
    const auto id = videoIdOf(notification);
    removeCellById(id);
    mediaList_->removeMediaFromMyList(id);
}

void MediaPreviewViewController::saveMediaData() {
    MyMediaList::save(MyMediaList::sharedMyMediaList());
}

// Unregisters before saving, so no later notification reaches this screen through the center.
void MediaPreviewViewController::applicationWillTerminateNotification() {
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
    saveMediaData();
}

// The upper number of a range belongs to the next one: 4 videos give "1-5", 5 give "5-15" and 15
// give "15-50".
std::string MediaPreviewViewController::viewsBucket(int videosShown) {
    if (videosShown == 0)
        return "0";
    if (videosShown < 5)
        return "1-5";
    if (videosShown < 15)
        return "5-15";
    if (videosShown < 50)
        return "15-50";
    return ">50";
}

void MediaPreviewViewController::close() {
    // Ignores a tap that comes too soon after an appearance without animation. The check for a
    // positive time skips the guard for the values 0 and -1.
    if (appearTime_ > 0 && platform::Clock::shared().monotonic() - appearTime_ < kCloseGuardSeconds)
        return;
    // The delegate may release the screen in closeMediaView, so it holds itself until this method
    // returns.
    auto keepAlive = shared_from_this();
    // The next visit to the gallery may then send its impressions again.
    mediaList_->resetVideoSentImpressUrls();
    if (mediaTableViewController_)
        mediaTableViewController_->cancelSelectors();
    if (timedEventOpen_) {
        platform::AnalyticsService::current()->endTimedEvent(analytics_event::kVideoGallery,
                                                             platform::Dictionary{{"views", viewsBucket(videosShown_)}});
        timedEventOpen_ = false;
    }
    MyMediaList::sharedMyMediaList()->sendData();
    saveMediaData();
    if (mediaTableViewController_)
        mediaTableViewController_->cleanSelectedRow();
    // Called last, when the player is closed and the data saved, because the delegate may take the
    // screen down.
    if (auto d = delegate())
        d->closeMediaView();
}
