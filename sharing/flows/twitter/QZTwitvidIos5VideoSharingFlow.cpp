/*
 * Supplies the parts of the Twitvid flow that depend on the older framework: the account helper,
 * the error domain and the tweet composer.
 */
#include "sharing/flows/twitter/QZTwitvidIos5VideoSharingFlow.h"

#include "sharing/core/QZSharingErrors.h"
#include "sharing/services/twitter/QZTwitterSharingController.h"

#include "shell/QZViewController.h"

QZTwitvidIos5VideoSharingFlow::QZTwitvidIos5VideoSharingFlow() : accountHelper_(QZTwitterAccountHelper::create()) {}

const char* QZTwitvidIos5VideoSharingFlow::accountErrorDomain() const { return sharing::errors::kTwitterAccountAccessDomain; }

void QZTwitvidIos5VideoSharingFlow::postTweet(const std::string& text, const std::string& videoUrl,
                                              const std::shared_ptr<QZViewController>& viewController,
                                              std::function<void(bool done)> completion) {
    auto sharing = QZTwitterSharingController::create();
    // The callback holds its own reference to the controller, because the local one ends with this
    // function while the composer may still be open.
    sharing->postStatus(text, videoUrl, viewController, [sharing, completion = std::move(completion)](bool done) {
        completion(done);
    });
}
