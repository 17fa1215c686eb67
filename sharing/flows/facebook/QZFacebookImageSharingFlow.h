#pragma once

// QZFacebookImageSharingFlow: a photo post through the social network's own client ("FB" where
// the platform offers no Facebook sheet; see QZFacebookClientSharingFlow): the configured text,
// unedited, with the picture file's bytes. Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookClientSharingFlow.h"

class QZFacebookImageSharingFlow : public QZFacebookClientSharingFlow<QZAbstractImageSharingFlow>,
                                   public QZFacebookSdkPostHelperImageDelegate {
public:
    static std::shared_ptr<QZFacebookImageSharingFlow>
    initWithFacebookSsoManager(std::shared_ptr<QZFacebookSsoManager> facebookSsoManager);
    std::string className() const override { return "QZFacebookImageSharingFlow"; }

    void facebookPostImageProgress(float progress) override { postProgress(progress); }
    void facebookPostImageCanceled() override;
    void facebookPostImageFinished() override;
    void facebookPostImageFailed(const platform::Error& error) override;

protected:
    void post(QZFacebookSdkPostHelper& helper) override;
};
