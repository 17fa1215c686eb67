#pragma once

// The kitten's scene as the root of a navigation controller, as the application shows it, so the
// entries can push their screens and present theirs. A launch may change the status and the
// application delegate before the scene is made (a push or sign-on launch, a wheel that is due).

#include "../scene/KittenFixture.h"

#include "shell/overlays/QZVideoInstructionsControl.h"
#include "minigames/QZPuzzleData.h"
#include "minigames/puzzles/QZPuzzleGalleryViewController.h"
#include "minigames/wheel/QZWheelViewController.h"
#include "minigames/TuftinResourceManager.h"
#include "minigames/TuftinToiletViewController.h"
#include "minigames/toilet/OpenGLView.h"
#include "minigames/toilet/RollRenderer.h"
#include "sharing/core/QZSharingViewController.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/controllers/NavigationController.h"

#include <functional>
#include <set>

namespace kitten_test {

class EntriesTest : public KittenTest {
protected:
    using Before = std::function<void(TuftinCharacterStatus&, VessioAppDelegate&, TestKitten&)>;

    void launch(const Before& before = {}) {
        // The toilet game's roll draws nothing here; its game runs as in the program.
        platform::Services::install<RollRendererFactory>(std::make_shared<NullRollRenderer::Factory>());
        makeScene();
        ASSERT_TRUE(scene);
        if (before)
            before(*status, *delegate_, *scene);
        nav = platform::NavigationController::create(scene);
        window()->setRootViewController(nav);
        runFor(0.05);
        // The start-up's toy detection plays its own codes first.
        for (int i = 0; i < 200 && scene->myAnimatedView() && !scene->isVorlixRecordingDone(); ++i)
            runFor(0.1);
    }

    std::shared_ptr<QZPuzzleData> puzzle() const { return status->puzzleManager()->data(); }
    void unlockAllPuzzles() {
        puzzle()->setUnlockedPuzzles(puzzle()->packsInBundle() * puzzle()->puzzlesInPack());
        puzzle()->setRevealedPuzzleParts(0);
    }
    // Care flags: shower, dryer, paper, teeth.
    void setFlags(bool shower, bool dryer, bool paper, bool teeth) {
        status->setDidTuftinShower(shower);
        status->setDidTuftinDriedHair(dryer);
        status->setDidTuftinUnrollPaper(paper);
        status->setDidTuftinWashTeeth(teeth);
    }
    bool anyFlag() const {
        return status->didTuftinShower() || status->didTuftinDriedHair() || status->didTuftinUnrollPaper() ||
               status->didTuftinWashTeeth();
    }

    template <class T> std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    template <class T> std::shared_ptr<T> presented() const {
        return std::dynamic_pointer_cast<T>(nav->presentedViewController());
    }
    std::shared_ptr<QZVideoInstructionsControl> tutorial() const {
        for (const auto& view : scene->view()->subviews())
            if (auto overlay = std::dynamic_pointer_cast<QZVideoInstructionsControl>(view))
                return overlay;
        return nullptr;
    }
    bool dummyViewUp() const {
        auto dummy = scene->dummyView();
        return dummy && dummy->superview() == scene->view() && scene->view()->subviews().back() == dummy;
    }
    static bool lit(const std::shared_ptr<QZButtonWithLight>& button) {
        auto probe = QZButtonWithLight::create();
        probe->setType(button->type());
        probe->setLightOn(true);
        auto a = button->imageForState(platform::ControlState::normal);
        auto b = probe->imageForState(platform::ControlState::normal);
        return a && b && a->encodePng() == b->encodePng();
    }
    static bool blinking(const std::shared_ptr<QZButtonWithLight>& button) {
        return button->imageView()->isAnimating();
    }
    // The toy codes sent through the scene's player since the last clear.
    std::vector<int> playerCodes() const {
        std::vector<int> codes;
        for (int code : scene->toyCodes)
            if (code >= 1000)
                codes.push_back(code - 1000);
        return codes;
    }

    // Opens the toilet game from its button and lets it appear.
    std::shared_ptr<TuftinToiletViewController> openToilet() {
        scene->btnToiletScene()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        runFor(0.5);
        return top<TuftinToiletViewController>();
    }

    // Flings the paper (400 points in 0.05 s, one every 0.8 s) until the roll is empty, or lets
    // the clock run out after one fling; true when the game ended as asked.
    bool playToiletGame(const std::shared_ptr<TuftinToiletViewController>& toilet, bool win) {
        auto fling = [&] { platform::dragAlong(window(), {{100, 60}, {100, 460}}, 0.05); };
        if (!win) {
            fling();
            runFor(31);
            return toilet->glView()->paperNotUnrolledInTime();
        }
        for (int i = 0; i < 30 && !toilet->glView()->paperUnrolledInTime(); ++i) {
            fling();
            runFor(0.75);
        }
        runFor(0.2);
        return toilet->glView()->paperUnrolledInTime();
    }

    std::shared_ptr<platform::NavigationController> nav;
};

} // namespace kitten_test
