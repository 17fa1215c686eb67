#include "minigames/TuftinToiletViewController.h"

#include "character/TuftinCharacterStatus.h"
#include "minigames/QZPuzzleManager.h"
#include "shell/VessioAppDelegate.h"

#include "platform/ui/NavigationController.h"

std::shared_ptr<TuftinToiletViewController>
TuftinToiletViewController::initWithDelegate(std::weak_ptr<TuftinToiletViewControllerDelegate> delegate) {
    auto screen = std::make_shared<TuftinToiletViewController>();
    screen->delegate_ = std::move(delegate);
    return screen;
}

void TuftinToiletViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    if (didAppear_)
        return;
    didAppear_ = true;
    startGame();
}

void TuftinToiletViewController::startGame() {
    auto self = shared_from_this();
    gameRunning_ = true;
    ++gamesStarted_;
    if (auto delegate = delegate_.lock())
        delegate->toiletStartAndRestartBeep();
}

void TuftinToiletViewController::finishGame(bool unrolledInTime) {
    if (!gameRunning_)
        return;
    auto self = shared_from_this();
    gameRunning_ = false;
    if (unrolledInTime) {
        if (auto delegate = delegate_.lock())
            delegate->toiletSuccessBeep();
        markPaperUnrolled();
    } else if (auto delegate = delegate_.lock()) {
        delegate->toiletFailureBeep();
    }
}

void TuftinToiletViewController::markPaperUnrolled() {
    auto app = VessioAppDelegate::getDelegate();
    auto status = app ? std::dynamic_pointer_cast<TuftinCharacterStatus>(app->characterStatus()) : nullptr;
    if (!status)
        return;
    // The paper flag is a care task towards the next puzzle picture: none is left to earn once
    // every picture is unlocked.
    auto manager = status->puzzleManager();
    if (!manager || manager->areAllPuzzlesUnlocked())
        return;
    status->setDidTuftinUnrollPaper(true);
    status->saveNewStatusWithDelay();
}

void TuftinToiletViewController::close() {
    auto self = shared_from_this();
    gameRunning_ = false;
    if (auto delegate = delegate_.lock())
        delegate->closeToiletScene();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
