/*
 * Uploads a video to Facebook with a token taken from the device's account store.
 * authorizeWithFeedback chains two access requests; publishWithFeedback then reads the accounts
 * afresh and hands the file to a new post helper, and the wrapped feedback stores the link before
 * the caller hears of the finish. The link is saved and restored with the flow data, so it
 * survives a rebuild of the flow.
 */
#include "sharing/flows/facebook/QZFacebookIos6VideoSharingFlow.h"

#include "sharing/core/QZBlockProgressTaskFeedback.h"
#include "sharing/core/QZSharingErrors.h"
#include "sharing/detail/FlowSupport.h"
#include "sharing/services/facebook/QZFacebookSdkSessionManager.h"

#include "platform/social/AccountStore.h"

QZFacebookIos6VideoSharingFlow::QZFacebookIos6VideoSharingFlow()
    : accountHelper_(QZIos6AccountHelper::initWithAccountType(QZIos6AccountHelper::kFacebook)) {
    setId(std::string(kFacebook));
}

void QZFacebookIos6VideoSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractVideoSharingFlow::saveDataToDictionary(data);
    saveProperty(shareLink_, "shareLink", data);
}

void QZFacebookIos6VideoSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractVideoSharingFlow::restoreDataFromDictionary(data);
    shareLink_ = loadPropertyForKey("shareLink", data);
}

platform::Value QZFacebookIos6VideoSharingFlow::accessOptions(const std::string& permission) {
    using platform::AccountStore;
    platform::Dictionary options;
    options.set(AccountStore::kFacebookAppIdKey, platform::Value(QZFacebookSdkSessionManager::kAppId));
    options.set(AccountStore::kFacebookPermissionsKey, platform::Value(platform::Array{platform::Value(permission)}));
    options.set(AccountStore::kFacebookAudienceKey, platform::Value(AccountStore::kFacebookAudienceFriends));
    return platform::Value(std::move(options));
}

void QZFacebookIos6VideoSharingFlow::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                           std::shared_ptr<QZViewController>) {
    // Reading the profile first, then the right to publish: the platform asks for them apart.
    auto helper = accountHelper_;
    // The first grant is not reported as a finish; it starts the second request, which gets the
    // caller's own feedback and so decides the ending. A cancel or error in the first step ends
    // the chain there.
    auto firstStep = QZBlockTaskFeedback::initWithBlocks(
        [feedback] { feedback->onStart(); }, [feedback] { feedback->onCancel(); },
        [feedback, helper](const platform::Value&) { helper->requestAccessWithOptions(accessOptions("publish_stream"), feedback); },
        [feedback](const platform::Error& error) { feedback->onError(error); });
    helper->requestAccessWithOptions(accessOptions("email"), firstStep);
}

void QZFacebookIos6VideoSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                         std::shared_ptr<QZViewController>) {
    // Read again here because an account can be removed after access was granted. This check comes
    // before the file check, so with both missing the account error is the one reported.
    const auto accounts = accountHelper_->accounts();
    if (accounts.empty()) {
        feedback->onStart();
        feedback->onError(platform::Error{sharing::errors::kAccountAccessDomain,
                                          sharing::errors::kAccountAccessNotGrantedCode, {}});
        return;
    }
    if (!hasShareFile()) {
        feedback->onStart();
        checkShareFile(*feedback); // the "video file not encoded" error
        return;
    }
    // The flow owns the post helper, which is given these blocks; a strong pointer in them could
    // keep the flow and helper alive through each other.
    auto weak = weakAs<QZFacebookIos6VideoSharingFlow>();
    auto forward = sharing::detail::uploadFeedback(
        feedback,
        [weak] {
            if (auto self = weak.lock())
                self->endPosting();
        },
        [feedback, weak](const platform::Value& link) {
            if (auto self = weak.lock())
                self->shareLink_ = link.asString();
            feedback->onFinish(link);
        });
    postHelper_ = QZFacebookVideoPostHelper::create();
    postHelper_->postVideo(*shareFile(), videoTitle(), message().value_or(std::string()), accounts.front().oauthToken,
                           forward);
}

void QZFacebookIos6VideoSharingFlow::cancelPublishing() {
    if (postHelper_)
        postHelper_->cancel();
}

// Runs from the upload's own feedback, so destroying the helper at once could free it while its
// code is still running; the release waits for the next turn.
void QZFacebookIos6VideoSharingFlow::endPosting() { sharing::detail::releaseOnNextTurn(std::move(postHelper_)); }
