/*
 * Fills in the account framework's side of the Twitvid flow: the helper made here serves the
 * account steps, while each tweet gets a sharing controller of its own.
 */
#include "sharing/flows/twitter/QZTwitvidIos6VideoSharingFlow.h"

#include "sharing/core/QZSharingErrors.h"
#include "sharing/services/QZIos6SharingController.h"

#include "shell/QZViewController.h"

QZTwitvidIos6VideoSharingFlow::QZTwitvidIos6VideoSharingFlow()
    : accountHelper_(QZIos6AccountHelper::initWithAccountType(QZIos6AccountHelper::kTwitter)) {}

void QZTwitvidIos6VideoSharingFlow::requestAccess(std::shared_ptr<QZTaskFeedback> feedback) {
    // The helper's request takes options; this flow has none to give and passes a
    // default-constructed value.
    accountHelper_->requestAccessWithOptions(platform::Value(), std::move(feedback));
}

const char* QZTwitvidIos6VideoSharingFlow::accountErrorDomain() const { return sharing::errors::kAccountAccessDomain; }

void QZTwitvidIos6VideoSharingFlow::postTweet(const std::string& text, const std::string& videoUrl,
                                              const std::shared_ptr<QZViewController>& viewController,
                                              std::function<void(bool done)> completion) {
    auto sharing = QZIos6SharingController::initWithServiceType(QZIos6SharingController::kTwitter);
    // Capturing the controller keeps it alive until its callback has run; the local reference is
    // gone as soon as this function returns.
    sharing->postStatus(text, videoUrl, viewController, [sharing, completion = std::move(completion)](bool done) {
        completion(done);
    });
}
