#pragma once

// QZSharingPublishingState: the flow publishes with progress; a cancel or a dismissed error goes back to authorizing. Main thread only.

#include "sharing/core/QZSharingCommonState.h"

#include "platform/core/Error.h"

class QZSharingPublishingState : public QZSharingCommonState {
public:
    std::string className() const override { return "QZSharingPublishingState"; }
    void onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                  const std::shared_ptr<QZUiState>& fromState) override;

    void onProgressChange(float progress);
    void onCancel();
    void onFinish();
    void onError(const platform::Error& error);
};
