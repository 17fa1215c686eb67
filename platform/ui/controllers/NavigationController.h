#pragma once

// NavigationController: a stack of controllers, the top one's view shown below a navigation bar
// (which can be hidden). Pushing and popping run the appearance callbacks of the controllers
// that come and go and tell the delegate; without animation everything happens at once, with
// animation the did-callbacks and the delegate's didShow come on the next turn of the main run
// loop. The bar's back button pops.
//
//   auto nav = NavigationController::create(settings);
//   window->setRootViewController(nav);
//   nav->pushViewController(picker, true);

#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

class NavigationBar;
class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& navigation, ViewController& controller,
                                        bool animated) {
        (void)navigation, (void)controller, (void)animated;
    }
    virtual void didShowViewController(NavigationController& navigation, ViewController& controller,
                                       bool animated) {
        (void)navigation, (void)controller, (void)animated;
    }
};

class NavigationController : public ViewController {
public:
    NavigationController();
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // What this controller presents, else the top controller.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A controller already on a stack is refused.
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Null when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>>
    popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // Made with the view.
    std::shared_ptr<NavigationBar> navigationBar();
    // How the bar would be tinted: kept as a value (the bar draws the same either way), so it can
    // be set before the view exists.
    enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };
    BarStyle navigationBarStyle() const { return barStyle_; }
    void setNavigationBarStyle(BarStyle style) { barStyle_ = style; }

    // How the last change of the top controller moved the screens: a push slides the new top in
    // over the old one, a pop slides the old top away from over the new one.
    enum class Slide { None, Push, Pop };
    struct Transition {
        Slide slide = Slide::None;
        bool animated = false;
        friend bool operator==(const Transition&, const Transition&) = default;
    };
    const Transition& lastTransition() const { return lastTransition_; }

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void loadView() override;
    // Places the bar and the top controller's view in the container.
    void layoutContent();

private:
    void appearanceBegan(bool appearing, bool animated) override;
    void appearanceEnded(bool appeared, bool animated) override;
    // Shows the new top after the stack changed from `previous`, sliding as given.
    void transition(const std::shared_ptr<ViewController>& previous, bool animated, Slide slide);
    void updateBar();
    bool isShown() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    Transition lastTransition_;
    bool barHidden_ = false;
    BarStyle barStyle_ = BarStyle::Default;
};

} // namespace platform
