// Modal presentation and dismissal.

#include "platform/ui/controllers/ViewController.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace platform {

namespace {

bool isPad() {
    return DeviceProfile::current().userInterfaceIdiom() == DeviceProfile::Idiom::Pad;
}

// Sheets cover the presenter only on a phone, where they fall back to full screen.
bool coversPresenter(ModalPresentationStyle style) {
    return !isPad() || style == ModalPresentationStyle::fullScreen ||
           style == ModalPresentationStyle::currentContext;
}

Rect presentationFrame(ModalPresentationStyle style, const Rect& windowBounds) {
    if (coversPresenter(style))
        return windowBounds;
    const Size size =
        style == ModalPresentationStyle::formSheet ? Size{540, 620} : Size{768, windowBounds.size.height};
    return Rect::make(windowBounds.midX() - size.width / 2, windowBounds.midY() - size.height / 2, size.width,
                      size.height);
}

// Lies between a sheet that leaves the presenter in view (a tablet's form or page sheet) and the
// window's other views: dims them and takes every touch outside the sheet, so the screen beneath
// stays inert until the sheet is dismissed. The window holds it; dismissal finds it just below the
// sheet's view.
class SheetDimmingView final : public View {
public:
    explicit SheetDimmingView(const Rect& frame) : View(frame) {
        setBackgroundColor(Color::rgba(0, 0, 0, 0.4));
        setUserInteractionEnabled(true);
    }
    std::string className() const override { return "SheetDimmingView"; }
};

// Puts the presented view in the window over the presenter's, with the dimming below a sheet.
void showPresented(const std::shared_ptr<View>& presenterView, Window& window,
                   const std::shared_ptr<View>& shown, ModalPresentationStyle style) {
    shown->setFrame(presentationFrame(style, window.bounds()));
    if (presenterView->superview().get() == &window)
        window.insertSubviewAbove(shown, presenterView);
    else
        window.addSubview(shown);
    if (!coversPresenter(style))
        window.insertSubviewBelow(std::make_shared<SheetDimmingView>(window.bounds()), shown);
}

// Takes the presented view out of its window with the dimming below it, if any.
void removePresented(View& shown) {
    if (const auto window = shown.superview()) {
        const auto& siblings = window->subviews();
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [&](const std::shared_ptr<View>& v) { return v.get() == &shown; });
        if (it != siblings.begin() && it != siblings.end() &&
            dynamic_cast<SheetDimmingView*>(std::prev(it)->get()))
            (*std::prev(it))->removeFromSuperview();
    }
    shown.removeFromSuperview();
}

} // namespace

ViewController* ViewController::rootAncestor() {
    ViewController* c = this;
    while (auto parent = c->parentViewController())
        c = parent.get();
    return c;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    if (presented_)
        return presented_;
    if (auto parent = parentViewController())
        return parent->presentedViewController();
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    if (auto p = presenting_.lock())
        return p;
    if (auto parent = parentViewController())
        return parent->presentingViewController();
    return nullptr;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller)
        return;
    const auto presenter = std::static_pointer_cast<ViewController>(rootAncestor()->shared_from_this());
    if (presenter->presented_ || presenter->transitioning_) {
        Log::warning("cannot present a view controller while another is presented or a transition runs");
        return;
    }
    if (controller == presenter || controller->presenting_.lock() || controller->parentViewController()) {
        Log::warning("cannot present a view controller that is already presented or has a parent");
        return;
    }
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    presenter->transitioning_ = controller->transitioning_ = true;

    const bool covers = coversPresenter(controller->presentationStyle_);
    const auto presenterView = presenter->isViewLoaded() ? presenter->view() : nullptr;
    const auto window = presenterView ? presenterView->window() : nullptr;
    const auto shownView = controller->view();
    if (window)
        showPresented(presenterView, *window, shownView, controller->presentationStyle_);
    const bool presenterShown = presenter->appearance_ == Appearance::appeared;
    if (covers && presenterShown)
        presenter->beginAppearanceTransition(false, animated);
    if (window)
        controller->beginAppearanceTransition(true, animated);

    // Strong captures: the presentation keeps both controllers until it has finished.
    RunLoop::main().post([presenter, controller, covers, completion = std::move(completion)] {
        // Presented while the presenter was not yet in a window (during launch): shown once it is.
        const auto shown = controller->view();
        if (!shown->window() && presenter->isViewLoaded()) {
            const auto view = presenter->view();
            if (const auto window = view->window()) {
                showPresented(view, *window, shown, controller->presentationStyle_);
                controller->beginAppearanceTransition(true, false);
            }
        }
        if (covers && presenter->isViewLoaded()) {
            const auto view = presenter->view();
            const auto window = view->window();
            if (window && view->superview() == window) {
                view->removeFromSuperview();
                presenter->viewRemovedForPresentation_ = true;
            }
        }
        // The transition is over before the did-callbacks run, so they may present or dismiss.
        presenter->transitioning_ = controller->transitioning_ = false;
        presenter->endAppearanceTransition();
        controller->endAppearanceTransition();
        if (completion)
            completion();
    });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    ViewController* root = rootAncestor();
    ViewController* target = nullptr;
    if (presented_)
        target = this;
    else if (root->presented_)
        target = root;
    else if (auto p = root->presenting_.lock())
        target = p.get();
    if (!target)
        return;
    const auto presenter = std::static_pointer_cast<ViewController>(target->shared_from_this());
    if (presenter->transitioning_ || presenter->presented_->transitioning_) {
        Log::warning("cannot dismiss a view controller while a transition runs");
        return;
    }
    // Everything above the presenter goes, the topmost first in the appearance calls.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = presenter->presented_; c; c = c->presented_)
        chain.push_back(c);
    const auto top = chain.back();
    const bool covers = coversPresenter(chain.front()->presentationStyle_);
    for (const auto& c : chain)
        c->transitioning_ = true;
    presenter->transitioning_ = true;

    top->beginAppearanceTransition(false, animated);
    if (presenter->viewRemovedForPresentation_) {
        presenter->viewRemovedForPresentation_ = false;
        // Below the lowest presented view still in the window (covered ones have left it).
        for (const auto& c : chain) {
            const auto shown = c->isViewLoaded() ? c->view() : nullptr;
            if (const auto window = shown ? shown->window() : nullptr) {
                if (shown->superview() == window) {
                    window->insertSubviewBelow(presenter->view(), shown);
                    break;
                }
            }
        }
    }
    if (covers && presenter->isViewLoaded() && presenter->view()->window())
        presenter->beginAppearanceTransition(true, animated);

    RunLoop::main().post([presenter, chain, top, completion = std::move(completion)] {
        for (const auto& c : chain) {
            if (c->isViewLoaded())
                removePresented(*c->view());
        }
        for (const auto& c : chain) {
            c->presenting_.reset();
            c->presented_.reset();
            c->viewRemovedForPresentation_ = false;
            c->transitioning_ = false;
        }
        presenter->presented_.reset();
        presenter->transitioning_ = false;
        top->endAppearanceTransition();
        presenter->endAppearanceTransition();
        if (completion)
            completion();
    });
}

} // namespace platform
