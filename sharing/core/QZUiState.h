#pragma once

// QZUiState: one state of a QZUiStateManager machine. `entered` is true while the state is the
// manager's current state; `previousState` (not retained) is the state current before it was
// entered. Subclasses answer actions in onAction. Main thread only.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class QZUiState : public platform::Object {
public:
    std::string className() const override { return "QZUiState"; }

    virtual void onEnter(const std::shared_ptr<QZUiState>& previous);
    virtual void onExit(const std::shared_ptr<QZUiState>& next);
    // `fromState` is the state current before the action switched states (the receiver when none
    // happened; null before the first action). The base throws "Not implemented".
    virtual void onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                          const std::shared_ptr<QZUiState>& fromState);
    [[noreturn]] void throwOnUnknownAction(unsigned action, const std::shared_ptr<QZUiState>& callerState) const;

    bool entered() const { return entered_; }
    void setEntered(bool entered) { entered_ = entered; }
    std::shared_ptr<QZUiState> previousState() const { return previousState_.lock(); }
    void setPreviousState(const std::shared_ptr<QZUiState>& state) { previousState_ = state; }

private:
    bool entered_ = false;
    std::weak_ptr<QZUiState> previousState_;
};
