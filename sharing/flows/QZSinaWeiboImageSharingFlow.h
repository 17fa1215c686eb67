#pragma once

// QZSinaWeiboImageSharingFlow: shares the picture to Sina Weibo through the platform's compose sheet
// (see QZComposerSharingFlow). Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/flows/QZComposerSharingFlow.h"
#include "sharing/services/QZIos6SharingController.h"

class QZSinaWeiboImageSharingFlow
    : public QZComposerSharingFlow<QZAbstractImageSharingFlow, QZIos6SharingController> {
public:
    QZSinaWeiboImageSharingFlow()
        : QZComposerSharingFlow(
              QZIos6SharingController::initWithServiceType(QZIos6SharingController::kSinaWeibo)) {}
    std::string className() const override { return "QZSinaWeiboImageSharingFlow"; }

    const std::shared_ptr<QZIos6SharingController>& sinaWeiboSharingController() const {
        return controller();
    }
};
