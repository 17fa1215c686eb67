#pragma once

// QZSharingMainState: the list of destinations: shows the main view, closes the screen, plays the recording and starts a chosen flow. Main thread only.

#include "sharing/core/QZSharingCommonState.h"

#include "platform/core/Error.h"

class QZSharingMainState : public QZSharingCommonState {
public:
    std::string className() const override { return "QZSharingMainState"; }
    void onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                  const std::shared_ptr<QZUiState>& fromState) override;
};
