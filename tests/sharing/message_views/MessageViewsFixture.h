#pragma once

// The message and progress views' fixture: the main view tests' share screens (temporary home,
// generated bundle, network online) with a flow whose phases a test drives by hand.

#include "tests/sharing/main_view/MainViewFixture.h"

#include "sharing/core/QZUiStateManager.h"
#include "sharing/views/QZSharingEditMessageView.h"
#include "sharing/views/QZSharingLabel.h"
#include "sharing/views/QZSharingMessageProgressCommonView.h"

#include "shell/widgets/QZProgressBar.h"
#include "shell/widgets/QZTextField.h"

#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/text/TextView.h"

// A destination whose phases the test chooses; each phase keeps its feedback for the test to end.
class PhaseFlow : public QZPlaceholderSharingFlow {
public:
    PhaseFlow(const std::string& id, QZShareType type) {
        setId(id);
        setShareType(type);
    }
    std::string className() const override { return "PhaseFlow"; }
    bool shouldConvert() const override { return convert; }
    void convertWithFeedback(std::shared_ptr<QZTaskFeedback> f) override { feedback = std::move(f); }
    void cancelConverting() override { feedback->onCancel(); }
    bool shouldEditMessage() const override { return edit; }
    bool shouldAuthorize() const override { return authorize; }
    bool shouldShowAuthorizingView() const override { return authorize; }
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> f, std::shared_ptr<QZViewController>) override {
        feedback = std::move(f);
    }
    bool canCancelAuthorization() const override { return cancellable; }
    void cancelAuthorizing() override { feedback->onCancel(); }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> f, std::shared_ptr<QZViewController>) override {
        feedback = std::move(f);
        ++publishes;
    }
    bool canCancelPublishing() const override { return cancellable; }
    void cancelPublishing() override { ++cancels; }

    bool convert = false, edit = false, authorize = false, cancellable = false;
    int publishes = 0, cancels = 0;
    std::shared_ptr<QZTaskFeedback> feedback;
};

class MessageViewsTest : public MainViewTest {
protected:
    static std::shared_ptr<PhaseFlow> phaseFlow(const char* id, QZShareType type = QZShareType::video) {
        return std::make_shared<PhaseFlow>(id, type);
    }
    // A screen of the flow's type with the flow as its one destination.
    std::shared_ptr<QZSharingViewController> openFor(const std::shared_ptr<QZSharingFlow>& flow) {
        Opening opening;
        opening.type = flow->shareType();
        auto screen = openScreen({flow}, opening);
        if (flow->shareType() != QZShareType::video) {
            // Link and picture screens carry the message editor; laid out as the screen lays out its views.
            auto editor = QZSharingEditMessageView::create();
            editor->setStateManager(screen->stateManager());
            editor->loadViewWithFrame(screen->view()->frame());
            screen->setEditMessageView(editor);
        }
        return screen;
    }
    // A screen showing the editor for the flow, which edits its message.
    std::shared_ptr<QZSharingViewController> openEditor(const std::shared_ptr<PhaseFlow>& flow) {
        flow->edit = true;
        auto screen = openFor(flow);
        choose(screen);
        EXPECT_EQ(screen->currentView(), screen->editMessageView());
        return screen;
    }
    // Presses the screen's one destination and lets the next view slide in.
    void choose(const std::shared_ptr<QZSharingViewController>& screen) {
        press(screen->mainView()->flowButtons().at(0));
        settle();
    }
    void settle() { runFor(QZSharingViewController::kSlideDuration + 0.1); }
    template <class T> static std::shared_ptr<T> as(const std::shared_ptr<QZSharingView>& view) {
        return std::dynamic_pointer_cast<T>(view);
    }
    static bool inState(const std::shared_ptr<QZSharingViewController>& screen, const std::shared_ptr<QZUiState>& state) {
        return screen->stateManager()->currentState() == state;
    }
    static bool idleTimerDisabled() { return platform::Application::shared().isIdleTimerDisabled(); }
    // The one alert shown now (null when none or several).
    std::shared_ptr<platform::AlertView> shownAlert() const {
        auto shown = alerts();
        return shown.size() == 1 ? shown[0] : nullptr;
    }
};
