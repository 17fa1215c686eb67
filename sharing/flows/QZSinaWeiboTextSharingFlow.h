#pragma once

// QZSinaWeiboTextSharingFlow: shares the published video's link to Sina Weibo through the platform's compose
// sheet (see QZComposerSharingFlow). Main thread only.

#include "sharing/flows/QZAbstractTextSharingFlow.h"
#include "sharing/flows/QZComposerSharingFlow.h"
#include "sharing/services/QZIos6SharingController.h"

class QZSinaWeiboTextSharingFlow
    : public QZComposerSharingFlow<QZAbstractTextSharingFlow, QZIos6SharingController> {
public:
    QZSinaWeiboTextSharingFlow()
        : QZComposerSharingFlow(
              QZIos6SharingController::initWithServiceType(QZIos6SharingController::kSinaWeibo)) {}
    std::string className() const override { return "QZSinaWeiboTextSharingFlow"; }

    const std::shared_ptr<QZIos6SharingController>& sinaWeiboSharingController() const {
        return controller();
    }
};
