#pragma once

// QZSharingAfterPublishState: the result after a publish: link sharing when the flow offers it, else the after-publish view, which returns to Main by itself after 2.0 s. Main thread only.

#include "sharing/core/QZSharingCommonState.h"

#include "platform/core/Error.h"

class QZSharingAfterPublishState : public QZSharingCommonState {
public:
    std::string className() const override { return "QZSharingAfterPublishState"; }
    void onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                  const std::shared_ptr<QZUiState>& fromState) override;

    static constexpr double kAutoCloseDelay = 2.0;
    // The delayed return to Main; does nothing once the state was left.
    void afterAutoCloseDelay();
};
