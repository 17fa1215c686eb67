#pragma once

// QZUiStateManager: a small UI state machine. Firing an action switches to the target state (exit
// the old, enter the new, unless it is already current) and then hands the action to it. An action
// fired from inside a handler runs at once, nested; there is no queue. Firing off the main thread
// throws "Not running on main thread" before anything changes. Main thread only.

#include "sharing/core/QZUiState.h"

class QZUiStateManager : public platform::Object {
public:
    std::string className() const override { return "QZUiStateManager"; }

    void fireAction(unsigned action);
    void fireAction(unsigned action, const std::shared_ptr<platform::Object>& object);
    void fireAction(unsigned action, const std::shared_ptr<QZUiState>& state);
    void fireAction(unsigned action, const std::shared_ptr<QZUiState>& state,
                    const std::shared_ptr<platform::Object>& object);

    // Null until the first action is fired.
    const std::shared_ptr<QZUiState>& currentState() const { return currentState_; }
    void setCurrentState(std::shared_ptr<QZUiState> state) { currentState_ = std::move(state); }
    bool stateChanging() const { return stateChanging_; }
    void setStateChanging(bool changing) { stateChanging_ = changing; }

private:
    std::shared_ptr<QZUiState> currentState_;
    bool stateChanging_ = false;
};
