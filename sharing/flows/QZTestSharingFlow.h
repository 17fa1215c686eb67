#pragma once

// QZTestSharingFlow: a flow for trying the share screen. Its authorizing and publishing phases
// report their start and run until the user cancels them; a cancel finishes the phase (with a
// null result), so a cancelled test phase looks like a success. Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"

class QZTestSharingFlow : public QZAbstractImageSharingFlow {
public:
    std::string className() const override { return "QZTestSharingFlow"; }

    bool shouldAuthorize() const override { return true; }
    bool shouldShowAuthorizingView() const override { return true; }
    bool canCancelAuthorization() const override { return true; }
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                               std::shared_ptr<QZViewController> viewController) override;
    void cancelAuthorizing() override;
    bool canCancelPublishing() const override { return true; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
    void cancelPublishing() override;

private:
    std::shared_ptr<QZTaskFeedback> authTaskFeedback_;
    std::shared_ptr<QZTaskFeedback> pubTaskFeedback_;
};
