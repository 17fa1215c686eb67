/*
 * Adapts the shared Twitvid flow to one account helper: the questions about availability and
 * access, the access request and the signing data are all forwarded to it. Only the error domain
 * and the tweet itself are handled outside the helper.
 */
#pragma once

// QZTwitvidIos5VideoSharingFlow: the Twitvid video flow on the older Twitter framework: its
// account helper, its signed Echo and its tweet composer. Main thread only.

#include "sharing/flows/QZAbstractTwitvidVideoSharingFlow.h"
#include "sharing/services/twitter/QZTwitterAccountHelper.h"

class QZTwitvidIos5VideoSharingFlow : public QZAbstractTwitvidVideoSharingFlow {
public:
    QZTwitvidIos5VideoSharingFlow();
    std::string className() const override { return "QZTwitvidIos5VideoSharingFlow"; }

    bool isAvailable() const override { return accountHelper_->available(); }
    const std::shared_ptr<QZTwitterAccountHelper>& accountHelper() const { return accountHelper_; }

protected:
    bool accessGranted() override { return accountHelper_->accessGranted(); }
    void requestAccess(std::shared_ptr<QZTaskFeedback> feedback) override {
        // The feedback is handed over whole, so reporting the outcome of the request is the
        // helper's part.
        accountHelper_->requestAccessWithFeedback(std::move(feedback));
    }
    std::shared_ptr<QZTwitterOAuthData> requestTwitterOAuthData() override { return accountHelper_->requestTwitterOAuthData(); }
    const char* accountErrorDomain() const override;
    void postTweet(const std::string& text, const std::string& videoUrl, const std::shared_ptr<QZViewController>& viewController,
                   std::function<void(bool done)> completion) override;

private:
    // Created in the constructor and used without null checks by the methods above, so it must
    // never be empty.
    std::shared_ptr<QZTwitterAccountHelper> accountHelper_;
};
