#pragma once

// QZSharingViewController: the share screen (a picture, a recorded video or a published video's
// link). The opener sets its properties and views, then presents it. Its state machine takes one
// flow at a time through its phases; loading the view fires action 1 into the main state. The
// operations the states call are virtual so that a screen can animate them.
//
// Closing runs the close block once (the opener dismisses the screen). When a share through a
// flow has been published, the delegate is asked whether it opens link sharing for it. The
// delegate is not retained. Main thread only.

#include "shell/QZViewController.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/core/QZSharingAfterPublishState.h"
#include "sharing/core/QZSharingAuthorizingState.h"
#include "sharing/core/QZSharingConvertingState.h"
#include "sharing/core/QZSharingEditMessageState.h"
#include "sharing/core/QZSharingMainState.h"
#include "sharing/core/QZSharingPublishingState.h"

#include "platform/core/Value.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
class ImageView;
} // namespace platform
class QZFacebookSsoManager;
class QZSharingEventObserver;
class QZSharingMainView;
class QZSharingView;
class QZUiStateManager;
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
    using ShareType = QZShareType;
    using Completion = std::function<void()>;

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
    const std::shared_ptr<QZSharingView>& convertingView() const { return convertingView_; }
    void setConvertingView(std::shared_ptr<QZSharingView> view) { convertingView_ = std::move(view); }
    const std::shared_ptr<QZSharingView>& editMessageView() const { return editMessageView_; }
    void setEditMessageView(std::shared_ptr<QZSharingView> view) { editMessageView_ = std::move(view); }
    const std::shared_ptr<QZSharingView>& authorizingView() const { return authorizingView_; }
    void setAuthorizingView(std::shared_ptr<QZSharingView> view) { authorizingView_ = std::move(view); }
    const std::shared_ptr<QZSharingView>& publishingView() const { return publishingView_; }
    void setPublishingView(std::shared_ptr<QZSharingView> view) { publishingView_ = std::move(view); }
    const std::shared_ptr<QZSharingView>& afterPublishView() const { return afterPublishView_; }
    void setAfterPublishView(std::shared_ptr<QZSharingView> view) { afterPublishView_ = std::move(view); }
    // The view the machine shows now (null before the first); a hidden phase's view counts.
    const std::shared_ptr<QZSharingView>& currentView() const { return currentView_; }

    // The machine and its six states, made with the screen's first use of them.
    const std::shared_ptr<QZUiStateManager>& stateManager();
    std::shared_ptr<QZSharingMainState> mainState();
    std::shared_ptr<QZSharingConvertingState> convertingState();
    std::shared_ptr<QZSharingEditMessageState> editMessageState();
    std::shared_ptr<QZSharingAuthorizingState> authorizingState();
    std::shared_ptr<QZSharingPublishingState> publishingState();
    std::shared_ptr<QZSharingAfterPublishState> afterPublishState();
    const std::shared_ptr<QZSharingEventObserver>& eventObserver() const { return eventObserver_; }
    void setEventObserver(std::shared_ptr<QZSharingEventObserver> observer) { eventObserver_ = std::move(observer); }

    // What the states call. The main, converting and edit views slide in over 0.5 s (forward from
    // the right, backward from the left); the first view, the after-publish view and the
    // publishing view after a shown authorizing view switch at once. A hidden view becomes
    // current unseen.
    virtual void showMainView(Completion completion);
    virtual void showConvertingView(Completion completion);
    virtual void showEditMessageView(Completion completion);
    virtual void showAuthorizingView(bool hidden, Completion completion);
    virtual void showPublishingView(bool hidden, Completion completion);
    virtual void showAfterPublishView(bool hidden);
    // Presents the replay screen with a cross dissolve.
    virtual void showPlaybackViewWithCcompletion(Completion completion);
    void showNextView(const std::shared_ptr<QZSharingView>& view, bool forward, Completion completion);
    void hideViewNonAnimated(const std::shared_ptr<QZSharingView>& view);
    void showViewNonAnimated(const std::shared_ptr<QZSharingView>& view);
    static constexpr double kSlideDuration = 0.5;

    // The flows' data file, shared by every share screen: Documents/"qzSharingViewControllerData.plist".
    static constexpr const char* kFlowsDataFileName = "qzSharingViewControllerData.plist";
    static std::string flowsDataPath();
    // Reads the file (an unreadable one is set aside), lets every flow write into it, writes it
    // back whole. A failed write is not reported.
    virtual void saveFlowsData();
    // Every flow reads its data back from the file; nothing when it is missing or unreadable.
    void restoreFlowsData();
    // Outside a sign-on start, saves the flows' data and remembers the flow's class as the last
    // link flow first; then answers what the delegate answers (NO without one).
    virtual bool openLinkSharingForFlow(const std::shared_ptr<QZSharingFlow>& flow, Completion completion);

    // The picture under every view, clipped, with a darkening view inside it; below every other
    // view of the screen. Loads the screen's view.
    void addBackgroundImage(std::shared_ptr<platform::Image> image, platform::ContentMode mode);
    const std::shared_ptr<platform::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<platform::View>& darkeningView() const { return dimmingView_; }

    void loadView() override;
    // Hands the views the machine and their frames, then resumes a flow interrupted by a sign-on
    // or shows the main view.
    void viewDidLoad() override;
    // After a sign-on start, reopens link sharing for the remembered link flow.
    void viewDidAppear(bool animated) override;

    // The user closes the screen: a video screen deletes the converted video's files; the close
    // block runs once.
    virtual void close();
    bool isClosed() const { return closed_; }
    // A share through `flow` was published: answers what the delegate answered (NO without one).
    bool didPublishWithFlow(const std::shared_ptr<QZSharingFlow>& flow, std::function<void()> completion = {});

private:
    std::vector<std::shared_ptr<QZSharingView>> allViews() const;
    void prepareView(const std::shared_ptr<QZSharingView>& view);
    void animateFromView(const std::shared_ptr<QZSharingView>& from, const std::shared_ptr<QZSharingView>& to,
                         bool forward, Completion completion);
    void setCurrentView(const std::shared_ptr<QZSharingView>& view) { currentView_ = view; }
    struct States;
    const States& states();

    std::weak_ptr<QZSharingViewControllerDelegate> delegate_;
    std::function<void()> closeBlock_;
    ShareType shareType_ = ShareType::image;
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager_;
    std::shared_ptr<QZSharingPlaybackViewController> playback_;
    std::shared_ptr<QZSharingMainView> mainView_;
    std::shared_ptr<QZSharingView> convertingView_;
    std::shared_ptr<QZSharingView> editMessageView_;
    std::shared_ptr<QZSharingView> authorizingView_;
    std::shared_ptr<QZSharingView> publishingView_;
    std::shared_ptr<QZSharingView> afterPublishView_;
    std::shared_ptr<QZSharingView> currentView_;
    std::shared_ptr<QZUiStateManager> stateManager_;
    std::shared_ptr<States> states_;
    std::shared_ptr<QZSharingEventObserver> eventObserver_;
    std::shared_ptr<platform::ImageView> backgroundView_;
    std::shared_ptr<platform::View> dimmingView_;
    bool closed_ = false;
};
