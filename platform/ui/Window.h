#pragma once

// Window: the root of a view tree on the screen. Windows start hidden; makeKeyAndVisible() makes
// one the application's key window and shows it. The root view controller's view fills the
// window; its appearance callbacks run when it is shown in a visible window.
//
// Touches come in as TouchInput rounds (from the SDL front end, a script or a test) through
// handleTouches(). A finger is hit-tested once, when it goes down, and stays with that view
// (and the gesture recognizers of the view and its ancestors) until it lifts.
//
// Every change to the tree bumps displayGeneration(), so a presenter draws a frame only when
// something changed. A change known to lie within a rectangle (new layer contents that differ
// only there) keeps that rectangle, so a presenter may redraw just the part that changed.

#include "platform/ui/input/Touch.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class GestureRecognizer;
class ViewController;

class Window : public View {
public:
    explicit Window(const Rect& frame = {});
    ~Window() override;
    // Registered with the application. Framed at the screen's bounds when frame is empty.
    static std::shared_ptr<Window> create(const Rect& frame = {});

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    void setHidden(bool hidden) override;

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // One round of touch changes, at `timestamp` on the monotonic clock (now when not given: a
    // front end that knows when its input happened passes that time). Ids not down are ignored
    // for moves and lifts; a second touch-down of an id that is down is ignored.
    void handleTouches(const std::vector<TouchInput>& inputs, std::optional<double> timestamp = std::nullopt);
    // Lifts (cancels) every finger down: a front end losing its input.
    void cancelAllTouches();
    std::size_t activeTouchCount() const { return touches_.size(); }
    // A mouse wheel turned over location (window points): the innermost scroll view under it that
    // can move that way scrolls (ScrollView::scrollByWheel). False when none did.
    bool handleScrollWheel(Point location, Point notches);

    std::uint64_t displayGeneration() const { return displayGeneration_; }
    // A change anywhere.
    void noteDisplayChange();
    // A change only within `changed` (window coordinates).
    void noteDisplayChange(const Rect& changed);
    // Where the window changed after `generation` (empty when it did not): the union of the
    // rectangles noted since; nothing when some change since was not confined to a rectangle, or
    // is too old to tell.
    std::optional<Rect> changedSince(std::uint64_t generation) const;

    std::shared_ptr<Responder> nextResponder() const override { return nullptr; }

protected:
    // Lists a window made by a subclass's own factory in Application::windows(), as create() does
    // for a plain window. The list holds windows weakly; registering one twice lists it once.
    static void registerWithApplication(const std::shared_ptr<Window>& window);

    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

private:
    friend class Application;
    friend class GestureRecognizer;

    // A recognizer began: its touches leave their views, and the other recognizers of those
    // touches fail.
    void recognizerBegan(GestureRecognizer& recognizer);
    void showRoot(bool appearing);
    void deliver(TouchPhase phase, const TouchSet& touches, const Event& event);
    std::shared_ptr<Touch> beginTouch(const TouchInput& input, double now);

    std::shared_ptr<ViewController> rootViewController_;
    bool rootAppeared_ = false;
    std::map<std::int64_t, std::shared_ptr<Touch>> touches_;
    std::map<const Touch*, Point> touchStarts_;
    std::uint64_t displayGeneration_ = 1;
    // The last change anywhere, and the confined changes after it (the newest few).
    std::uint64_t wholeChangeGeneration_ = 1;
    std::deque<std::pair<std::uint64_t, Rect>> confinedChanges_;
    // For tap counts: where and when the last tap ended.
    Point lastTapLocation_;
    double lastTapTime_ = -1e9;
    int lastTapCount_ = 0;
};

} // namespace platform
