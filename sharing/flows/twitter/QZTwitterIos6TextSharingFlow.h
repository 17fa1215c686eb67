#pragma once

// QZTwitterIos6TextSharingFlow: shares the published video's link to Twitter through the platform's compose
// sheet (see QZComposerSharingFlow). Main thread only.

#include "sharing/flows/QZAbstractTextSharingFlow.h"
#include "sharing/flows/QZComposerSharingFlow.h"
#include "sharing/services/QZIos6SharingController.h"

class QZTwitterIos6TextSharingFlow
    : public QZComposerSharingFlow<QZAbstractTextSharingFlow, QZIos6SharingController> {
public:
    QZTwitterIos6TextSharingFlow()
        : QZComposerSharingFlow(
              QZIos6SharingController::initWithServiceType(QZIos6SharingController::kTwitter)) {}
    std::string className() const override { return "QZTwitterIos6TextSharingFlow"; }

    const std::shared_ptr<QZIos6SharingController>& twitterSharingController() const { return controller(); }
};
