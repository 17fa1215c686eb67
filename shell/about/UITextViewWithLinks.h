#pragma once

// UITextViewWithLinks: a text view that keeps no touches for itself. Touches that begin, move or
// are cancelled on it are dropped; a lift is handed to its next responder (its controller or
// superview), so the view under the text answers the tap while the text only shows.

#include "platform/ui/text/TextView.h"

#include <memory>

class UITextViewWithLinks : public platform::TextView {
public:
    explicit UITextViewWithLinks(const platform::Rect& frame = {}) : TextView(frame) {}
    static std::shared_ptr<UITextViewWithLinks> create(const platform::Rect& frame = {});

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
};
