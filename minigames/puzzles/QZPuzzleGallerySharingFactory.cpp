/*
 * Assembles a share screen for one puzzle picture from ready-made parts. The image path goes both
 * to the flows that publish the picture and to the observer that logs it, and the sign-on manager
 * is shared between the flows and the screen.
 */
#include "minigames/puzzles/QZPuzzleGallerySharingFactory.h"

#include "minigames/puzzles/QZPuzzleGallerySharingEventObserver.h"
#include "shell/VessioAppDelegate.h"
#include "sharing/core/QZSharingViewController.h"
#include "sharing/flows/QZImageSharingFlowsFactory.h"
#include "sharing/views/QZSharingAfterPublishView.h"
#include "sharing/views/QZSharingAuthorizingView.h"
#include "sharing/views/QZSharingConvertingView.h"
#include "sharing/views/QZSharingEditMessageView.h"
#include "sharing/views/QZSharingMainView.h"
#include "sharing/views/QZSharingPublishingView.h"

std::shared_ptr<QZSharingViewController>
QZPuzzleGallerySharingFactory::createSharingViewControllerWithMessage(const std::string& message,
                                                                      const std::string& puzzleImagePath) {
    auto app = VessioAppDelegate::getDelegate();
    // Without an application delegate the manager is null, and that null is passed on to the flows
    // and the screen alike.
    auto manager = app ? app->facebookSsoManager() : nullptr;
    auto flows =
        QZImageSharingFlowsFactory::createStandardImageSharingFlowsForImagePath(puzzleImagePath, message, manager);

    auto sharing = QZSharingViewController::create();
    sharing->setFacebookSsoManager(manager);
    // The observer keeps its own copy of the path, so it can name the picture when the publish
    // ends.
    sharing->setEventObserver(QZPuzzleGallerySharingEventObserver::initWithPuzzleImagePath(puzzleImagePath));
    sharing->setMainView(QZSharingMainView::initWithSharingFlows(flows));
    sharing->setConvertingView(QZSharingConvertingView::create());
    sharing->setEditMessageView(QZSharingEditMessageView::create());
    sharing->setAuthorizingView(QZSharingAuthorizingView::create());
    sharing->setPublishingView(QZSharingPublishingView::create());
    sharing->setAfterPublishView(QZSharingAfterPublishView::create());
    return sharing;
}
