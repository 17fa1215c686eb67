#pragma once

// QZSharingViewController: the share screen (a picture, a recorded video or a published video's
// link). The opener sets its properties and views, then presents it.
//
// Closing runs the close block once (the opener dismisses the screen). When a share through a
// flow has been published, the delegate is asked whether it opens link sharing for it. The
// delegate is not retained. Main thread only.

#include "shell/QZViewController.h"

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
class ImageView;
} // namespace platform
class QZFacebookSsoManager;
class QZSharingFlow;
class QZSharingMainView;
class QZSharingPlaybackViewController;
class QZSharingViewController;

class QZSharingViewControllerDelegate {
public:
    virtual ~QZSharingViewControllerDelegate() = default;
    // A video was published through `flow`; answers whether a link share screen opened (the
    // completion then runs once it shows).
    virtual bool openLinkSharingForFlow(const std::shared_ptr<QZSharingFlow>& flow,
                                        const std::shared_ptr<QZSharingViewController>& sharing,
                                        std::function<void()> completion) = 0;
};

class QZSharingViewController : public QZViewController {
public:
    enum class ShareType { image = 0, video = 1, link = 2 };

    static std::shared_ptr<QZSharingViewController> create() { return std::make_shared<QZSharingViewController>(); }
    std::string className() const override { return "QZSharingViewController"; }

    std::shared_ptr<QZSharingViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZSharingViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setCloseBlock(std::function<void()> block) { closeBlock_ = std::move(block); }
    ShareType shareType() const { return shareType_; }
    void setShareType(ShareType type) { shareType_ = type; }
    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager() const { return facebookSsoManager_; }
    void setFacebookSsoManager(std::shared_ptr<QZFacebookSsoManager> manager) {
        facebookSsoManager_ = std::move(manager);
    }
    // Optional: with one, the screen can replay the recording.
    const std::shared_ptr<QZSharingPlaybackViewController>& playbackViewController() const { return playback_; }
    void setPlaybackViewController(std::shared_ptr<QZSharingPlaybackViewController> playback) {
        playback_ = std::move(playback);
    }

    // The views of the share's steps.
    const std::shared_ptr<QZSharingMainView>& mainView() const { return mainView_; }
    void setMainView(std::shared_ptr<QZSharingMainView> view);
    const std::shared_ptr<platform::View>& convertingView() const { return convertingView_; }
    void setConvertingView(std::shared_ptr<platform::View> view) { convertingView_ = std::move(view); }
    const std::shared_ptr<platform::View>& editMessageView() const { return editMessageView_; }
    void setEditMessageView(std::shared_ptr<platform::View> view) { editMessageView_ = std::move(view); }
    const std::shared_ptr<platform::View>& authorizingView() const { return authorizingView_; }
    void setAuthorizingView(std::shared_ptr<platform::View> view) { authorizingView_ = std::move(view); }
    const std::shared_ptr<platform::View>& publishingView() const { return publishingView_; }
    void setPublishingView(std::shared_ptr<platform::View> view) { publishingView_ = std::move(view); }
    const std::shared_ptr<platform::View>& afterPublishView() const { return afterPublishView_; }
    void setAfterPublishView(std::shared_ptr<platform::View> view) { afterPublishView_ = std::move(view); }

    // The picture under every view, with a dimming view over it.
    void addBackgroundImage(std::shared_ptr<platform::Image> image, platform::ContentMode mode);
    const std::shared_ptr<platform::ImageView>& backgroundView() const { return backgroundView_; }

    void loadView() override;

    // The user closes the screen.
    void close();
    bool isClosed() const { return closed_; }
    // A share through `flow` was published: answers what the delegate answered (NO without one).
    bool didPublishWithFlow(const std::shared_ptr<QZSharingFlow>& flow, std::function<void()> completion = {});

private:
    void layOut();

    std::weak_ptr<QZSharingViewControllerDelegate> delegate_;
    std::function<void()> closeBlock_;
    ShareType shareType_ = ShareType::image;
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager_;
    std::shared_ptr<QZSharingPlaybackViewController> playback_;
    std::shared_ptr<QZSharingMainView> mainView_;
    std::shared_ptr<platform::View> convertingView_;
    std::shared_ptr<platform::View> editMessageView_;
    std::shared_ptr<platform::View> authorizingView_;
    std::shared_ptr<platform::View> publishingView_;
    std::shared_ptr<platform::View> afterPublishView_;
    std::shared_ptr<platform::ImageView> backgroundView_;
    std::shared_ptr<platform::View> dimmingView_;
    bool closed_ = false;
};
