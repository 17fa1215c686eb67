#pragma once

// QZChildModeBubble: a speech bubble with the child-mode switch, shown over the scene next to
// its about button. Turning the switch sets child mode; turning it off also closes the bubble
// through its delegate. Main thread only.

#include "platform/ui/views/Control.h"

#include <memory>

class QZLabel;

namespace platform {
class ImageView;
class Switch;
} // namespace platform

class QZChildModeBubbleDelegate {
public:
    virtual ~QZChildModeBubbleDelegate() = default;
    // Remove the bubble; optional (false: not implemented).
    virtual bool closeAboutBubble() { return false; }
};

class QZChildModeBubble : public platform::Control {
public:
    QZChildModeBubble() = default;
    // The delegate is not retained.
    static std::shared_ptr<QZChildModeBubble> create(std::weak_ptr<QZChildModeBubbleDelegate> delegate);

    std::shared_ptr<QZChildModeBubbleDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<platform::Switch>& childFriendlyModeSwitch() const { return switch_; }
    const std::shared_ptr<QZLabel>& label() const { return label_; }

    void childModeChanged();
    void closeBubble();

private:
    void build();

    std::weak_ptr<QZChildModeBubbleDelegate> delegate_;
    std::shared_ptr<platform::Switch> switch_;
    std::shared_ptr<QZLabel> label_;
};
