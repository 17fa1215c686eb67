#pragma once

// QZTwitterIos5TextSharingFlow: shares the published video's link to Twitter through the older
// generation's tweet composer (see QZComposerSharingFlow). Main thread only.

#include "sharing/flows/QZAbstractTextSharingFlow.h"
#include "sharing/flows/QZComposerSharingFlow.h"
#include "sharing/services/twitter/QZTwitterSharingController.h"

class QZTwitterIos5TextSharingFlow
    : public QZComposerSharingFlow<QZAbstractTextSharingFlow, QZTwitterSharingController> {
public:
    QZTwitterIos5TextSharingFlow() : QZComposerSharingFlow(QZTwitterSharingController::create()) {}
    std::string className() const override { return "QZTwitterIos5TextSharingFlow"; }

    const std::shared_ptr<QZTwitterSharingController>& twitterSharingController() const {
        return controller();
    }
};
