#pragma once

// AlertView: a modal message box with a title, a message and buttons, drawn in the key window
// over a dimmed screen. show() adds it on top of the key window (it keeps itself alive there);
// touches outside the box go nowhere. A tapped button tells the delegate clickedButtonAtIndex,
// then the alert dismisses itself with that index: willDismiss, removal from the window,
// didDismiss. dismissWithClickedButtonIndex does the same without the click.
//
// Button indexes: the cancel button (when given) is 0, the other titles follow in order, and
// addButtonWithTitle appends. Two buttons sit side by side (cancel on the left) while both titles
// fit half the box's width; otherwise, and with more than two, they are stacked with cancel last.
// A title that does not fit even the box's width shrinks to fit it.

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AlertView;
class Button;
class Font;
class Label;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView& alert, int index) { (void)alert, (void)index; }
    virtual void willPresentAlertView(AlertView& alert) { (void)alert; }
    virtual void didPresentAlertView(AlertView& alert) { (void)alert; }
    virtual void willDismissWithButtonIndex(AlertView& alert, int index) { (void)alert, (void)index; }
    virtual void didDismissWithButtonIndex(AlertView& alert, int index) { (void)alert, (void)index; }
};

class AlertView : public View {
public:
    static constexpr double kBoxWidth = 270;

    AlertView();
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& message() const { return message_; }
    void setMessage(std::string message);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The new button's index.
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(titles_.size()); }
    // "" for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    // -1 when there are no other buttons.
    int firstOtherButtonIndex() const;
    bool isVisible() const { return visible_; }

    void show();
    void dismissWithClickedButtonIndex(int index, bool animated);
    // The button views (after show), by index.
    std::shared_ptr<Button> buttonAtIndex(int index) const;
    // The message box, in the alert's coordinates.
    const Rect& boxFrame() const { return box_; }

    void layoutSubviews() override;
    void draw(Context& context, const Rect& rect) override;

private:
    void build();
    void buttonTapped(int index);
    Font titleFont(int index) const;
    bool titlesFitSideBySide() const;

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> titles_;
    int cancelIndex_ = -1;
    bool visible_ = false;
    bool dismissing_ = false;
    bool sideBySide_ = false;
    Rect box_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

} // namespace platform
