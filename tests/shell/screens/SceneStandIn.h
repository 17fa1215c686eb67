#pragma once

// The main scene as the about screens see it: it records the delegate calls and dismisses the
// about screen when asked to close it.

#include "shell/about/QZAboutUtils.h"
#include "shell/about/QZAboutViewController.h"
#include "shell/widgets/QZChildModeBubble.h"

#include "platform/ui/controllers/ViewController.h"

#include <string>
#include <vector>

class SceneStandIn : public platform::ViewController,
                     public QZAboutViewControllerDelegate,
                     public QZChildModeBubbleDelegate {
public:
    bool showInfoInstructionAlert() override {
        calls.push_back("instruction");
        return true;
    }
    bool closePelmoraAbout() override {
        calls.push_back("close");
        QZAboutUtils::closeAboutViewController(sharedAs<platform::ViewController>());
        return true;
    }
    bool closeAboutBubble() override {
        calls.push_back("bubble");
        return true;
    }
    std::vector<std::string> calls;
};
