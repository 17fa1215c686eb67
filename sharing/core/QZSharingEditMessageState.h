#pragma once

// QZSharingEditMessageState: the user edits the flow's message when the flow asks for it; OK moves on to authorizing. Main thread only.

#include "sharing/core/QZSharingCommonState.h"

#include "platform/core/Error.h"

class QZSharingEditMessageState : public QZSharingCommonState {
public:
    std::string className() const override { return "QZSharingEditMessageState"; }
    void onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                  const std::shared_ptr<QZUiState>& fromState) override;
};
