#pragma once

// MediaPreviewViewController: the video gallery page, pushed on the navigation controller by its
// delegate (the scene). It shows a header, a close button, the three tabs (Top, New, the user's
// list) and the table of the chosen tab. Creating it starts the timed analytics event
// "VideoGallery", sends the pending vote report and trims the thumbnail cache; closing it ends
// the event with the number of videos played ("views" "0", "1-5", "5-15", "15-50", ">50"),
// sends the report again, saves the user's list and tells the delegate closeMediaView, which
// takes the page away. After a non-animated first appearance the close button does nothing for
// 3 s. The list is also saved when the application terminates while the page is open.
// Main thread only.

#include "sharing/gallery/MediaList.h"

#include "scene/MediaPreviewViewControllerDelegate.h"

#include "shell/QZViewController.h"

#include <memory>
#include <string>

namespace platform {
class ActivityIndicator;
class Button;
class ImageView;
struct Notification;
} // namespace platform

class MediaListTableView;
class QZMediaSegmentedControl;

class MediaPreviewViewController : public QZViewController {
public:
    static constexpr const char* kCloseTitle = "save";
    static constexpr double kCloseGuardSeconds = 3.0;

    ~MediaPreviewViewController() override;
    // The delegate is not retained.
    static std::shared_ptr<MediaPreviewViewController>
    initWithDelegate(std::weak_ptr<MediaPreviewViewControllerDelegate> delegate);

    std::shared_ptr<MediaPreviewViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // The close button's action.
    void close();
    void selectionChanged();
    void updateTableWithIndex(int index);
    void removeCellById(const std::string& videoId);
    void removeMediaFromList(const platform::Notification& notification);
    void removeMediaFromListUnaccesible(const platform::Notification& notification);
    void removeMediaFromMyList(const platform::Notification& notification);
    void itemViewed() { ++videosShown_; }
    void saveMediaData();
    void applicationWillTerminateNotification();
    void loadUI();
    // The "views" bucket of a number of videos played.
    static std::string viewsBucket(int videosShown);

    const std::shared_ptr<platform::Button>& closeButton() const { return btnClose_; }
    const std::shared_ptr<QZMediaSegmentedControl>& segmentedControl() const { return segmentedControl_; }
    const std::shared_ptr<MediaListTableView>& mediaTableViewController() const { return mediaTableViewController_; }
    const std::shared_ptr<platform::ImageView>& header() const { return header_; }
    const std::shared_ptr<MediaList>& mediaList() const { return mediaList_; }
    int selectedTab() const { return selectedTab_; }
    int videosShown() const { return videosShown_; }
    double appearTime() const { return appearTime_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "MediaPreviewViewController"; }

private:
    void setUp(std::weak_ptr<MediaPreviewViewControllerDelegate> delegate);
    std::weak_ptr<MediaPreviewViewController> weakSelf();

    double appearTime_ = -1;
    std::shared_ptr<QZMediaSegmentedControl> segmentedControl_;
    std::shared_ptr<MediaList> mediaList_;
    std::shared_ptr<MediaListTableView> mediaTableViewController_;
    std::shared_ptr<platform::Button> btnClose_;
    int selectedTab_ = 0;
    std::shared_ptr<platform::ActivityIndicator> activity_;
    std::shared_ptr<platform::ImageView> header_;
    bool isIpad_ = false;
    std::weak_ptr<MediaPreviewViewControllerDelegate> delegate_;
    int videosShown_ = 0;
    bool timedEventOpen_ = false;
};
