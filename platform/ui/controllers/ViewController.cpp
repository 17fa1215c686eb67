/*
 * Loads a controller's view on demand, maintains the tree of parents and children, and moves each
 * controller through four appearance states. Parents own their children and children point back
 * weakly, as views do to their controllers. A container or window calls
 * beginAppearanceTransition() and later endAppearanceTransition(); both check the current state,
 * run this controller's callback and pass the call on to children whose views lie inside its own.
 */
#include "platform/ui/controllers/ViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include "platform/device/DeviceProfile.h"

#include <algorithm>

namespace platform {

ViewController::ViewController() = default;

// Weak pointers to this object have already expired here, so the test spares a link the view has
// since been given to another, living controller.
ViewController::~ViewController() {
    // The view may outlive its controller; it then answers no controller.
    if (view_ && view_->viewController_.expired())
        view_->viewController_.reset();
}

std::shared_ptr<ViewController> ViewController::create() {
    return std::make_shared<ViewController>();
}

// A view assigned earlier through setView() is returned as it is, without loadView() or
// viewDidLoad(). An override of loadView() must not call view() before setting one, or it would
// recurse endlessly; if it sets none, a plain view is used.
std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        const auto self = shared_from_this();
        loadView();
        if (!view_)
            setView(View::create(Screen::mainScreen().bounds()));
        viewDidLoad();
    }
    return view_;
}

// Needs the controller to be owned by a shared_ptr already, so it cannot be called from a
// constructor. The old view's link is cleared first, so it no longer answers to this controller.
void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ == view)
        return;
    if (view_)
        view_->viewController_.reset();
    view_ = std::move(view);
    if (view_)
        view_->viewController_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::loadView() {
    setView(View::create(Screen::mainScreen().bounds()));
}

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    // Writing the unset title again changes no value; it only triggers the notice. A title set on
    // the item itself hides this one, so then nothing is sent.
    if (navigationItem_ && !navigationItem_->title())
        navigationItem_->setTitle(std::nullopt); // tells the bar
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_)
        navigationItem_ = std::make_shared<NavigationItem>();
    return navigationItem_;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this)
        return;
    if (auto old = child->parentViewController()) {
        if (old.get() == this)
            return;
        // Leaving the old parent first keeps a child in one children_ list at a time.
        child->removeFromParentViewController();
    }
    children_.push_back(child);
    child->parent_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent)
        return;
    // The parent's list may hold the last reference; without this one, erasing there would destroy
    // the object before parent_ is reset.
    const auto self = shared_from_this();
    std::erase_if(parent->children_, [&](const auto& c) { return c.get() == this; });
    parent_.reset();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller does not find itself.
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p))
            return nav;
    }
    return nullptr;
}

InterfaceOrientationMask ViewController::supportedInterfaceOrientations() const {
    return DeviceProfile::current().userInterfaceIdiom() == DeviceProfile::Idiom::Pad
               ? kOrientationMaskAll
               : kOrientationMaskAllButUpsideDown;
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // Reads view_ directly so that asking for the next responder does not load the view.
    if (view_)
        return view_->superview();
    return nullptr;
}

// ---- appearance

std::vector<std::shared_ptr<ViewController>> ViewController::childrenInView() const {
    // Builds a separate list, so callbacks may add or remove children while a caller loops over
    // it.
    std::vector<std::shared_ptr<ViewController>> list;
    if (!view_)
        return list;
    for (const auto& child : children_) {
        if (child->isViewLoaded() && child->view_->isDescendantOf(*view_))
            list.push_back(child);
    }
    return list;
}

// Repeated calls in the same direction are ignored, but a reversal is accepted: a controller that
// is appearing and is told to disappear gets viewWillDisappear(), and the end call then gives
// viewDidDisappear() with no viewDidAppear() between.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing ? (appearance_ == Appearance::appeared || appearance_ == Appearance::appearing)
                  : (appearance_ == Appearance::disappeared || appearance_ == Appearance::disappearing))
        return;
    const auto self = shared_from_this();
    appearance_ = appearing ? Appearance::appearing : Appearance::disappearing;
    // Kept for endAppearanceTransition(), which takes no animated argument.
    appearanceAnimated_ = animated;
    if (appearing) {
        view(); // loaded before it shows
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    appearanceBegan(appearing, animated);
    // Children are gathered only now because loading the view above may have put theirs inside it,
    // as a navigation controller's loadView() does with its top.
    for (const auto& child : childrenInView())
        child->beginAppearanceTransition(appearing, animated);
}

// Does nothing unless a transition is under way, so an unmatched or second call is harmless to the
// state.
void ViewController::endAppearanceTransition() {
    if (appearance_ != Appearance::appearing && appearance_ != Appearance::disappearing)
        return;
    const auto self = shared_from_this();
    const bool appeared = appearance_ == Appearance::appearing;
    // Settled before the callbacks, so isViewVisible() is already true inside viewDidAppear() and
    // a callback may begin another transition.
    appearance_ = appeared ? Appearance::appeared : Appearance::disappeared;
    if (appeared)
        viewDidAppear(appearanceAnimated_);
    else
        viewDidDisappear(appearanceAnimated_);
    for (const auto& child : childrenInView())
        child->endAppearanceTransition();
    appearanceEnded(appeared, appearanceAnimated_);
}

} // namespace platform
