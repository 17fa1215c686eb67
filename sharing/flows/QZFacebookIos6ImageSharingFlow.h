#pragma once

// QZFacebookIos6ImageSharingFlow: posts to Facebook through the platform's compose sheet: the message
// (followed by a space) with the picture of the share file and no link, on a fresh sheet each time. Posted
// finishes with null, cancelled cancels. Available when the sheet's service is. Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"

class QZIos6SharingController;

class QZFacebookIos6ImageSharingFlow : public QZAbstractImageSharingFlow {
public:
    QZFacebookIos6ImageSharingFlow();
    std::string className() const override { return "QZFacebookIos6ImageSharingFlow"; }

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
