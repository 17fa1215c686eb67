/*
 * Runs a Twitter video share as two chains of callbacks. Authorization passes through agreement,
 * access and identity, and leaves the signed data in twitterOAuthData_; publishing takes it from
 * there, uploads the file and opens the composer with the address that comes back. Authorization
 * therefore has to finish before each publish. Callbacks hold the flow weakly and the feedback
 * strongly, so a pending question or upload does not keep a closed flow alive.
 */
#include "sharing/flows/QZAbstractTwitvidVideoSharingFlow.h"

#include "sharing/QZTellyAgreementHelper.h"
#include "sharing/core/QZBlockProgressTaskFeedback.h"
#include "sharing/core/QZSharingErrors.h"
#include "sharing/detail/FlowSupport.h"

QZAbstractTwitvidVideoSharingFlow::QZAbstractTwitvidVideoSharingFlow() { setId(std::string(kTwitter)); }

void QZAbstractTwitvidVideoSharingFlow::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                              std::shared_ptr<QZViewController>) {
    feedback->onStart();
    auto agreement = QZTellyAgreementHelper::create();
    if (agreement->hasAgreed()) {
        continueAuthorizationAfterAgreementWithFeedback(feedback);
        return;
    }
    // The alert can be answered after the flow is gone; even an agreement then ends as a cancel,
    // since nobody is left to continue.
    auto weak = weakAs<QZAbstractTwitvidVideoSharingFlow>();
    agreement->showAgreementAlertView(
        [weak, feedback](bool agreed) {
            auto self = weak.lock();
            if (agreed && self)
                self->continueAuthorizationAfterAgreementWithFeedback(feedback);
            else
                feedback->onCancel();
        },
        // The question stays unanswered while the user reads the terms: the authorization ends
        // here, and Twitter can be pressed again.
        [feedback] { feedback->onCancel(); });
}

void QZAbstractTwitvidVideoSharingFlow::continueAuthorizationAfterAgreementWithFeedback(
    const std::shared_ptr<QZTaskFeedback>& feedback) {
    if (accessGranted()) {
        continueAuthorizationAfterAccessGrantedWithFeedback(feedback);
        return;
    }
    auto weak = weakAs<QZAbstractTwitvidVideoSharingFlow>();
    // The start block is empty because authorizeWithFeedback has already reported the start;
    // forwarding this one would report it twice.
    requestAccess(QZBlockTaskFeedback::initWithBlocks(
        [] {}, [feedback] { feedback->onCancel(); },
        [weak, feedback](const platform::Value&) {
            if (auto self = weak.lock())
                self->continueAuthorizationAfterAccessGrantedWithFeedback(feedback);
        },
        [feedback](const platform::Error& error) { feedback->onError(error); }));
}

void QZAbstractTwitvidVideoSharingFlow::continueAuthorizationAfterAccessGrantedWithFeedback(
    const std::shared_ptr<QZTaskFeedback>& feedback) {
    twitterOAuthData_ = requestTwitterOAuthData();
    // Data without an Echo counts as a failure just like no data at all, because the upload proves
    // the identity with the Echo.
    if (twitterOAuthData_ && twitterOAuthData_->echo())
        feedback->onFinish(platform::Value());
    else
        feedback->onError(platform::Error{accountErrorDomain(), sharing::errors::kAccountRequestCode, {}});
}

void QZAbstractTwitvidVideoSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                            std::shared_ptr<QZViewController> viewController) {
    // The Echo serves one upload only.
    auto oauth = std::move(twitterOAuthData_);
    // The identity has already been moved out of the member, so a publish that stops here for a
    // missing file also uses up the authorization.
    if (!hasShareFile()) {
        feedback->onStart();
        // The call repeats the file test and reports the error itself, so its answer is not
        // needed.
        checkShareFile(*feedback); // the "video file not encoded" error
        return;
    }
    if (!oauth || !oauth->echo()) {
        // Published twice without a new authorization: nothing to prove the identity with.
        feedback->onStart();
        feedback->onError(platform::Error{accountErrorDomain(), sharing::errors::kAccountRequestCode, {}});
        return;
    }
    auto weak = weakAs<QZAbstractTwitvidVideoSharingFlow>();
    // On this path the start comes through the upload's feedback, which is why onStart is not
    // called here as it is in the early exits. When the upload finishes, the helper is let go
    // before the composer opens.
    auto forward = sharing::detail::uploadFeedback(
        feedback,
        [weak] {
            if (auto self = weak.lock())
                self->endUploading();
        },
        [feedback, weak, viewController](const platform::Value& videoUrl) {
            // The view controller is captured strongly, so it is still there to present the
            // composer however long the upload takes.
            if (auto self = weak.lock())
                self->continuePublishWithFeedback(feedback, videoUrl.asString(), viewController);
        });
    // The helper is stored before the upload begins, so that a cancel or an early end finds it in
    // the member.
    postHelper_ = QZTwitvidVideoPostHelper::create();
    postHelper_->uploadVideo(*shareFile(), videoTitle(), message().value_or(std::string()), oauth, forward);
}

void QZAbstractTwitvidVideoSharingFlow::continuePublishWithFeedback(const std::shared_ptr<QZTaskFeedback>& feedback,
                                                                    const std::string& videoUrl,
                                                                    const std::shared_ptr<QZViewController>& viewController) {
    postTweet(message().value_or(std::string()), videoUrl, viewController, [feedback](bool done) {
        if (done)
            feedback->onFinish(platform::Value());
        else
            feedback->onCancel();
    });
}

void QZAbstractTwitvidVideoSharingFlow::cancelPublishing() {
    // There is no helper before an upload or after its end, so a cancel while the tweet composer
    // is open does nothing here. The member is left set; endUploading clears it once the upload
    // reports its end.
    if (postHelper_)
        postHelper_->cancel();
}

// This runs inside the helper's own report, where destroying it at once would pull the object from
// under its running method. The move empties the member immediately, while the helper lives until
// the next turn.
void QZAbstractTwitvidVideoSharingFlow::endUploading() { sharing::detail::releaseOnNextTurn(std::move(postHelper_)); }
