#pragma once

// ViewController: manages one screen's view. The view is made on first use of view(): loadView()
// (override it to build the layout in code; the default makes a plain view of the screen's
// size), then viewDidLoad().
//
// Appearance: viewWillAppear/viewDidAppear/viewWillDisappear/viewDidDisappear run when the view
// is shown in a window as a window's root, pushed or popped by a navigation controller, or
// presented or dismissed. A controller forwards them to its children whose views are inside its
// own view.
//
// Modal presentation: presentViewController adds the presented controller's view over the
// presenting one at once (will-appear / will-disappear), and on a later turn of the main run
// loop finishes (did-appear / did-disappear, the presenter's view leaves the window when covered)
// and calls the completion; a controller presented while its presenter is not yet in a window (at
// launch) is put over it on that later turn when the presenter has one by then. The presenting
// controller is the root-most ancestor of the one asked (a child presents for its container).
// Dismissal puts the presenter's view back at once and
// finishes on a later turn the same way. A request made while one controller is already
// presented or while a transition runs is refused with a warning (and its completion never
// runs), as the platform does.

#include "platform/graphics/Geometry.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/input/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NavigationController;
class NavigationItem;
class View;

enum class ModalPresentationStyle { fullScreen = 0, pageSheet = 1, formSheet = 2, currentContext = 3 };
enum class ModalTransitionStyle { coverVertical = 0, flipHorizontal = 1, crossDissolve = 2, partialCurl = 3 };

class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;
    static std::shared_ptr<ViewController> create();

    // ---- view
    // Loads the view when needed.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void didReceiveMemoryWarning() {}
    // Between did-appear and will-disappear.
    bool isViewVisible() const { return appearance_ == Appearance::appeared; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // Made on first use; its title follows title() unless set.
    std::shared_ptr<NavigationItem> navigationItem();

    // ---- containment
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    // The nearest navigation controller among the ancestors.
    std::shared_ptr<NavigationController> navigationController() const;

    // ---- modal presentation
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller (or its root-most ancestor) presents, or else the
    // presentation it is part of.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }

    // ---- orientation answers (asked by containers and the app's own bases)
    virtual bool shouldAutorotate() const { return true; }
    // All but upside down on a phone, all on a tablet.
    virtual InterfaceOrientationMask supportedInterfaceOrientations() const;
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
        return InterfaceOrientation::portrait;
    }
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
        return orientation == InterfaceOrientation::portrait;
    }

    // ---- appearance, driven by windows and containers
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    std::shared_ptr<Responder> nextResponder() const override;

private:
    enum class Appearance { disappeared, appearing, appeared, disappearing };

    // Containers hear of their own appearance here: when it begins after the callback and before
    // the children's, when it ends after the children's.
    virtual void appearanceBegan(bool appearing, bool animated) { (void)appearing, (void)animated; }
    virtual void appearanceEnded(bool appeared, bool animated) { (void)appeared, (void)animated; }

    ViewController* rootAncestor();
    std::vector<std::shared_ptr<ViewController>> childrenInView() const;

    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;

    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool transitioning_ = false;
    // The presenter's view left the window while covered; dismissal puts it back.
    bool viewRemovedForPresentation_ = false;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::fullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::coverVertical;

    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
};

} // namespace platform
