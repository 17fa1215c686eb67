/*
 * Keeps a transparent overlay turned and sized to the status bar, and animates the views put on
 * it. Entering a window runs didMoveToWindow, which checks the placement, adds the overlay to the
 * shared active list and does the first rotation; after that, status bar notifications and a new
 * orientation mask lead to the same rotation step. That step picks an angle, computes the window
 * area beside the bar, applies both and then tells the subviews that listen. The lookup functions
 * at the end work on strong snapshots of the active list. Overlays must be held by a shared_ptr,
 * because most steps call shared_from_this.
 */
#include "marketing/gridui/QZAGWindowView.h"

#include "marketing/tembrel/QZTembrel.h"

#include "platform/core/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using platform::InterfaceOrientation;

// The entries are weak, so being listed never keeps an overlay alive. Readers must lock each entry
// and skip those that have expired.
std::vector<std::weak_ptr<QZAGWindowView>>& activeList() {
    static std::vector<std::weak_ptr<QZAGWindowView>> list;
    return list;
}

// The slide-in animations end on this colour and the slide-out starts from it, so both must use
// the same helper or the background would jump.
platform::Color dimmed() {
    return platform::Color::black().withAlpha(QZAGWindowView::kDimmedAlpha);
}

} // namespace

QZAGWindowView::QZAGWindowView() {
    setOpaque(false);
    setBackgroundColor(platform::Color::clear());
}

// This can run while the tokens are still registered because the observers hold only weak
// references. An overlay made by the bare constructor has no tokens, and the loop then does
// nothing.
QZAGWindowView::~QZAGWindowView() {
    for (auto token : observers_)
        platform::NotificationCenter::defaultCenter().removeObserver(token);
}

// Registration happens here and not in the constructor because the observer blocks need a weak_ptr
// to the overlay, which exists only once make_shared has returned. An overlay built without this
// function never hears of status bar changes.
std::shared_ptr<QZAGWindowView> QZAGWindowView::initWithFrame(const platform::Rect& frame) {
    auto overlay = std::make_shared<QZAGWindowView>();
    overlay->setFrame(frame);
    // A strong capture would let the notification centre keep the overlay alive, so the destructor
    // that removes the observers would never run.
    std::weak_ptr<QZAGWindowView> weak = overlay;
    for (const char* name : {platform::kApplicationDidChangeStatusBarOrientationNotification,
                             platform::kApplicationDidChangeStatusBarFrameNotification}) {
        overlay->observers_.push_back(
            platform::NotificationCenter::defaultCenter().addObserver(name, nullptr, [weak](const auto&) {
                if (auto self = weak.lock())
                    self->statusBarFrameOrOrientationChanged();
            }));
    }
    return overlay;
}

// The window must already have another subview: as its first one the overlay fails the check in
// didMoveToWindow, which throws. With a null window the overlay comes back unattached and with an
// empty frame.
std::shared_ptr<QZAGWindowView> QZAGWindowView::initAndAddToWindow(const std::shared_ptr<platform::Window>& window) {
    auto overlay = initWithFrame({});
    if (window)
        window->addSubview(overlay);
    return overlay;
}

std::shared_ptr<QZAGWindowView> QZAGWindowView::initAndAddToKeyWindow() {
    return initAndAddToWindow(platform::Application::shared().keyWindow());
}

// Outside a window the mask is only stored; didMoveToWindow rotates on entry and so applies it
// then.
void QZAGWindowView::setSupportedInterfaceOrientations(platform::InterfaceOrientationMask mask) {
    supported_ = mask;
    if (window())
        rotateAccordingToStatusBarOrientationAndSupportedOrientations();
}

// The bar's own orientation wins when the mask allows it; otherwise the first allowed one in the
// order portrait, landscape left, landscape right is taken. With the bar in portrait and a mask of
// both landscapes the result is landscapeLeft. Upside down is the last resort and is also returned
// for an empty mask.
InterfaceOrientation QZAGWindowView::desiredOrientation() const {
    const InterfaceOrientation bar = platform::Application::shared().statusBarOrientation();
    if (supported_ & platform::orientationMaskBit(bar))
        return bar;
    for (auto candidate : {InterfaceOrientation::portrait, InterfaceOrientation::landscapeLeft,
                           InterfaceOrientation::landscapeRight}) {
        if (supported_ & platform::orientationMaskBit(candidate))
            return candidate;
    }
    return InterfaceOrientation::portraitUpsideDown;
}

// The angle follows the desired orientation, but the rectangle follows the bar's actual one, since
// the bar stays where it is even when the overlay may not turn with it. With the bar in portrait
// and only landscape allowed, the overlay turns by a quarter and still leaves the strip at the
// window's top free.
void QZAGWindowView::rotateAccordingToStatusBarOrientationAndSupportedOrientations() {
    double angle = 0;
    switch (desiredOrientation()) {
    case InterfaceOrientation::portraitUpsideDown: angle = std::numbers::pi; break;
    case InterfaceOrientation::landscapeRight: angle = std::numbers::pi / 2; break;
    case InterfaceOrientation::landscapeLeft: angle = -std::numbers::pi / 2; break;
    case InterfaceOrientation::portrait: break;
    }
    auto win = window();
    const platform::Rect windowBounds = win ? win->bounds() : bounds();
    setIfNotEqualTransform(platform::AffineTransform::rotation(angle),
                           rectInWindowBounds(windowBounds, platform::Application::shared().statusBarOrientation(),
                                              getStatusBarHeight()));
}

// The transform is set before the frames are compared, because the frame of a turned view depends
// on its transform. Bounds and centre are set instead of the frame for the same reason.
void QZAGWindowView::setIfNotEqualTransform(const platform::AffineTransform& transform, const platform::Rect& frame) {
    if (!(this->transform() == transform))
        setTransform(transform);
    if (!(this->frame() == frame)) {
        // Under a quarter turn the overlay's own bounds are the rectangle's sides swapped, so that
        // the turned overlay covers exactly the rectangle.
        const bool quarter = std::abs(transform.b) > 0.5;
        setBounds(platform::Rect::make(0, 0, quarter ? frame.height() : frame.width(),
                                       quarter ? frame.width() : frame.height()));
        setCenter(frame.center());
    }
    // The subviews are told even when neither comparison found a difference, so parentFrameChanged
    // must tolerate repeated calls with the same geometry.
    forEachObservingSubview([](QZAGWindowViewSubview& subview) { subview.parentFrameChanged(); });
}

double QZAGWindowView::getStatusBarHeight() {
    // With a height of 0, rectInWindowBounds returns the whole window, so the overlay also reaches
    // under the bar.
    if (QZTembrel::statusBarZeroSizeOniOS7())
        return 0;
    // The platform gives the bar's frame in the current orientation: its thickness is the short side.
    const platform::Rect bar = platform::Application::shared().statusBarFrame();
    return std::min(bar.width(), bar.height());
}

// The window's coordinates do not turn with the interface, so the bar lies on a different edge in
// each orientation. At the top or left edge the origin has to move as well as the size; at the
// bottom or right edge only the size shrinks. For a 320 by 480 window and a 20 point bar, portrait
// gives (0, 20, 320, 460), landscape left (20, 0, 300, 480) and landscape right (0, 0, 300, 480).
platform::Rect QZAGWindowView::rectInWindowBounds(const platform::Rect& windowBounds, InterfaceOrientation orientation,
                                                  double statusBarHeight) {
    platform::Rect rect = windowBounds;
    switch (orientation) {
    case InterfaceOrientation::portrait:
        rect.origin.y += statusBarHeight;
        rect.size.height -= statusBarHeight;
        break;
    case InterfaceOrientation::portraitUpsideDown: rect.size.height -= statusBarHeight; break;
    case InterfaceOrientation::landscapeRight: rect.size.width -= statusBarHeight; break;
    case InterfaceOrientation::landscapeLeft:
        rect.origin.x += statusBarHeight;
        rect.size.width -= statusBarHeight;
        break;
    }
    return rect;
}

// A change that arrives while the overlay is outside a window can be ignored, since entering one
// computes the geometry anew.
void QZAGWindowView::statusBarFrameOrOrientationChanged() {
    if (window())
        rotateAccordingToStatusBarOrientationAndSupportedOrientations();
}

void QZAGWindowView::assertCorrectHirearchy() const {
    auto parent = superview();
    auto win = window();
    // A parent that is merely somewhere inside the window is refused too: the rectangle is
    // computed in window coordinates and would be misplaced in another view's.
    if (!parent || !win || parent.get() != win.get())
        throw platform::NamedException(platform::NamedException::kInternalInconsistency,
                                       "QZAGWindowView should only be added directly on UIWindow");
    if (!win->subviews().empty() && win->subviews().front().get() == this)
        throw platform::NamedException(platform::NamedException::kInternalInconsistency,
                                       "QZAGWindowView is not meant to be first subview on window since UIWindow "
                                       "automatically rotates the first view for you.");
}

// Handles both entering and leaving, told apart by whether window() is set.
void QZAGWindowView::didMoveToWindow() {
    auto self = std::static_pointer_cast<QZAGWindowView>(shared_from_this());
    auto& list = activeList();
    if (window()) {
        // The check comes first, so a misplaced overlay throws before its callback runs and before
        // it gets into the active list.
        assertCorrectHirearchy();
        if (onDidMoveToWindow_)
            onDidMoveToWindow_();
        // The flag prevents a second list entry when the overlay gets here again without having
        // left, for example on moving straight from one window to another.
        if (!active_) {
            list.push_back(self);
            active_ = true;
        }
        rotateAccordingToStatusBarOrientationAndSupportedOrientations();
        return;
    }
    // The overlay is still in the active list while this callback runs; it is taken out below.
    if (onDidMoveOutOfWindow_)
        onDidMoveOutOfWindow_();
    // A caller inside our own callbacks may drop the last reference while we leave.
    platform::RunLoop::main().post([self] {});
    // Expired entries are swept out along with this one, so the list does not grow with dead
    // overlays.
    std::erase_if(list, [this](const std::weak_ptr<QZAGWindowView>& entry) {
        auto overlay = entry.lock();
        return !overlay || overlay.get() == this;
    });
    active_ = false;
}

// A subview takes part by also inheriting QZAGWindowViewSubview, which the dynamic_cast finds. The
// copied list also keeps each child alive during the calls, even if one of them removes another.
void QZAGWindowView::forEachObservingSubview(const std::function<void(QZAGWindowViewSubview&)>& call) {
    const auto children = subviews(); // a callee may change the list
    for (const auto& child : children) {
        if (auto* observer = dynamic_cast<QZAGWindowViewSubview*>(child.get()))
            call(*observer);
    }
}

void QZAGWindowView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    (void)touches;
    (void)event;
    forEachObservingSubview([](QZAGWindowViewSubview& subview) { subview.parentFrameTouchBegan(); });
}

void QZAGWindowView::addSubViewAndKeepSamePosition(const std::shared_ptr<platform::View>& view) {
    if (!view || !view->superview())
        throw platform::NamedException(platform::NamedException::kInternalInconsistency,
                                       "When calling -[QZAGWindowView addSubViewAndKeepSamePosition:] we are "
                                       "expecting the view to be moved is already in a view hierarchy.");
    // The conversion needs the view's old place in the hierarchy, so it must come before
    // addSubview gives it a new parent.
    const platform::Rect frame = view->convertRectToView(view->bounds(), this);
    view->setFrame(frame);
    addSubview(view);
}

void QZAGWindowView::addSubviewAndFillBounds(const std::shared_ptr<platform::View>& view) {
    if (!view)
        return;
    view->setFrame(bounds());
    addSubview(view);
}

// The view starts one full height below its goal: with bounds of 320 by 460 it moves from y 460 to
// y 0 while the background darkens. The start frame is set before the view is added, so it is not
// shown at its final place first. A null view returns without calling done.
void QZAGWindowView::addSubviewAndFillBounds(const std::shared_ptr<platform::View>& view, std::function<void()> done) {
    if (!view)
        return;
    const platform::Rect area = bounds();
    view->setFrame(platform::Rect::make(area.origin.x, area.origin.y + area.size.height, area.size.width,
                                        area.size.height));
    addSubview(view);
    auto self = std::static_pointer_cast<QZAGWindowView>(shared_from_this());
    platform::View::animate(
        kAnimationDuration,
        [self, view, area] {
            view->setFrame(area);
            self->setBackgroundColor(dimmed());
            self->setOpaque(true);
        },
        [done = std::move(done)](bool) {
            if (done)
                done();
        });
}

void QZAGWindowView::addSubviewAndCenterIt(const std::shared_ptr<platform::View>& view, std::function<void()> done) {
    if (!view)
        return;
    const platform::Rect area = bounds();
    auto centreOn = [&view](const platform::Rect& rect) {
        view->setCenter(rect.center());
        // Centring can leave half points; integral() moves the frame to whole ones so that the
        // content stays sharp.
        view->setFrame(view->frame().integral());
    };
    centreOn(platform::Rect::make(area.origin.x, area.origin.y + area.size.height, area.size.width, area.size.height));
    addSubview(view);
    auto self = std::static_pointer_cast<QZAGWindowView>(shared_from_this());
    platform::View::animate(
        kAnimationDuration,
        [self, view, area, centreOn] {
            centreOn(area);
            self->setBackgroundColor(dimmed());
            self->setOpaque(true);
        },
        [done = std::move(done)](bool) {
            if (done)
                done();
        });
}

void QZAGWindowView::slideDownSubviewsAndRemoveFromSuperview(std::function<void()> done) {
    // An overlay filled without animation was never dimmed, so the dimmed state is set here to
    // give the fade a defined start.
    setBackgroundColor(dimmed());
    setOpaque(true);
    auto self = std::static_pointer_cast<QZAGWindowView>(shared_from_this());
    const double drop = bounds().size.height;
    platform::View::animate(
        kAnimationDuration,
        [self, drop] {
            for (const auto& child : self->subviews()) {
                const platform::Point c = child->center();
                // Every child moves by the overlay's full height, so views at different places
                // keep their arrangement on the way out. With a height of 460 a centre at y 230
                // ends at y 690.
                child->setCenter({c.x, c.y + drop});
            }
            self->setBackgroundColor(platform::Color::clear());
            self->setOpaque(false);
        },
        [self, done = std::move(done)](bool) {
            self->removeFromSuperview();
            if (done)
                done();
        });
}

// The alpha stays at 0 afterwards; to show the same overlay again, a caller has to restore it.
void QZAGWindowView::fadeOutAndRemoveFromSuperview(std::function<void()> done) {
    auto self = std::static_pointer_cast<QZAGWindowView>(shared_from_this());
    platform::View::animate(
        kAnimationDuration, [self] { self->setAlpha(0); },
        [self, done = std::move(done)](bool) {
            self->removeFromSuperview();
            if (done)
                done();
        });
}

void QZAGWindowView::bringToFront() {
    if (auto parent = superview())
        parent->bringSubviewToFront(sharedAs<platform::View>());
}

// The last subview of a window is drawn on top, so being in front means being last in the list.
// Outside a window the answer is false.
bool QZAGWindowView::isInFront() const {
    auto win = window();
    return win && !win->subviews().empty() && win->subviews().back().get() == this;
}

// The result holds strong references, so callers may add or remove overlays while walking it
// without disturbing the shared list.
std::vector<std::shared_ptr<QZAGWindowView>> QZAGWindowView::allActiveWindowViews() {
    std::vector<std::shared_ptr<QZAGWindowView>> result;
    for (const auto& entry : activeList()) {
        if (auto overlay = entry.lock())
            result.push_back(std::move(overlay));
    }
    return result;
}

// A later match replaces an earlier one unless the test sets stop. If the first and third of three
// overlays pass and stop is never set, the third is returned; if stop is set at the first, that
// one is. The result is null when none passes.
std::shared_ptr<QZAGWindowView> QZAGWindowView::firstActiveWindowViewPassingTest(
    const std::function<bool(const std::shared_ptr<QZAGWindowView>&, bool& stop)>& test) {
    std::shared_ptr<QZAGWindowView> found;
    for (const auto& overlay : allActiveWindowViews()) {
        bool stop = false;
        if (test(overlay, stop))
            found = overlay;
        if (stop)
            break;
    }
    return found;
}

std::shared_ptr<QZAGWindowView> QZAGWindowView::activeWindowViewForController(
    const std::shared_ptr<platform::ViewController>& controller) {
    if (!controller)
        return nullptr;
    // The test never sets stop, so of several matching overlays the one that entered last wins.
    return firstActiveWindowViewPassingTest([&controller](const std::shared_ptr<QZAGWindowView>& overlay, bool&) {
        if (overlay->controller() == controller)
            return true;
        // Asking an unloaded controller for its view could load it as a side effect, so
        // isViewLoaded is checked first.
        auto view = controller->isViewLoaded() ? controller->view() : nullptr;
        return view && view->isDescendantOf(*overlay);
    });
}

std::shared_ptr<QZAGWindowView> QZAGWindowView::activeWindowViewContainingView(
    const std::shared_ptr<platform::View>& view) {
    if (!view)
        return nullptr;
    return firstActiveWindowViewPassingTest(
        [&view](const std::shared_ptr<QZAGWindowView>& overlay, bool&) { return view->isDescendantOf(*overlay); });
}
