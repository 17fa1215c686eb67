#pragma once

// ComposeSheetView: the system's compose sheet as the mail, text-message and social composers
// show it: a white page under a bar with Cancel on its left, the title in its middle and Send on
// its right, and the lines of the message (subject, text, links, attachments) below. The buttons
// run the composer's answers; Escape, pressed while no text is being edited, cancels the frontmost
// sheet on screen (Keyboard::press). Main thread only.
//
//   auto sheet = ComposeSheetView::create(Screen::mainScreen().bounds(), "New Message", lines);
//   sheet->setAnswerAction([weak](bool send) {
//       if (auto c = weak.lock()) c->finish(send ? Result::sent : Result::cancelled);
//   });

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Button;
class Label;
class Window;

class ComposeSheetView final : public View {
public:
    // The buttons' titles, shown in the user's language (the main bundle's strings).
    static constexpr const char* kSendTitle = "Send";
    static constexpr const char* kCancelTitle = "Cancel";

    static std::shared_ptr<ComposeSheetView> create(const Rect& frame, const std::string& title,
                                                    const std::vector<std::string>& lines);

    // Runs with true for Send, false for Cancel.
    void setAnswerAction(std::function<void(bool send)> action) { answerAction_ = std::move(action); }
    // What the buttons do.
    void send();
    void cancel();

    const std::shared_ptr<Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }

    // The sheet drawn on top of the window's others that are on screen, or null.
    static std::shared_ptr<ComposeSheetView> frontmostIn(Window& window);

    std::string className() const override { return "ComposeSheetView"; }
    // Keeps Send at the right edge and the lines across the width the sheet is given: a sheet made
    // at the screen's width is narrowed when presented as a tablet's form sheet.
    void layoutSubviews() override;
    // Lays out at once, so Send is where a tap finds it as soon as the sheet is presented.
    void setFrame(const Rect& frame) override;

    struct Private;
    ComposeSheetView(const Private&, const Rect& frame);

private:
    void build(const std::string& title, const std::vector<std::string>& lines);

    std::shared_ptr<View> bar_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<View>> lineLabels_;
    std::shared_ptr<Button> sendButton_;
    std::shared_ptr<Button> cancelButton_;
    std::function<void(bool send)> answerAction_;
};

} // namespace platform
