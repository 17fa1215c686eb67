#pragma once

// QZSharingAuthorizingState: the flow signs the user in when it needs to; a cancel or a dismissed error goes back to the editor. Main thread only.

#include "sharing/core/QZSharingCommonState.h"

#include "platform/core/Error.h"

class QZSharingAuthorizingState : public QZSharingCommonState {
public:
    std::string className() const override { return "QZSharingAuthorizingState"; }
    void onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                  const std::shared_ptr<QZUiState>& fromState) override;

    void onCancel();
    void onFinish();
    void onError(const platform::Error& error);
};
