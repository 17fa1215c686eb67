// The share screen's state machine driven through a screen that records every call the states
// make, and the least views that fire its actions.

#include "sharing/views/QZSharingAfterPublishView.h"
#include "sharing/views/QZSharingAuthorizingView.h"
#include "sharing/views/QZSharingConvertingView.h"
#include "sharing/views/QZSharingEditTitleAndMessageView.h"
#include "sharing/views/QZSharingMainView.h"
#include "sharing/QZSharingPlaybackViewController.h"
#include "sharing/views/QZSharingPublishingView.h"
#include "sharing/core/QZSharingViewController.h"
#include "sharing/core/QZAbstractSharingFlow.h"
#include "sharing/core/QZSharingAfterPublishState.h"
#include "sharing/core/QZSharingAuthorizingState.h"
#include "sharing/core/QZSharingEditMessageState.h"
#include "sharing/core/QZSharingEventObserver.h"
#include "sharing/core/QZSharingMainState.h"
#include "sharing/core/QZSharingPublishingState.h"
#include "sharing/core/QZTaskFeedback.h"
#include "sharing/core/QZUiStateManager.h"
#include "sharing/flows/QZTestSharingFlow.h"

#include "shell/net/NetworkStateTesting.h"

#include "platform/core/Error.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A flow whose answers the test sets; it keeps each phase's feedback.
class ScriptedFlow : public QZAbstractSharingFlow {
public:
    std::string className() const override { return "ScriptedFlow"; }
    QZShareType shareType() const override { return QZShareType::video; }
    bool shouldConvert() const override { return convert; }
    // Only keeps the feedback, which leaves the phase open until the test reports an outcome
    // through it.
    void convertWithFeedback(std::shared_ptr<QZTaskFeedback> f) override { feedback = std::move(f); }
    // The cancel is reported before this returns, as cancelPublishing does below. Both need a
    // phase to have been started, since that is what sets the feedback.
    void cancelConverting() override { feedback->onCancel(); }
    bool shouldEditMessage() const override { return edit; }
    std::string videoTitle() const override { return "Video"; }
    bool shouldAuthorize() const override { return authorize; }
    // Shares its flag with shouldAuthorize, so a flow that authorizes also shows the view for it.
    bool shouldShowAuthorizingView() const override { return authorize; }
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> f, std::shared_ptr<QZViewController>) override {
        feedback = std::move(f);
    }
    bool shouldShowPublishingView() const override { return showPublishing; }
    bool canCancelPublishing() const override { return cancellable; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> f, std::shared_ptr<QZViewController>) override {
        feedback = std::move(f);
        // Finishes from within the call that starts the publish, so the state machine is told of
        // the end while it is still beginning the phase.
        if (finishAtOnce)
            feedback->onFinish(platform::Value());
    }
    void cancelPublishing() override { feedback->onCancel(); }

    // With these defaults a selected flow goes straight to a visible publishing view without a
    // usable cancel, and stays there.
    bool convert = false, edit = false, authorize = false, showPublishing = true, cancellable = false;
    bool finishAtOnce = false;
    // Each phase overwrites it, so a test can drive only the phase started last.
    std::shared_ptr<QZTaskFeedback> feedback;
};

// Keeps the kind and order of the events. Only a selection records the flow's id, and error
// details are dropped.
class RecordingObserver : public QZSharingEventObserver {
public:
    void onSharingClose(QZShareType) override { events.push_back("close"); }
    void onSharingPlayback(QZShareType) override { events.push_back("playback"); }
    void onFlowSelect(const Flow& f) override { events.push_back("select " + f->id()); }
    void onConvertFinishForFlow(const Flow&) override { events.push_back("convert finish"); }
    void onConvertCancelForFlow(const Flow&) override { events.push_back("convert cancel"); }
    void onConvertErrorForFlor(const Flow&) override { events.push_back("convert error"); }
    void onAuthorizeFinishForFlow(const Flow&) override { events.push_back("authorize finish"); }
    void onAuthorizeCancelForFlow(const Flow&) override { events.push_back("authorize cancel"); }
    void onAuthorizeError(const platform::Error&, const Flow&) override { events.push_back("authorize error"); }
    void onPublishFinishForFlow(const Flow&) override { events.push_back("publish finish"); }
    void onPublishCancelForFlow(const Flow&) override { events.push_back("publish cancel"); }
    void onPublishError(const platform::Error&, const Flow&) override { events.push_back("publish error"); }
    Calls events;
};

// Records what the states ask of the screen, then does it.
class RecordingScreen : public QZSharingViewController {
public:
    // The call is recorded before the base class runs. If the base leads to another show call
    // before it returns, the list still has the outer call first.
    void showMainView(Completion c) override { record("main", false), QZSharingViewController::showMainView(std::move(c)); }
    void showConvertingView(Completion c) override {
        record("converting", false), QZSharingViewController::showConvertingView(std::move(c));
    }
    void showEditMessageView(Completion c) override {
        record("edit", false), QZSharingViewController::showEditMessageView(std::move(c));
    }
    // A hidden view is still asked for, so the request is recorded with a "(hidden)" suffix. The
    // state is passed through either way.
    void showAuthorizingView(bool hidden, Completion c) override {
        record("authorizing", hidden), QZSharingViewController::showAuthorizingView(hidden, std::move(c));
    }
    void showPublishingView(bool hidden, Completion c) override {
        record("publishing", hidden), QZSharingViewController::showPublishingView(hidden, std::move(c));
    }
    void showAfterPublishView(bool hidden) override {
        record("after", hidden), QZSharingViewController::showAfterPublishView(hidden);
    }
    void close() override { record("close", false), QZSharingViewController::close(); }
    void saveFlowsData() override { record("save", false), QZSharingViewController::saveFlowsData(); }
    // Unlike the others this does not call the base class: it answers that no link sharing was
    // opened, and it drops the completion.
    bool openLinkSharingForFlow(const std::shared_ptr<QZSharingFlow>&, Completion) override {
        record("link", false);
        return false;
    }
    void record(const std::string& call, bool hidden) { calls.push_back(hidden ? call + " (hidden)" : call); }
    Calls calls;
};

class StateMachineTest : public platform::UiTest {
protected:
    // Online: the main view stops network destinations at an alert when there is no internet.
    void SetUp() override {
        UiTest::SetUp();
        platform::Services::install<platform::ReachabilityBackend>(std::make_shared<platform::FakeReachabilityBackend>());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: first the shell's network state, then the services with the
        // reachability backend, then the UI.
        resetShellNetworkStateForTesting();
        platform::Services::reset();
        UiTest::TearDown();
    }
    // Builds a screen with a view for every state, shows it in the window and hands it over idle
    // in Main. The views, observer and share type are set before the window gets the screen,
    // because loading it already shows the main view.
    std::shared_ptr<RecordingScreen> makeScreen(std::vector<std::shared_ptr<QZSharingFlow>> flows) {
        auto screen = std::make_shared<RecordingScreen>();
        screen->setShareType(QZShareType::video);
        screen->setMainView(QZSharingMainView::initWithSharingFlows(std::move(flows)));
        screen->setConvertingView(QZSharingConvertingView::create());
        screen->setEditMessageView(QZSharingEditTitleAndMessageView::create());
        screen->setAuthorizingView(QZSharingAuthorizingView::create());
        screen->setPublishingView(QZSharingPublishingView::create());
        screen->setAfterPublishView(QZSharingAfterPublishView::create());
        screen->setEventObserver(observer_);
        window()->setRootViewController(screen);
        runFor(0.1);
        // Drops the "main" recorded while loading, so a test sees only the calls its own actions
        // cause.
        screen->calls.clear();
        return screen;
    }
    // Converts a pointer to a concrete state into the base type. Comparisons with currentState()
    // then have matching types, and so do both branches of a conditional expression.
    static std::shared_ptr<QZUiState> state(const std::shared_ptr<QZUiState>& s) { return s; }
    // Lets a view slide into place.
    void settle() { runFor(QZSharingViewController::kSlideDuration + 0.1); }
    // A fatal assertion leaves only this helper, not the calling test, and it requires the helper
    // to return void.
    static void tap(const std::shared_ptr<platform::Button>& button) {
        ASSERT_TRUE(button);
        ASSERT_FALSE(button->isHidden());
        // Fires the button's action directly, without a touch going through the view tree. That is
        // why hidden buttons have to be ruled out by hand above.
        button->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    }
    static void dismissAlert(const std::shared_ptr<QZSharingView>& view) {
        // Checked first because the next line dereferences the alert.
        ASSERT_TRUE(view->errorAlert());
        view->errorAlert()->dismissWithClickedButtonIndex(0, false);
    }

    // One observer serves all screens a test makes, so events from several screens would add up in
    // one list.
    std::shared_ptr<RecordingObserver> observer_ = std::make_shared<RecordingObserver>();
};

TEST_F(StateMachineTest, AFlowNeedingNothingPassesEveryStateAndEndsInMain) {
    auto flow = std::make_shared<ScriptedFlow>();
    flow->setId("MAIL");
    flow->showPublishing = false;
    // Together with the hidden publishing view this runs the whole flow without a further tap.
    flow->finishAtOnce = true;
    auto screen = makeScreen({flow});
    EXPECT_EQ(screen->currentView(), screen->mainView()) << "loading the screen shows the main view";

    tap(screen->mainView()->flowButtons()[0]);
    settle();
    // Publishing is still entered, but hidden, and the after-publish view is skipped altogether.
    EXPECT_EQ(screen->calls, (Calls{"publishing (hidden)", "main"}));
    EXPECT_EQ(screen->stateManager()->currentState(), state(screen->mainState()));
    EXPECT_EQ(observer_->events, (Calls{"select MAIL", "publish finish"}));
    // Longer than the 2.0 s after which an after-publish view returns to Main, so a timer started
    // by mistake would add a call.
    runFor(5);
    EXPECT_EQ(screen->calls.size(), 2u) << "no after-publish view and no timer";
}

TEST_F(StateMachineTest, AnActionAStateRejectsThrowsNamingTheStates) {
    auto screen = makeScreen({});
    const auto main = screen->mainState()->description();
    try {
        // No caller state is given, so the message names the current state in both places. The
        // machine has not moved yet, which is why the previous state reads "(null)".
        screen->stateManager()->fireAction(2);
        ADD_FAILURE() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.name(), platform::NamedException::kInternalInconsistency);
        EXPECT_EQ(e.reason(), "Unknown action = 2, state = " + main + ", callerState = " + main +
                                  ", previous state = (null)");
    }
    // The accepted sets, as a table of the rejected ones.
    struct Case {
        std::shared_ptr<QZUiState> state;
        unsigned action;
    };
    // Each row passes its state as the caller, so that state judges the action without the machine
    // having to be walked there first.
    for (const auto& c : std::vector<Case>{{screen->mainState(), 6},
                                           {screen->mainState(), 7},
                                           {screen->convertingState(), 2},
                                           {screen->editMessageState(), 6},
                                           {screen->authorizingState(), 2},
                                           {screen->publishingState(), 7},
                                           {screen->afterPublishState(), 0}}) {
        SCOPED_TRACE(c.state->className() + " " + std::to_string(c.action));
        EXPECT_THROW(screen->stateManager()->fireAction(c.action, c.state), platform::NamedException);
    }
}

TEST_F(StateMachineTest, APublishErrorDismissedGoesBackToTheEditorOrToMain) {
    // Each pass builds a new flow and screen. Only the edit flag differs, and it decides where a
    // dismissed error leads.
    for (const bool edits : {true, false}) {
        SCOPED_TRACE(edits ? "edits" : "does not edit");
        auto flow = std::make_shared<ScriptedFlow>();
        flow->setId("FB");
        flow->edit = edits;
        auto screen = makeScreen({flow});
        tap(screen->mainView()->flowButtons()[0]);
        settle();
        if (edits) {
            EXPECT_EQ(screen->currentView(), screen->editMessageView());
            // The cast is needed because the screen hands out a more general view type that does
            // not offer okButton().
            tap(std::static_pointer_cast<QZSharingEditMessageView>(screen->editMessageView())->okButton());
            settle();
        }
        EXPECT_EQ(screen->currentView(), screen->publishingView());
        // From here on the list holds only what the error and its dismissal cause.
        screen->calls.clear();
        // The error only raises the alert. The move waits for the dismissal, so the user can read
        // it over the publishing view.
        flow->feedback->onError(platform::Error::make("Net", 5));
        EXPECT_EQ(screen->stateManager()->currentState(), state(screen->publishingState())) << "an error does not move";
        dismissAlert(screen->publishingView());
        settle();
        // With an editor the user gets back to the message and can try again; without one there is
        // nothing to change, so the flow ends in Main.
        EXPECT_EQ(screen->calls, edits ? Calls{"edit"} : Calls{"main"});
        EXPECT_EQ(screen->currentView(), edits ? screen->editMessageView() : screen->mainView());
        EXPECT_EQ(screen->stateManager()->currentState(),
                  edits ? state(screen->editMessageState()) : state(screen->mainState()));
    }
}

TEST_F(StateMachineTest, ClosingTheAfterPublishViewReturnsOnceAndTheTimerThenDoesNothing) {
    auto flow = std::make_shared<ScriptedFlow>();
    flow->setId("YT");
    flow->finishAtOnce = true;
    auto screen = makeScreen({flow});
    tap(screen->mainView()->flowButtons()[0]);
    settle();
    EXPECT_EQ(screen->calls, (Calls{"publishing", "after"}));
    // The after-publish view has been up for about 1.4 s by now, counting the 0.1 s left over from
    // settling. The 2.0 s timer is therefore still pending when action 3 closes the view.
    runFor(1.3);
    screen->stateManager()->fireAction(3);
    EXPECT_EQ(screen->calls, (Calls{"publishing", "after", "main"}));
    // Runs past the moment the timer would have fired; a second "main" would show that the close
    // had not cancelled it.
    runFor(5);
    EXPECT_EQ(screen->calls.size(), 3u) << "the pending return was cancelled";

    // Without a close the timer returns to Main after 2.0 s.
    screen->calls.clear();
    // The same flow goes through again, which also shows that the cancelled timer does not keep a
    // new one from starting.
    tap(screen->mainView()->flowButtons()[0]);
    runFor(QZSharingViewController::kSlideDuration + 1.9); // the publishing view slides in first
    EXPECT_EQ(screen->calls, (Calls{"publishing", "after"}));
    // Moves from 1.9 s to 2.1 s after the slide, across the 2.0 s limit.
    runFor(0.2);
    EXPECT_EQ(screen->calls, (Calls{"publishing", "after", "main"}));
}

TEST_F(StateMachineTest, ResumingAfterSignOnShowsThePublishingViewFirst) {
    auto flow = std::make_shared<ScriptedFlow>();
    flow->setId("FB");
    // This screen is never put in the window, so nothing loads it and no main view is shown before
    // the action is fired.
    auto screen = std::make_shared<RecordingScreen>();
    screen->setMainView(QZSharingMainView::initWithSharingFlows({flow}));
    // The screen lays its views out as it loads, before it fires 7; this one by hand.
    auto publishing = QZSharingPublishingView::create();
    // The view needs the state machine and a frame before it can be shown, and here no loading
    // screen provides them.
    publishing->setStateManager(screen->stateManager());
    publishing->loadViewWithFrame(platform::Rect::make(0, 0, 320, 568));
    screen->setPublishingView(publishing);
    // Action 7 is fired in the name of the authorizing state while the machine has not entered it.
    // The flow travels along as the argument, since no button was tapped to select it.
    screen->stateManager()->fireAction(7, state(screen->authorizingState()), flow);
    EXPECT_EQ(screen->calls, (Calls{"publishing"}));
    EXPECT_EQ(screen->currentView(), screen->publishingView());
    // The authorizing state has taken the flow over from the action, although it never ran its own
    // authorization.
    EXPECT_EQ(screen->authorizingState()->flow(), flow);
}

TEST_F(StateMachineTest, APublishProgressOfOneHidesTheCloseButtonOfACancellablePublish) {
    auto flow = std::make_shared<ScriptedFlow>();
    flow->setId("RR");
    flow->cancellable = true;
    auto screen = makeScreen({flow});
    tap(screen->mainView()->flowButtons()[0]);
    settle();
    const auto& close = screen->publishingView()->closeButton();
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->isHidden());
    // The button follows each value anew: 0.999 leaves it visible, 1.0 hides it and 0.2 brings it
    // back. The last row matters for the tap below, which fails on a hidden button.
    for (const auto& [progress, hidden] : std::vector<std::pair<float, bool>>{{0.5f, false}, {0.999f, false},
                                                                             {1.0f, true}, {0.2f, false}}) {
        flow->feedback->onProgressChange(progress);
        EXPECT_EQ(close->isHidden(), hidden) << progress;
    }
    // The tap reaches cancelPublishing, which reports the cancel through the feedback at once.
    // Main is therefore current without time having to pass.
    tap(close);
    EXPECT_EQ(screen->stateManager()->currentState(), state(screen->mainState())) << "the cancel went back to Main";
    EXPECT_EQ(observer_->events, (Calls{"select RR", "publish cancel"}));
}

TEST_F(StateMachineTest, FiringOffTheMainThreadThrowsBeforeAnythingChanges) {
    auto screen = makeScreen({});
    const auto before = screen->stateManager()->currentState();
    std::string reason;
    // The exception is caught inside the thread, since one that escaped would terminate the
    // program. Joining before the reason is read means the string is never used by two threads at
    // once.
    std::thread([&] {
        try {
            // On the main thread this action would close the screen from Main, so an open screen
            // afterwards shows that it was refused.
            screen->stateManager()->fireAction(3);
        } catch (const platform::NamedException& e) {
            reason = e.reason();
        }
    }).join();
    EXPECT_EQ(reason, "Not running on main thread");
    EXPECT_EQ(screen->stateManager()->currentState(), before);
    EXPECT_TRUE(screen->calls.empty());
    // The thread check comes ahead of the transition, so neither the state, the recorded calls nor
    // the closed flag has changed.
    EXPECT_FALSE(screen->isClosed());
}

TEST_F(StateMachineTest, TheTestFlowWalksItsPhasesWhenTheyAreCancelled) {
    auto flow = std::make_shared<QZTestSharingFlow>();
    flow->setId("TEST");
    auto screen = makeScreen({flow});
    ASSERT_EQ(screen->mainView()->flowButtons()[0]->currentTitle(), "Test");
    tap(screen->mainView()->flowButtons()[0]);
    settle();
    EXPECT_EQ(screen->currentView(), screen->authorizingView());
    // Cancelling does not send this flow back to Main. It moves on to publishing, and the observer
    // hears "authorize finish" instead of a cancel.
    tap(screen->authorizingView()->closeButton());
    EXPECT_EQ(screen->currentView(), screen->publishingView());
    tap(screen->publishingView()->closeButton());
    EXPECT_EQ(screen->currentView(), screen->afterPublishView());
    // Crosses the 2.0 s of the after-publish timer; settling then gives the main view time to
    // slide in.
    runFor(2.1);
    settle();
    EXPECT_EQ(screen->calls, (Calls{"authorizing", "publishing", "after", "main"}));
    EXPECT_EQ(screen->currentView(), screen->mainView());
    // Both cancelled phases count as finished, which is how the walk gets as far as the
    // after-publish view.
    EXPECT_EQ(observer_->events, (Calls{"select TEST", "authorize finish", "publish finish"}));
}

TEST_F(StateMachineTest, APlaceholderFlowReportsItsErrorAndTheAlertReturnsToMain) {
    // The base flow itself is used here, with only an id. Its publish fails without help from the
    // test, so the alert is already up once the view has settled.
    auto screen = makeScreen({QZSharingFlow::create("MAIL")});
    tap(screen->mainView()->flowButtons()[0]);
    settle();
    ASSERT_TRUE(screen->publishingView()->errorAlert());
    EXPECT_EQ(screen->publishingView()->errorAlert()->buttonTitleAtIndex(0), "OK");
    dismissAlert(screen->publishingView());
    settle();
    EXPECT_EQ(screen->currentView(), screen->mainView());
    EXPECT_EQ(screen->stateManager()->currentState(), state(screen->mainState()));
    // The dismissal adds no event: the observer hears of the error once and not of the return to
    // Main.
    EXPECT_EQ(observer_->events, (Calls{"select MAIL", "publish error"}));
}

TEST_F(StateMachineTest, TheMainViewPlaysAndClosesThroughTheMachine) {
    // Built by hand because this test needs a playback controller, which makeScreen does not set,
    // and no view besides the main one.
    auto screen = std::make_shared<RecordingScreen>();
    screen->setEventObserver(observer_);
    screen->setPlaybackViewController(QZSharingPlaybackViewController::create());
    screen->setMainView(QZSharingMainView::initWithSharingFlows({}));
    window()->setRootViewController(screen);
    runFor(0.1);
    tap(screen->mainView()->playButton());
    // Playback does not take the machine out of Main's reach: action 3 is still accepted
    // afterwards and closes the screen.
    screen->stateManager()->fireAction(3);
    EXPECT_TRUE(screen->isClosed());
    EXPECT_EQ(observer_->events, (Calls{"playback", "close"}));
}

} // namespace
