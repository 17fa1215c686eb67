#pragma once

// The stage the daily wheel's tools play it on: a shown window whose root is a navigation
// controller (bar hidden) over a plain screen, and the app delegate with a character status that
// holds the prize list (the push list when push is set) and a puzzle manager. The caller pushes
// the wheel's screen onto `navigation`.

#include "app/TuftinAppDelegate.h"
#include "character/TuftinCharacterStatus.h"
#include "minigames/QZPuzzleManager.h"
#include "shell/QZViewController.h"

#include "platform/ui/app/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace tools {

struct WheelStage {
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<QZViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<TuftinCharacterStatus> status;
    std::shared_ptr<QZPuzzleManager> manager;
    std::shared_ptr<TuftinAppDelegate> app;

    WheelStage(const std::vector<std::string>& list, bool push) {
        window = platform::Window::create();
        window->makeKeyAndVisible();
        root = QZViewController::create();
        navigation = platform::NavigationController::create(root);
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        status = std::make_shared<TuftinCharacterStatus>();
        manager = std::make_shared<QZPuzzleManager>();
        manager->setData(status);
        status->setPuzzleManager(manager);
        if (push)
            status->setWheelOrderPush(list);
        else
            status->setWheelOrderNormal(list);
        app = TuftinAppDelegate::create();
        app->setCharacterStatus(status);
        platform::Application::shared().setDelegate(app);
    }
};

} // namespace tools
