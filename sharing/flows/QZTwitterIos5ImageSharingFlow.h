#pragma once

// QZTwitterIos5ImageSharingFlow: posts to Twitter (the older tweet composer) through the platform's compose
// sheet: the message (followed by a space) with the picture of the share file and no link, on a fresh sheet
// each time. Posted finishes with null, cancelled cancels. Available when the sheet's service is. Main thread
// only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"

class QZTwitterSharingController;

class QZTwitterIos5ImageSharingFlow : public QZAbstractImageSharingFlow {
public:
    QZTwitterIos5ImageSharingFlow();
    std::string className() const override { return "QZTwitterIos5ImageSharingFlow"; }

    bool isAvailable() const override;
    bool shouldShowPublishingView() const override { return false; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;

    const std::shared_ptr<QZTwitterSharingController>& twitterSharingController() const {
        return twitterSharingController_;
    }

private:
    std::shared_ptr<QZTwitterSharingController> twitterSharingController_;
};
