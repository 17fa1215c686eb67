/*
 * Puts the about screen and the child-mode bubble over a parent controller and takes them away
 * again. The functions keep no state: what is on screen is found through the parent, which also
 * serves as delegate when a dynamic cast shows that it implements the protocol. A null parent
 * makes the presenting, closing and bubble calls do nothing.
 */
#include "shell/about/QZAboutUtils.h"

#include "shell/about/QZAboutViewController.h"
#include "shell/widgets/QZChildModeBubble.h"
#include "shell/QZUINavigationController.h"
#include "shell/ShellHost.h"
#include "shell/detail/AlertSupport.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/ui/views/Button.h"

#include <cmath>

void QZAboutUtils::showAboutViewOnController(const std::shared_ptr<platform::ViewController>& parent,
                                             const std::optional<std::string>& itemId) {
    if (!parent)
        return;
    auto about = QZAboutViewController::create();
    // The item and the delegate are set before presenting, because the about screen reads the item
    // as soon as it has appeared.
    about->setItemIdToOpen(itemId);
    about->setDelegate(std::dynamic_pointer_cast<QZAboutViewControllerDelegate>(parent));
    auto navigation = QZUINavigationController::create(about);
    navigation->setNavigationBarHidden(true);
    if (shell::detail::isTablet()) {
        navigation->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
        navigation->setModalTransitionStyle(platform::ModalTransitionStyle::flipHorizontal);
    }
    parent->presentViewController(navigation, true);
}

void QZAboutUtils::closeAboutViewController(const std::shared_ptr<platform::ViewController>& parent) {
    if (!parent)
        return;
    // Replaces the flip chosen at presentation, so it must be set before the dismissal starts.
    // With nothing presented this step is skipped.
    if (shell::detail::isTablet()) {
        if (auto presented = parent->presentedViewController())
            presented->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    }
    parent->dismissViewControllerAnimated(true);
}

std::shared_ptr<platform::Button>
QZAboutUtils::showAboutChildModeBubbleOnController(const std::shared_ptr<platform::ViewController>& parent,
                                                   const platform::Rect& aboutButtonFrame) {
    if (!parent)
        return nullptr;
    auto view = parent->view();
    auto cover = platform::Button::create(platform::ButtonType::custom, view->frame());
    view->addSubview(cover);
    // The cover stores the action below, so a strong pointer to the cover inside it would keep the
    // cover alive for good.
    std::weak_ptr<platform::ViewController> weakParent = parent;
    std::weak_ptr<platform::Button> weakCover = cover;
    cover->addAction(platform::ControlEvent::touchDown, [weakParent, weakCover] {
        // The parent is told first and the cover removed afterwards. The removal does not depend
        // on the parent: it happens even if the parent is gone or is no bubble delegate.
        if (auto delegate = std::dynamic_pointer_cast<QZChildModeBubbleDelegate>(weakParent.lock()))
            delegate->closeAboutBubble();
        if (auto c = weakCover.lock())
            c->removeFromSuperview();
    });

    auto bubble = QZChildModeBubble::create(std::dynamic_pointer_cast<QZChildModeBubbleDelegate>(parent));
    const auto size = bubble->frame().size;
    // Centres the bubble on the button's height and cuts the result to whole points. A button at y
    // 300, 60 high, with a bubble 95 high gives 300 - 17.5 = 282.5, so y is 282.
    const double y =
        std::trunc(aboutButtonFrame.origin.y + (aboutButtonFrame.size.height - size.height) * 0.5);
    bubble->setFrame({0, y, std::trunc(size.width), std::trunc(size.height)});
    cover->addSubview(bubble);
    cover->bringSubviewToFront(bubble);
    return cover;
}

void QZAboutUtils::showInfoInstructionAlertOnView(const std::shared_ptr<platform::View>& view) {
    ShellHost::shared().showAppGridTapAlertView(shell::detail::localized(kChildModeInstruction), view);
}
