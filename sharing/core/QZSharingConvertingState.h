#pragma once

// QZSharingConvertingState: the flow produces its content (the video) with progress; a cancel or an error returns to Main. Main thread only.

#include "sharing/core/QZSharingCommonState.h"

#include "platform/core/Error.h"

class QZSharingConvertingState : public QZSharingCommonState {
public:
    std::string className() const override { return "QZSharingConvertingState"; }
    void onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                  const std::shared_ptr<QZUiState>& fromState) override;

    void onProgressChange(float progress);
    void onCancel();
    void onFinish();
    void onError();
    // The conversion's error is not shown; only that it failed.
    void onError(const platform::Error&) { onError(); }
};
