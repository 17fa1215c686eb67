#pragma once

// QZSharingView: the base of the share screen's six views. The screen hands each its state
// manager (not retained); a view fires the actions of its own state only: 2 OK, 3 close, 4 play,
// 5 a destination, 6 an error alert dismissed. Until each view has its own design it is a plain
// panel with a label naming it. Main thread only.

#include "platform/core/Error.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
} // namespace platform
class QZSharingFlow;
class QZUiStateManager;

class QZSharingView : public platform::View {
public:
    using Flow = std::shared_ptr<QZSharingFlow>;

    std::string className() const override { return "QZSharingView"; }

    // Builds the view's content in the frame; the screen calls it once before showing the view.
    virtual void loadViewWithFrame(const platform::Rect& frame);
    bool isLoaded() const { return loaded_; }
    std::shared_ptr<QZUiStateManager> stateManager() const { return stateManager_.lock(); }
    virtual void setStateManager(std::weak_ptr<QZUiStateManager> manager) { stateManager_ = std::move(manager); }

    // Optional: called as the screen switches views.
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

    // What the states ask of the views; each view answers those of its own state.
    virtual void updateView(const Flow& flow) { (void)flow; }
    virtual void updateProgress(float progress) { (void)progress; }
    virtual void showError();
    virtual void showError(const platform::Error& error, const Flow& flow);
    virtual void fillFlowWithData(const Flow& flow) { (void)flow; }
    // The close button (null where the view has none).
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    virtual void onPublishFinishForFlow(const Flow& flow) { (void)flow; }
    virtual void onPublishError(const platform::Error& error, const Flow& flow) { (void)error, (void)flow; }

    // The alert of the last error while it shows.
    const std::shared_ptr<platform::AlertView>& errorAlert() const { return errorAlert_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

protected:
    // The label's text; the class name unless a view says otherwise. Empty: no label.
    virtual std::string viewTitle() const { return className(); }
    // A view drawing its own close button hands it here, so the states reach it.
    void setCloseButton(std::shared_ptr<platform::Button> button) { closeButton_ = std::move(button); }
    void fireAction(unsigned action, const std::shared_ptr<platform::Object>& object = nullptr);
    // A "Close" button firing action 3, hidden until the view shows it.
    void addCloseButton();
    void setCloseButtonShown(bool shown);
    // Moves the close button to `top`, below the view's own buttons.
    void setCloseButtonTop(double top);
    // Where the view's own content starts below its label.
    double contentTop() const;
    // Shows an alert (cancel button "OK" first, then `others`) as the view's error alert; its
    // dismissal calls errorAlertDismissed with the chosen index, then fires action 6.
    void showErrorAlert(const std::string& title, const std::string& message,
                        const std::vector<std::string>& others = {});
    virtual void errorAlertDismissed(int buttonIndex) { (void)buttonIndex; }

private:
    class AlertDelegate;

    std::weak_ptr<QZUiStateManager> stateManager_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Button> closeButton_;
    std::shared_ptr<platform::AlertView> errorAlert_;
    std::shared_ptr<AlertDelegate> alertDelegate_;
    bool loaded_ = false;
};
