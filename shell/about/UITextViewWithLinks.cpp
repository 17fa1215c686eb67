/*
 * Swallows all touch phases but the lift, which goes up the responder chain.
 */
#include "shell/about/UITextViewWithLinks.h"

std::shared_ptr<UITextViewWithLinks> UITextViewWithLinks::create(const platform::Rect& frame) {
    return std::make_shared<UITextViewWithLinks>(frame);
}

void UITextViewWithLinks::touchesBegan(const platform::TouchSet&, const platform::Event&) {}

void UITextViewWithLinks::touchesMoved(const platform::TouchSet&, const platform::Event&) {}

void UITextViewWithLinks::touchesCancelled(const platform::TouchSet&, const platform::Event&) {}

// The receiver gets this lift without an earlier began from here, so it must not depend on one.
// With no next responder the lift is dropped.
void UITextViewWithLinks::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}
