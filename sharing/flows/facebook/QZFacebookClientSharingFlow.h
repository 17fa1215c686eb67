#pragma once

// QZFacebookClientSharingFlow: what the flows posting through the social network's own client
// share (used where the platform offers no Facebook sheet). Available while the social network's
// app is installed and a sign-on manager was given. Signing on reports its start, has the manager
// remember the flow's class and leaves the app; nothing more is reported (the share screen is
// rebuilt on the return from the flow data, saved before: shouldSaveData while a sign-on is
// needed). Publishing without a valid session fails with "FBAuthError" -666; otherwise the
// subclass's post runs on a fresh post helper and reports through postProgress and postEnded.
// Main thread only.

#include "sharing/core/QZSharingErrors.h"
#include "sharing/core/QZTaskFeedback.h"
#include "sharing/services/facebook/QZFacebookSdkPostHelper.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"

#include "platform/core/ClassRegistry.h"

#include <functional>
#include <memory>

template <class Base> class QZFacebookClientSharingFlow : public Base {
public:
    bool isAvailable() const override {
        return facebookSsoManager_ && QZFacebookSdkSessionManager::isFacebookAppInstalled();
    }
    bool shouldAuthorize() const override { return !hasValidSession(); }
    bool shouldSaveData() const override { return shouldAuthorize(); }
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                               std::shared_ptr<QZViewController>) override {
        feedback->onStart();
        if (!facebookSsoManager_)
            return;
        facebookSsoManager_->saveLastFlowClass(platform::ClassRegistry::nameOf(*this));
        facebookSsoManager_->authorizeOutside();
    }
    bool canCancelPublishing() const override { return true; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController>) override {
        feedback->onStart();
        if (!hasValidSession()) {
            feedback->onError(platform::Error::make(sharing::errors::kFacebookAuthDomain,
                                                    sharing::errors::kFacebookAuthCode));
            return;
        }
        publishingTaskFeedback_ = std::move(feedback);
        postHelper_ =
            QZFacebookSdkPostHelper::initWithFacebookSdkSessionHelper(facebookSsoManager_->sessionManager());
        post(*postHelper_);
    }
    void cancelPublishing() override {
        if (postHelper_)
            postHelper_->cancelPosting();
    }

    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager() const { return facebookSsoManager_; }
    void setFacebookSsoManager(std::shared_ptr<QZFacebookSsoManager> manager) {
        facebookSsoManager_ = std::move(manager);
    }
    const std::shared_ptr<QZFacebookSdkPostHelper>& postHelper() const { return postHelper_; }
    const std::shared_ptr<QZTaskFeedback>& publishingTaskFeedback() const { return publishingTaskFeedback_; }

protected:
    virtual void post(QZFacebookSdkPostHelper& helper) = 0;
    void postProgress(float progress) {
        if (publishingTaskFeedback_)
            publishingTaskFeedback_->onProgressChange(progress);
    }
    // Released before the report: the report may start the next phase.
    void postEnded(const std::function<void(QZTaskFeedback&)>& report) {
        if (auto feedback = std::exchange(publishingTaskFeedback_, nullptr))
            report(*feedback);
    }

private:
    bool hasValidSession() const {
        return facebookSsoManager_ && facebookSsoManager_->sessionManager()->isSessionValid();
    }

    std::shared_ptr<QZTaskFeedback> publishingTaskFeedback_;
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager_;
    std::shared_ptr<QZFacebookSdkPostHelper> postHelper_;
};
