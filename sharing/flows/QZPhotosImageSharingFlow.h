#pragma once

// QZPhotosImageSharingFlow: saves the picture to the device's photo album ("PHOTOS"). The file's
// bytes go to the album unchanged, with no metadata added; the publish reports its start, then
// the new asset's URL or the album's error (an unreadable file is the album's unreadable-source
// error). Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"

class QZPhotosImageSharingFlow : public QZAbstractImageSharingFlow {
public:
    std::string className() const override { return "QZPhotosImageSharingFlow"; }

    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
};
