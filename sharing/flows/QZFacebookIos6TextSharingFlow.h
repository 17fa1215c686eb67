#pragma once

// QZFacebookIos6TextSharingFlow: posts to Facebook through the platform's compose sheet: the message
// (followed by a space) with the share link, on a fresh sheet each time. Posted finishes with null, cancelled
// cancels. Available when the sheet's service is. Main thread only.

#include "sharing/flows/QZAbstractTextSharingFlow.h"

class QZIos6SharingController;

class QZFacebookIos6TextSharingFlow : public QZAbstractTextSharingFlow {
public:
    QZFacebookIos6TextSharingFlow();
    std::string className() const override { return "QZFacebookIos6TextSharingFlow"; }

    bool isAvailable() const override;
    bool shouldShowPublishingView() const override { return false; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;

    const std::shared_ptr<QZIos6SharingController>& facebookSharingController() const {
        return facebookSharingController_;
    }

private:
    std::shared_ptr<QZIos6SharingController> facebookSharingController_;
};
