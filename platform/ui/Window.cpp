/*
 * Keeps three records for one view tree: which fingers are down, what has changed since a
 * presenter last looked, and whether the root view controller has been told it is showing. A round
 * of input enters at handleTouches, which updates or creates Touch objects, sends them to deliver
 * phase by phase, and only then settles tap counts and drops finished fingers. Recognizers get
 * each phase before views do, and recognizerBegan can take a finger away from its view through the
 * shared deliveredToView_ flag. Methods that call shared_from_this need the window to be owned by
 * a shared_ptr.
 */
#include "platform/ui/Window.h"

#include "platform/ui/app/Application.h"
#include "platform/ui/input/Event.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/controllers/ViewController.h"

#include "platform/foundation/time/Clock.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Taps closer than this in time and space count up (double taps).
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 20;
// A finger that travelled further than this is not a tap.
constexpr double kTapMovement = 10;
// Confined changes remembered; older ones count as changes anywhere.
constexpr std::size_t kConfinedChanges = 64;

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

Window::Window(const Rect& frame) : View(frame.isEmpty() ? Screen::mainScreen().bounds() : frame) {
    // Set directly, not through setHidden, so building a window notes no display change and runs
    // no appearance callbacks.
    hidden_ = true;
}

Window::~Window() = default;

// Registration needs a shared_ptr to the finished window, which does not exist yet inside the
// constructor, so it happens here.
std::shared_ptr<Window> Window::create(const Rect& frame) {
    auto window = std::make_shared<Window>(frame);
    registerWithApplication(window);
    return window;
}

void Window::registerWithApplication(const std::shared_ptr<Window>& window) {
    if (window)
        Application::shared().registerWindow(window);
}

// Moving wholeChangeGeneration_ up to the new number makes changedSince answer nothing for every
// older generation, so the logged rectangles are no longer needed.
void Window::noteDisplayChange() {
    wholeChangeGeneration_ = ++displayGeneration_;
    confinedChanges_.clear();
}

void Window::noteDisplayChange(const Rect& changed) {
    const bool finite = std::isfinite(changed.origin.x) && std::isfinite(changed.origin.y) &&
                        std::isfinite(changed.size.width) && std::isfinite(changed.size.height);
    // An infinite or NaN rectangle would spoil a union, so such a change counts as one anywhere.
    if (!finite) {
        noteDisplayChange();
        return;
    }
    confinedChanges_.emplace_back(++displayGeneration_, changed);
    // When the log overflows, the dropped entry's number becomes the whole-change mark. With
    // generations 3 to 67 logged (65 entries), 3 is dropped: changedSince(2) then answers nothing,
    // while changedSince(3) is still exact because it needs only 4 and later.
    if (confinedChanges_.size() > kConfinedChanges) {
        wholeChangeGeneration_ = confinedChanges_.front().first;
        confinedChanges_.pop_front();
    }
}

std::optional<Rect> Window::changedSince(std::uint64_t generation) const {
    // The upper test rejects a number this window has not reached yet; no answer could be given
    // for it.
    if (generation < wholeChangeGeneration_ || generation > displayGeneration_)
        return std::nullopt;
    Rect changed;
    bool any = false;
    for (const auto& [noted, rect] : confinedChanges_) {
        // With changes 5 at (0,0,10,10) and 6 at (20,0,10,10), asking since 4 gives (0,0,30,10)
        // and asking since 5 gives only the second. Empty rectangles bump the generation but add
        // no area.
        if (noted <= generation || rect.isEmpty())
            continue;
        changed = any ? changed.unionWith(rect) : rect;
        any = true;
    }
    return any ? changed : Rect{};
}

void Window::makeKeyAndVisible() {
    // Key status comes first, so becomeKeyWindow() runs before a hidden window is shown.
    makeKeyWindow();
    setHidden(false);
}

void Window::makeKeyWindow() {
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::setHidden(bool hidden) {
    if (hidden == isHidden())
        return;
    // The hidden flag changes before showRoot, so appearance callbacks already see the new
    // isHidden().
    View::setHidden(hidden);
    noteDisplayChange();
    showRoot(!hidden);
}

void Window::showRoot(bool appearing) {
    // rootAppeared_ pairs the callbacks: the controller is told only when the direction really
    // changes. It is set before the callbacks, so a nested call in the same direction does
    // nothing.
    if (!rootViewController_ || rootAppeared_ == appearing)
        return;
    rootAppeared_ = appearing;
    rootViewController_->beginAppearanceTransition(appearing, false);
    rootViewController_->endAppearanceTransition();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_)
        return;
    // Holds the window alive while controller callbacks run, since they may release the caller's
    // last reference.
    const auto self = shared_from_this();
    if (rootViewController_) {
        const auto old = rootViewController_;
        // The old controller hears that it disappears while its view is still in the tree. The
        // view is then removed only if it is loaded and still a direct child of this window, so a
        // view moved elsewhere stays there.
        showRoot(false);
        if (old->isViewLoaded() && old->view()->superview().get() == this)
            old->view()->removeFromSuperview();
    }
    rootViewController_ = std::move(controller);
    rootAppeared_ = false;
    if (!rootViewController_)
        return;
    const auto view = rootViewController_->view();
    view->setFrame(bounds());
    // Below whatever else the window shows (alerts).
    insertSubview(view, 0);
    // In a hidden window the appearance callbacks wait for setHidden(false).
    if (!isHidden())
        showRoot(true);
}

// ---- touches

std::shared_ptr<Touch> Window::beginTouch(const TouchInput& input, double now) {
    auto touch = std::make_shared<Touch>();
    touch->phase_ = TouchPhase::began;
    touch->timestamp_ = now;
    touch->location_ = touch->previousLocation_ = input.location;
    touch->window_ = std::static_pointer_cast<Window>(shared_from_this());
    // Time runs from the last tap's lift to this touch-down. After a tap lifted at 10.0 s at
    // (100,100), a finger down at 10.3 s at (110,110) is 0.3 s and about 14.1 points away, so it
    // counts 2; at 10.4 s it would count 1.
    const bool repeat = now - lastTapTime_ <= kMultiTapInterval &&
                        distance(input.location, lastTapLocation_) <= kMultiTapDistance;
    touch->tapCount_ = repeat ? lastTapCount_ + 1 : 1;

    auto hit = hitTest(input.location, nullptr);
    // The extra finger still feeds recognizers; only its delivery to the view is off, and it stays
    // off for that finger even after the first one lifts.
    if (hit && !hit->isMultipleTouchEnabled()) {
        // A view that does not take several fingers gets only the first.
        for (const auto& [id, other] : touches_) {
            if (other->view_ == hit && other->deliveredToView_) {
                touch->deliveredToView_ = false;
                break;
            }
        }
    }
    // Gathers recognizers from the hit view up to the root, innermost first. The list is fixed at
    // touch-down, so one enabled later does not see this finger.
    for (View* v = hit.get(); v;) {
        for (const auto& r : v->gestureRecognizers()) {
            if (r->isEnabled())
                touch->recognizers_.push_back(r);
        }
        auto parent = v->superview();
        v = parent.get();
    }
    touch->view_ = std::move(hit);
    if (!touch->view_)
        touch->deliveredToView_ = false;
    touchStarts_[touch.get()] = input.location;
    return touch;
}

void Window::handleTouches(const std::vector<TouchInput>& inputs, std::optional<double> timestamp) {
    const auto self = shared_from_this();
    // Hit testing reads view frames, so pending layout has to be done first.
    layoutIfNeeded();
    const double now = timestamp.value_or(Clock::shared().monotonic());
    TouchSet began, moved, ended, cancelled;
    for (const TouchInput& input : inputs) {
        auto it = touches_.find(input.id);
        if (input.phase == TouchPhase::began) {
            if (it != touches_.end())
                continue;
            auto touch = beginTouch(input, now);
            // Stored at once, so a second finger going down in the same round already finds this
            // one in beginTouch.
            touches_[input.id] = touch;
            began.push_back(std::move(touch));
            continue;
        }
        if (it == touches_.end())
            continue;
        const auto& touch = it->second;
        touch->previousLocation_ = touch->location_;
        touch->location_ = input.location;
        touch->timestamp_ = now;
        touch->phase_ = input.phase == TouchPhase::stationary ? TouchPhase::stationary : input.phase;
        switch (input.phase) {
        case TouchPhase::moved:
        // A resting finger reported in the round travels with the moved ones, so handlers get a
        // moved call for it too.
        case TouchPhase::stationary:
            moved.push_back(touch);
            break;
        case TouchPhase::ended:
            ended.push_back(touch);
            break;
        case TouchPhase::cancelled:
            cancelled.push_back(touch);
            break;
        case TouchPhase::began:
            break;
        }
    }

    // The event lists every finger in touches_, including those ending in this round, because they
    // are removed only after delivery.
    TouchSet all;
    for (const auto& [id, touch] : touches_)
        all.push_back(touch);
    const Event event(now, all);
    deliver(TouchPhase::began, began, event);
    deliver(TouchPhase::moved, moved, event);
    deliver(TouchPhase::ended, ended, event);
    deliver(TouchPhase::cancelled, cancelled, event);

    // Runs after delivery and only for lifted fingers; cancelled ones leave the tap record alone.
    // Down at (50,50) and up at (56,58) is exactly 10 points, still a tap.
    for (const auto& touch : ended) {
        const Point start = touchStarts_[touch.get()];
        if (distance(start, touch->location_) <= kTapMovement) {
            lastTapLocation_ = touch->location_;
            lastTapTime_ = now;
            lastTapCount_ = touch->tapCount_;
        } else {
            lastTapCount_ = 0;
            // A time this far back fails the interval test in beginTouch, so the next touch starts
            // again at 1.
            lastTapTime_ = -1e9;
        }
    }
    std::vector<std::shared_ptr<GestureRecognizer>> touched;
    for (const TouchSet* done : {&ended, &cancelled}) {
        for (const auto& touch : *done) {
            // touchStarts_ is keyed by the raw Touch pointer, so its entry must go before the
            // touch can be freed.
            touchStarts_.erase(touch.get());
            std::erase_if(touches_, [&](const auto& entry) { return entry.second == touch; });
            for (const auto& r : touch->recognizers_)
                touched.push_back(r);
        }
    }
    // Done only once the finished fingers have left touches_. A recognizer that watched two of
    // them is listed, and called, twice.
    for (const auto& r : touched)
        r->resetIfDone();
}

void Window::deliver(TouchPhase phase, const TouchSet& touches, const Event& event) {
    if (touches.empty())
        return;
    // Recognizers first, each with the touches it watches.
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    // Collected into owning pointers, each recognizer once, so a recognizer watching two fingers
    // gets one call with both.
    for (const auto& touch : touches) {
        for (const auto& r : touch->recognizers_) {
            if (std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end())
                recognizers.push_back(r);
        }
    }
    for (const auto& r : recognizers) {
        TouchSet mine;
        for (const auto& touch : touches) {
            if (std::find(touch->recognizers_.begin(), touch->recognizers_.end(), r) !=
                touch->recognizers_.end())
                mine.push_back(touch);
        }
        switch (phase) {
        case TouchPhase::began:
            r->handleBegan(mine, event);
            break;
        case TouchPhase::moved:
        case TouchPhase::stationary:
            r->handleMoved(mine, event);
            break;
        case TouchPhase::ended:
            r->handleEnded(mine, event);
            break;
        case TouchPhase::cancelled:
            r->handleCancelled(mine, event);
            break;
        }
    }
    // Then each view with its touches, in the order the touches came.
    std::vector<std::shared_ptr<View>> views;
    // The delivery flag is read after the recognizers ran: if one of them claimed a finger through
    // recognizerBegan, its view has had touchesCancelled and must not get this phase as well.
    for (const auto& touch : touches) {
        if (touch->deliveredToView_ && touch->view_ &&
            std::find(views.begin(), views.end(), touch->view_) == views.end())
            views.push_back(touch->view_);
    }
    for (const auto& view : views) {
        TouchSet mine;
        // Checked again for each view, as an earlier view's handler may have changed the flags.
        for (const auto& touch : touches) {
            if (touch->deliveredToView_ && touch->view_ == view)
                mine.push_back(touch);
        }
        if (mine.empty())
            continue;
        switch (phase) {
        case TouchPhase::began:
            view->touchesBegan(mine, event);
            break;
        case TouchPhase::moved:
        case TouchPhase::stationary:
            view->touchesMoved(mine, event);
            break;
        case TouchPhase::ended:
            view->touchesEnded(mine, event);
            break;
        case TouchPhase::cancelled:
            view->touchesCancelled(mine, event);
            break;
        }
    }
}

bool Window::handleScrollWheel(Point location, Point notches) {
    const auto self = shared_from_this();
    layoutIfNeeded();
    // Climbs from the hit view through its ancestors. A scroll view that reports no movement
    // passes the turn on to the one around it.
    for (auto v = hitTest(location, nullptr); v; v = v->superview()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(v.get()); scroll && scroll->scrollByWheel(notches))
            return true;
    }
    return false;
}

void Window::cancelAllTouches() {
    // Built as a separate list because handleTouches erases from touches_. Each finger is
    // cancelled at its last known location.
    std::vector<TouchInput> inputs;
    for (const auto& [id, touch] : touches_)
        inputs.push_back({id, TouchPhase::cancelled, touch->location_});
    handleTouches(inputs);
}

void Window::recognizerBegan(GestureRecognizer& recognizer) {
    const TouchSet touches = recognizer.touches();
    for (const auto& touch : touches) {
        for (const auto& other : touch->recognizers_) {
            // Only recognizers still undecided fail; one that has already begun keeps running
            // beside this one.
            if (other.get() != &recognizer && other->state() == GestureRecognizer::State::possible) {
                other->setState(GestureRecognizer::State::failed);
                other->forget({touch});
            }
        }
    }
    if (!recognizer.cancelsTouchesInView())
        return;
    std::vector<std::shared_ptr<View>> views;
    for (const auto& touch : touches) {
        if (touch->deliveredToView_ && touch->view_ &&
            std::find(views.begin(), views.end(), touch->view_) == views.end())
            views.push_back(touch->view_);
    }
    TouchSet all;
    for (const auto& [id, touch] : touches_)
        all.push_back(touch);
    const Event event(Clock::shared().monotonic(), all);
    for (const auto& view : views) {
        TouchSet mine;
        for (const auto& touch : touches) {
            if (touch->deliveredToView_ && touch->view_ == view) {
                // Cleared before the view is told, so cancellation is the last thing the view
                // hears of this finger, and its later moves and lift go to recognizers only.
                touch->deliveredToView_ = false;
                mine.push_back(touch);
            }
        }
        view->touchesCancelled(mine, event);
    }
}

} // namespace platform
