/*
 * Keeps a stack of child controllers and shows the last one's view in a container under a
 * navigation bar. Each stack change edits stack_ and the parent links first and then calls
 * transition(), which compares the old top with the new one, swaps their views, runs the
 * appearance callbacks and refreshes the bar. Before the view is loaded only the stack and the
 * recorded transition change; loadView() later builds the screen from whatever the stack holds by
 * then. When this controller itself is shown or hidden, the base class drives the callbacks and
 * the delegate is told from the appearance hooks instead.
 */
#include "platform/ui/controllers/NavigationController.h"

#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/views/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>

namespace platform {

namespace {

// The navigation controller's view: lays its content out whenever its size changes.
class NavigationContainerView final : public View {
public:
    NavigationContainerView(const Rect& frame, std::weak_ptr<NavigationController> owner)
        : View(frame), owner_(std::move(owner)) {}
    void layoutSubviews() override {
        if (auto owner = owner_.lock())
            owner->layoutContent();
    }

private:
    // Weak because the controller owns this view; a strong pointer back would keep both alive for
    // good.
    std::weak_ptr<NavigationController> owner_;
};

// A title set on the item wins even when it is an empty string; only an unset one falls back to
// the controller's title.
std::string titleOf(ViewController& controller) {
    const auto item = controller.navigationItem();
    return item->title() ? *item->title() : controller.title();
}

} // namespace

NavigationController::NavigationController() = default;

// The root is added after construction because adding a child needs shared_from_this(), which does
// not work inside a constructor. A null root leaves the stack empty.
std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>();
    if (root)
        nav->setViewControllers({std::move(root)}, false);
    return nav;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

// The lookup also climbs the ancestors, so a controller presented by a container around this one
// is returned too.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    // Called for its side effect: loading the view creates bar_.
    view();
    return bar_;
}

void NavigationController::loadView() {
    auto container = std::make_shared<NavigationContainerView>(Screen::mainScreen().bounds(),
                                                               weakAs<NavigationController>());
    container->setBackgroundColor(Color::white());
    // Set before anything below runs, so that a nested view() call finds the view instead of
    // entering loadView() again. The bar likewise exists before the top's view loads, so the top's
    // viewDidLoad() can already ask for navigationBar().
    setView(container);
    bar_ = NavigationBar::create(Rect::make(0, 0, container->bounds().size.width, NavigationBar::kHeight));
    bar_->setHidden(barHidden_);
    container->addSubview(bar_);
    if (auto top = topViewController())
        container->insertSubview(top->view(), 0);
    updateBar();
    layoutContent();
}

bool NavigationController::isShown() const {
    return isViewVisible();
}

// Does nothing before the view is loaded, and never loads the top's view itself. In a container
// 480 high the content gets y 0 and height 480 with the bar hidden, or y kHeight and height 480 -
// kHeight with it shown.
void NavigationController::layoutContent() {
    if (!isViewLoaded())
        return;
    const Rect b = view()->bounds();
    const double top = barHidden_ ? 0 : NavigationBar::kHeight;
    bar_->setFrame(Rect::make(0, 0, b.size.width, NavigationBar::kHeight));
    bar_->setHidden(barHidden_);
    if (auto controller = topViewController(); controller && controller->isViewLoaded())
        controller->view()->setFrame(Rect::make(0, top, b.size.width, b.size.height - top));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    // The flag is enough before loading, since loadView() reads it; afterwards the next layout
    // pass applies it through layoutContent().
    barHidden_ = hidden;
    if (isViewLoaded())
        view()->setNeedsLayout();
}

void NavigationController::updateBar() {
    if (!bar_)
        return;
    const auto top = topViewController();
    if (!top) {
        bar_->show(nullptr, {}, {}, {});
        return;
    }
    std::string back;
    // The back text names the controller just beneath the top: for a stack titled Settings, Picker
    // it is "Settings". With only a root it stays empty.
    if (stack_.size() > 1) {
        back = titleOf(*stack_[stack_.size() - 2]);
        // The system's own word, in the user's language.
        if (back.empty())
            back = Bundle::main().localizedString("Back");
    }
    // The handler holds the controller weakly, since the controller owns the bar and a strong
    // capture stored there would form a cycle.
    bar_->show(top->navigationItem(), titleOf(*top), back, [weak = weakAs<NavigationController>()] {
        if (auto self = weak.lock())
            self->popViewControllerAnimated(true);
    });
}

// Expects stack_ to be changed already. While shown, the order is: delegate's willShow, old top
// will-disappear, new view inserted and laid out, new top will-appear, old view removed, then the
// did-callbacks.
void NavigationController::transition(const std::shared_ptr<ViewController>& previous, bool animated,
                                      Slide slide) {
    // Callbacks below may drop the last outside reference to this controller, so it is held until
    // the end.
    const auto self = shared_from_this();
    const auto top = topViewController();
    updateBar();
    // With the same top, as when only lower controllers were replaced, no slide is recorded and no
    // callbacks run, but the bar was still refreshed because the back title may differ.
    if (previous != top)
        lastTransition_ = {slide, animated};
    if (!isViewLoaded() || previous == top)
        return;
    const bool shown = isShown();
    if (shown && top) {
        if (auto d = delegate())
            d->willShowViewController(*this, *top, animated);
    }
    if (shown && previous)
        previous->beginAppearanceTransition(false, animated);
    if (top) {
        // Index 0 puts the view beneath the bar. Calling view() may load it here, running its
        // viewDidLoad().
        view()->insertSubview(top->view(), 0);
        // A title the new top set as its view loaded shows in the bar at once.
        updateBar();
    }
    layoutContent();
    if (shown && top)
        top->beginAppearanceTransition(true, animated);
    // The superview check leaves alone a view that has meanwhile been moved somewhere else.
    if (previous && previous->isViewLoaded() && previous->view()->superview() == view())
        previous->view()->removeFromSuperview();
    if (!shown)
        return;
    // Strong captures matter for the animated case: after a pop, this may be the last owner of the
    // previous controller until its did-disappear has run.
    auto finish = [self = std::static_pointer_cast<NavigationController>(self), previous, top, animated] {
        if (previous)
            previous->endAppearanceTransition();
        if (top) {
            top->endAppearanceTransition();
            if (auto d = self->delegate())
                d->didShowViewController(*self, *top, animated);
        }
    };
    if (animated)
        RunLoop::main().post(std::move(finish));
    else
        finish();
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    const auto previous = topViewController();
    // A new top that was on the stack before is uncovered; any other comes in over the old one.
    const bool uncovered =
        !controllers.empty() && std::find(stack_.begin(), stack_.end(), controllers.back()) != stack_.end();
    // Only controllers missing from the new list lose their parent; for those that stay,
    // addChildViewController() below returns early.
    for (const auto& old : stack_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            old->removeFromParentViewController();
    }
    stack_.clear();
    for (auto& c : controllers) {
        // Nulls and repeats are skipped, so {A, B, A} is stored as {A, B}.
        if (!c || std::find(stack_.begin(), stack_.end(), c) != stack_.end())
            continue;
        addChildViewController(c);
        stack_.push_back(std::move(c));
    }
    transition(previous, animated, uncovered ? Slide::Pop : Slide::Push);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    // The parent check covers every kind of container. A popped controller can be pushed again,
    // because popping clears its parent.
    if (!controller || controller->parentViewController() || controller.get() == this) {
        Log::warning("cannot push a view controller that is already in a container");
        return;
    }
    const auto previous = topViewController();
    addChildViewController(controller);
    stack_.push_back(std::move(controller));
    transition(previous, animated, Slide::Push);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2)
        return nullptr;
    const auto popped = stack_.back();
    stack_.pop_back();
    // The parent link goes before the transition, so navigationController() is already null in the
    // popped controller's viewWillDisappear().
    popped->removeFromParentViewController();
    transition(popped, animated, Slide::Pop);
    return popped;
}

// Returns the removed controllers from lowest to topmost: popping {A, B, C, D} to B gives {C, D}.
// The result is empty when the target is not on the stack or is already on top. Only the old top,
// D here, gets appearance callbacks, as C was covered.
std::vector<std::shared_ptr<ViewController>>
NavigationController::popToViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end() || it + 1 == stack_.end())
        return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    const auto previous = stack_.back();
    stack_.erase(it + 1, stack_.end());
    for (const auto& c : popped)
        c->removeFromParentViewController();
    transition(previous, animated, Slide::Pop);
    return popped;
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty())
        return {};
    // Passing a reference into stack_ works because only elements behind the front are erased.
    return popToViewController(stack_.front(), animated);
}

// Covers this controller's own appearance, while transition() covers stack changes once it is
// shown. The base class calls this before forwarding to children, so willShow comes before the
// top's viewWillAppear() here as well.
void NavigationController::appearanceBegan(bool appearing, bool animated) {
    if (!appearing)
        return;
    if (auto top = topViewController(); top && delegate())
        delegate()->willShowViewController(*this, *top, animated);
}

// Runs after the children's did-callbacks, so didShow follows the top's viewDidAppear(), as in
// transition().
void NavigationController::appearanceEnded(bool appeared, bool animated) {
    if (!appeared)
        return;
    if (auto top = topViewController(); top && delegate())
        delegate()->didShowViewController(*this, *top, animated);
}

} // namespace platform
