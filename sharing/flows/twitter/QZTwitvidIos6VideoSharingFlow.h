#pragma once

// QZTwitvidIos6VideoSharingFlow: the Twitvid video flow on the account framework: the device's
// Twitter account (available with one), its signed Echo, and the system tweet sheet. Main thread
// only.

#include "sharing/flows/QZAbstractTwitvidVideoSharingFlow.h"
#include "sharing/services/QZIos6AccountHelper.h"

class QZTwitvidIos6VideoSharingFlow : public QZAbstractTwitvidVideoSharingFlow {
public:
    QZTwitvidIos6VideoSharingFlow();
    std::string className() const override { return "QZTwitvidIos6VideoSharingFlow"; }

    bool isAvailable() const override { return accountHelper_->available(); }
    const std::shared_ptr<QZIos6AccountHelper>& accountHelper() const { return accountHelper_; }

protected:
    bool accessGranted() override { return accountHelper_->accessGranted(); }
    void requestAccess(std::shared_ptr<QZTaskFeedback> feedback) override;
    std::shared_ptr<QZTwitterOAuthData> requestTwitterOAuthData() override { return accountHelper_->requestTwitterOAuthData(); }
    const char* accountErrorDomain() const override;
    void postTweet(const std::string& text, const std::string& videoUrl, const std::shared_ptr<QZViewController>& viewController,
                   std::function<void(bool done)> completion) override;

private:
    std::shared_ptr<QZIos6AccountHelper> accountHelper_;
};
