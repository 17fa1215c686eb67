/*
 * Gives the share views their common parts: a clear background, an optional title label, a close
 * button made on demand and one error alert. Button presses and alert dismissals both leave
 * through fireAction, which passes them to the state manager. The alert's delegate is owned by the
 * view and refers back to it, so it must not outlive the view.
 */
#include "sharing/views/QZSharingView.h"

#include "sharing/core/QZUiStateManager.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr double kLabelHeight = 30;
constexpr double kButtonWidth = 220;
constexpr double kButtonHeight = 44;
constexpr unsigned kActionClose = 3;
constexpr unsigned kActionErrorDismissed = 6;

} // namespace

// The error alert's OK goes back one phase; the alert does not retain its delegate.
class QZSharingView::AlertDelegate : public platform::AlertViewDelegate {
public:
    explicit AlertDelegate(QZSharingView& view) : view_(view) {}
    void didDismissWithButtonIndex(platform::AlertView&, int index) override {
        // The calls below may make the screen drop the view, which owns this delegate; the extra
        // reference keeps both alive until the method ends.
        auto keep = view_.shared_from_this();
        // Cleared first, so that a new alert shown from errorAlertDismissed is not dropped by this
        // reset.
        view_.errorAlert_.reset();
        view_.errorAlertDismissed(index);
        view_.fireAction(kActionErrorDismissed);
    }

private:
    QZSharingView& view_;
};

void QZSharingView::loadViewWithFrame(const platform::Rect& frame) {
    setFrame(frame);
    // Clear, so the screen's darkened picture shows behind the view's buttons.
    setBackgroundColor(platform::Color::clear());
    // Set before the early return, so a view with an empty title also counts as loaded.
    loaded_ = true;
    const auto title = viewTitle();
    if (title.empty())
        return;
    if (!titleLabel_) {
        titleLabel_ = platform::Label::create(platform::Rect::make(0, 0, frame.size.width, kLabelHeight));
        titleLabel_->setTextAlignment(platform::TextAlignment::center);
        titleLabel_->setTextColor(platform::Color::white());
        addSubview(titleLabel_);
    }
    titleLabel_->setText(title);
}

double QZSharingView::contentTop() const { return kLabelHeight; }

void QZSharingView::fireAction(unsigned action, const std::shared_ptr<platform::Object>& object) {
    // The manager is held weakly; once it is gone the action is dropped.
    if (auto manager = stateManager())
        manager->fireAction(action, object);
}

// An existing button is kept, including one handed over through setCloseButton.
void QZSharingView::addCloseButton() {
    if (closeButton_)
        return;
    closeButton_ = platform::Button::create(platform::ButtonType::roundedRect,
                                            platform::Rect::make(0, contentTop(), kButtonWidth, kButtonHeight));
    closeButton_->setTitle("Close", platform::ControlState::normal);
    // Captures a bare this: the view owns the button, and a shared pointer here would close an
    // ownership cycle.
    closeButton_->addAction(platform::ControlEvent::touchUpInside, [this] { fireAction(kActionClose); });
    closeButton_->setHidden(true);
    addSubview(closeButton_);
}

// Goes through the virtual two-argument overload, so a subclass overriding that one also handles
// this call, with a null flow.
void QZSharingView::showError() { showError(platform::Error::make("QZSharingErrorDomain", 0), nullptr); }

void QZSharingView::showError(const platform::Error& error, const Flow&) {
    showErrorAlert("Error", error.localizedDescription());
}

void QZSharingView::showErrorAlert(const std::string& title, const std::string& message,
                                   const std::vector<std::string>& others) {
    if (!alertDelegate_)
        alertDelegate_ = std::make_shared<AlertDelegate>(*this);
    errorAlert_ = platform::AlertView::create(title, message, alertDelegate_,
                                              platform::Bundle::main().localizedString("OK"), others);
    errorAlert_->show();
}

void QZSharingView::setCloseButtonShown(bool shown) {
    addCloseButton();
    closeButton_->setHidden(!shown);
}

void QZSharingView::setCloseButtonTop(double top) {
    addCloseButton();
    auto frame = closeButton_->frame();
    frame.origin.y = top;
    closeButton_->setFrame(frame);
}
