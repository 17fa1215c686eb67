#pragma once

// QZFacebookIos6TextSharingFlow: shares the published video's link to Facebook through the platform's compose
// sheet (see QZComposerSharingFlow). Main thread only.

#include "sharing/flows/QZAbstractTextSharingFlow.h"
#include "sharing/flows/QZComposerSharingFlow.h"
#include "sharing/services/QZIos6SharingController.h"

class QZFacebookIos6TextSharingFlow
    : public QZComposerSharingFlow<QZAbstractTextSharingFlow, QZIos6SharingController> {
public:
    QZFacebookIos6TextSharingFlow()
        : QZComposerSharingFlow(
              QZIos6SharingController::initWithServiceType(QZIos6SharingController::kFacebook)) {}
    std::string className() const override { return "QZFacebookIos6TextSharingFlow"; }

    const std::shared_ptr<QZIos6SharingController>& facebookSharingController() const { return controller(); }
};
