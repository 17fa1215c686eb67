#pragma once

// QZTwitterIos5ImageSharingFlow: shares the picture to Twitter through the older generation's tweet
// composer (see QZComposerSharingFlow). Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/flows/QZComposerSharingFlow.h"
#include "sharing/services/twitter/QZTwitterSharingController.h"

class QZTwitterIos5ImageSharingFlow
    : public QZComposerSharingFlow<QZAbstractImageSharingFlow, QZTwitterSharingController> {
public:
    QZTwitterIos5ImageSharingFlow() : QZComposerSharingFlow(QZTwitterSharingController::create()) {}
    std::string className() const override { return "QZTwitterIos5ImageSharingFlow"; }

    const std::shared_ptr<QZTwitterSharingController>& twitterSharingController() const {
        return controller();
    }
};
