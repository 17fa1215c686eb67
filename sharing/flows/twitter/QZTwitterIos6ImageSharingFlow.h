#pragma once

// QZTwitterIos6ImageSharingFlow: shares the picture to Twitter through the platform's compose sheet
// (see QZComposerSharingFlow). Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/flows/QZComposerSharingFlow.h"
#include "sharing/services/QZIos6SharingController.h"

class QZTwitterIos6ImageSharingFlow
    : public QZComposerSharingFlow<QZAbstractImageSharingFlow, QZIos6SharingController> {
public:
    QZTwitterIos6ImageSharingFlow()
        : QZComposerSharingFlow(
              QZIos6SharingController::initWithServiceType(QZIos6SharingController::kTwitter)) {}
    std::string className() const override { return "QZTwitterIos6ImageSharingFlow"; }

    const std::shared_ptr<QZIos6SharingController>& twitterSharingController() const { return controller(); }
};
