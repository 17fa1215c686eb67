#pragma once

// QZFacebookIos6ImageSharingFlow: shares the picture to Facebook through the platform's compose sheet
// (see QZComposerSharingFlow). Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/flows/QZComposerSharingFlow.h"
#include "sharing/services/QZIos6SharingController.h"

class QZFacebookIos6ImageSharingFlow
    : public QZComposerSharingFlow<QZAbstractImageSharingFlow, QZIos6SharingController> {
public:
    QZFacebookIos6ImageSharingFlow()
        : QZComposerSharingFlow(
              QZIos6SharingController::initWithServiceType(QZIos6SharingController::kFacebook)) {}
    std::string className() const override { return "QZFacebookIos6ImageSharingFlow"; }

    const std::shared_ptr<QZIos6SharingController>& facebookSharingController() const { return controller(); }
};
