#pragma once

// QZAGWindowView: a transparent overlay that sits directly on a window, above everything the view
// controllers show, and keeps itself turned and sized to the status bar's orientation. Pop-ups
// that must cover the whole screen (the rate dialog, the microphone popup) are added to it: it
// dims the screen behind them, slides them in from below and out again, tells them when its frame
// changes and hands them touches on its empty area (QZAGWindowViewSubview, optional).
//
// Placement is checked on entering a window: only directly on the window, never as its first
// subview (NamedException "NSInternalInconsistencyException"). The creator owns the overlay, the
// window holds it while shown; a leaving overlay stays alive to the end of the run-loop pass.
// Main thread only; the class list of active overlays is not locked.

#include "platform/core/Value.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class ViewController;
class Window;
} // namespace platform

// What a subview of the overlay may hear; a subview without it is skipped.
class QZAGWindowViewSubview {
public:
    virtual ~QZAGWindowViewSubview() = default;
    // After every rotation step of the overlay.
    virtual void parentFrameChanged() {}
    // A touch began on the overlay itself (outside its subviews).
    virtual void parentFrameTouchBegan() {}
};

class QZAGWindowView : public platform::View {
public:
    static constexpr double kAnimationDuration = 0.4;
    static constexpr double kDimmedAlpha = 0.8;
    static constexpr platform::InterfaceOrientationMask kDefaultOrientations = 30;

    QZAGWindowView();
    ~QZAGWindowView() override;

    static std::shared_ptr<QZAGWindowView> initWithFrame(const platform::Rect& frame);
    // An empty frame, then added to the window (the rotation step frames it at once).
    static std::shared_ptr<QZAGWindowView> initAndAddToWindow(const std::shared_ptr<platform::Window>& window);
    // On the key window; unattached when there is none.
    static std::shared_ptr<QZAGWindowView> initAndAddToKeyWindow();

    platform::InterfaceOrientationMask supportedInterfaceOrientations() const { return supported_; }
    // Rotates at once when in a window.
    void setSupportedInterfaceOrientations(platform::InterfaceOrientationMask mask);
    std::shared_ptr<platform::ViewController> controller() const { return controller_; }
    void setController(std::shared_ptr<platform::ViewController> controller) { controller_ = std::move(controller); }
    void setOnDidMoveToWindow(std::function<void()> block) { onDidMoveToWindow_ = std::move(block); }
    void setOnDidMoveOutOfWindow(std::function<void()> block) { onDidMoveOutOfWindow_ = std::move(block); }

    platform::InterfaceOrientation desiredOrientation() const;
    void rotateAccordingToStatusBarOrientationAndSupportedOrientations();
    void setIfNotEqualTransform(const platform::AffineTransform& transform, const platform::Rect& frame);
    // The status bar's thickness, 0 under the zero-size switch.
    static double getStatusBarHeight();
    static platform::Rect rectInWindowBounds(const platform::Rect& windowBounds,
                                             platform::InterfaceOrientation orientation, double statusBarHeight);

    // Moves a view already on screen into the overlay at the same place; raises when it has no
    // superview.
    void addSubViewAndKeepSamePosition(const std::shared_ptr<platform::View>& view);
    void addSubviewAndFillBounds(const std::shared_ptr<platform::View>& view);
    void addSubviewAndFillBounds(const std::shared_ptr<platform::View>& view, std::function<void()> done);
    // Slides the view up from below to the overlay's centre while the background dims.
    void addSubviewAndCenterIt(const std::shared_ptr<platform::View>& view, std::function<void()> done = {});
    // Slides every subview down while the dimming fades, then leaves the window and runs done.
    void slideDownSubviewsAndRemoveFromSuperview(std::function<void()> done = {});
    void fadeOutAndRemoveFromSuperview(std::function<void()> done = {});
    void bringToFront();
    bool isInFront() const;

    // Overlays now in a window, in the order they entered.
    static std::vector<std::shared_ptr<QZAGWindowView>> allActiveWindowViews();
    // The last overlay the test passes before the walk ends (the test may set stop).
    static std::shared_ptr<QZAGWindowView> firstActiveWindowViewPassingTest(
        const std::function<bool(const std::shared_ptr<QZAGWindowView>&, bool& stop)>& test);
    static std::shared_ptr<QZAGWindowView> activeWindowViewForController(
        const std::shared_ptr<platform::ViewController>& controller);
    static std::shared_ptr<QZAGWindowView> activeWindowViewContainingView(const std::shared_ptr<platform::View>& view);

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void didMoveToWindow() override;

    std::string className() const override { return "QZAGWindowView"; }

private:
    void assertCorrectHirearchy() const;
    void statusBarFrameOrOrientationChanged();
    void forEachObservingSubview(const std::function<void(QZAGWindowViewSubview&)>& call);

    platform::InterfaceOrientationMask supported_ = kDefaultOrientations;
    std::shared_ptr<platform::ViewController> controller_;
    std::function<void()> onDidMoveToWindow_;
    std::function<void()> onDidMoveOutOfWindow_;
    bool active_ = false;
    std::vector<std::uint64_t> observers_;
};
