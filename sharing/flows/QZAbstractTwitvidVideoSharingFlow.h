#pragma once

// QZAbstractTwitvidVideoSharingFlow: what the two Twitter generations' video flows ("TW") share:
// the video goes to the Twitvid host, proven by the OAuth Echo of the user's Twitter identity,
// then a tweet composer carries message and the video's address.
//
// Authorizing reports its start, asks for the host's terms once (refusing cancels; "View Terms"
// opens the terms page and cancels, so the screen is not left waiting for an answer that never
// comes), asks for account access unless it is there, and keeps the signed Echo; without one it
// fails with -1000 in the generation's domain. Publishing uploads the file and forgets the Echo
// at once (every publish needs a new authorization); the uploaded video's address goes to the
// composer, whose post finishes and whose cancel cancels. A missing or empty video file is the
// "video file not encoded" error and nothing is sent. Main thread only.

#include "sharing/flows/QZAbstractVideoSharingFlow.h"
#include "sharing/services/twitter/QZTwitterOAuthData.h"
#include "sharing/services/twitter/QZTwitvidVideoPostHelper.h"

class QZAbstractTwitvidVideoSharingFlow : public QZAbstractVideoSharingFlow {
public:
    QZAbstractTwitvidVideoSharingFlow();
    std::string className() const override { return "QZAbstractTwitvidVideoSharingFlow"; }

    bool shouldAuthorize() const override { return true; }
    bool shouldShowAuthorizingView() const override { return true; }
    bool canCancelPublishing() const override { return true; }

    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                               std::shared_ptr<QZViewController> viewController) override;
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
    void cancelPublishing() override;

    const std::shared_ptr<QZTwitterOAuthData>& twitterOAuthData() const { return twitterOAuthData_; }
    const std::shared_ptr<QZTwitvidVideoPostHelper>& postHelper() const { return postHelper_; }

protected:
    // The generation's account helper.
    virtual bool accessGranted() = 0;
    virtual void requestAccess(std::shared_ptr<QZTaskFeedback> feedback) = 0;
    virtual std::shared_ptr<QZTwitterOAuthData> requestTwitterOAuthData() = 0;
    virtual const char* accountErrorDomain() const = 0;
    // The generation's tweet composer with the text and the video's address.
    virtual void postTweet(const std::string& text, const std::string& videoUrl,
                           const std::shared_ptr<QZViewController>& viewController,
                           std::function<void(bool done)> completion) = 0;

    void continueAuthorizationAfterAgreementWithFeedback(const std::shared_ptr<QZTaskFeedback>& feedback);
    void continueAuthorizationAfterAccessGrantedWithFeedback(const std::shared_ptr<QZTaskFeedback>& feedback);
    void continuePublishWithFeedback(const std::shared_ptr<QZTaskFeedback>& feedback, const std::string& videoUrl,
                                     const std::shared_ptr<QZViewController>& viewController);

private:
    void endUploading();

    std::shared_ptr<QZTwitterOAuthData> twitterOAuthData_;
    std::shared_ptr<QZTwitvidVideoPostHelper> postHelper_;
};
