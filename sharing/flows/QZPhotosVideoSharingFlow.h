#pragma once

// QZPhotosVideoSharingFlow: saves the recorded video to the device's photo album ("PHOTOS"). The
// publish reports its start, then the new asset's URL or the album's error; a missing or empty
// video file is the "video file not encoded" error and nothing is saved. Main thread only.

#include "sharing/flows/QZAbstractVideoSharingFlow.h"

class QZPhotosVideoSharingFlow : public QZAbstractVideoSharingFlow {
public:
    QZPhotosVideoSharingFlow();
    std::string className() const override { return "QZPhotosVideoSharingFlow"; }

    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
};
