#pragma once

// QZSharingCommonState: the base of the share screen's six states. Each holds its screen (not
// retained) and the flow being shared (retained until replaced). Actions: 0 back, 1 forward,
// 2 OK, 3 close, 4 play, 5 destination chosen, 6 error alert dismissed, 7 resume after sign-on.
// Main thread only.

#include "sharing/core/QZBlockProgressTaskFeedback.h"
#include "sharing/core/QZUiState.h"

#include <memory>

class QZSharingEventObserver;
class QZSharingFlow;
class QZSharingViewController;
class QZUiStateManager;

class QZSharingCommonState : public QZUiState {
public:
    enum Action : unsigned {
        kActionBack = 0,
        kActionForward = 1,
        kActionOk = 2,
        kActionClose = 3,
        kActionPlay = 4,
        kActionFlowSelected = 5,
        kActionErrorDismissed = 6,
        kActionResumeAfterSignOn = 7,
    };

    std::string className() const override { return "QZSharingCommonState"; }

    std::shared_ptr<QZSharingViewController> viewController() const { return viewController_.lock(); }
    void setViewController(const std::shared_ptr<QZSharingViewController>& screen) { viewController_ = screen; }
    const std::shared_ptr<QZSharingFlow>& flow() const { return flow_; }
    void setFlow(std::shared_ptr<QZSharingFlow> flow) { flow_ = std::move(flow); }

protected:
    // The object of an entry action, stored as the flow.
    void storeFlow(const std::shared_ptr<platform::Object>& object);
    // Fires on the screen's state manager.
    void fire(unsigned action, const std::shared_ptr<QZUiState>& state, const std::shared_ptr<platform::Object>& object);
    std::shared_ptr<QZSharingEventObserver> observer() const;
    // Tells the screen's event observer, when it has one.
    template <class Report> void report(Report report) const {
        if (auto o = observer())
            report(*o);
    }
    // A weak handle for feedback blocks: a report after the screen is gone does nothing.
    template <class State> std::weak_ptr<State> weakSelf() { return std::static_pointer_cast<State>(shared_from_this()); }
    // A phase's feedback whose reports reach the state's handlers (onCancel, onFinish, onError with
    // the error, and onProgressChange where the state has one); the start and the result are
    // ignored. Reports after the state is gone do nothing.
    template <class State> static std::shared_ptr<QZBlockTaskFeedback> makeFeedback(std::weak_ptr<State> weak) {
        auto on = [weak](auto handler) {
            return [weak, handler](auto&&... args) {
                if (auto state = weak.lock())
                    handler(*state, args...);
            };
        };
        auto cancel = on([](State& s) { s.onCancel(); });
        auto finish = on([](State& s, const platform::Value&) { s.onFinish(); });
        auto error = on([](State& s, const platform::Error& e) { s.onError(e); });
        if constexpr (requires(State& s) { s.onProgressChange(0.0f); })
            return QZBlockProgressTaskFeedback::initWithBlocks([] {}, on([](State& s, float p) { s.onProgressChange(p); }),
                                                               cancel, finish, error);
        else
            return QZBlockTaskFeedback::initWithBlocks([] {}, cancel, finish, error);
    }

private:
    std::weak_ptr<QZSharingViewController> viewController_;
    std::shared_ptr<QZSharingFlow> flow_;
};
