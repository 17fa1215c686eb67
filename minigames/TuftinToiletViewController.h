#pragma once

// TuftinToiletViewController: the toilet-paper game screen, pushed on the navigation controller.
// Each game starts (and restarts) on command and ends in success (the paper was unrolled in time)
// or failure; scripts and tests drive it through those commands.
//
// A won game, while some puzzle picture is still locked, sets the character status's paper flag
// and saves the status with delay. Closing tells the delegate closeToiletScene and then pops the
// screen (animated). Main thread only.

#include "shell/QZViewController.h"

#include <memory>
#include <string>

class TuftinToiletViewControllerDelegate {
public:
    virtual ~TuftinToiletViewControllerDelegate() = default;
    // The screen closed; it leaves the navigation stack right after this call.
    virtual void closeToiletScene() = 0;
    // Optional: false when not implemented.
    virtual bool toiletStartAndRestartBeep() { return false; }
    virtual bool toiletSuccessBeep() { return false; }
    virtual bool toiletFailureBeep() { return false; }
};

class TuftinToiletViewController : public QZViewController {
public:
    // The delegate is not retained.
    static std::shared_ptr<TuftinToiletViewController>
    initWithDelegate(std::weak_ptr<TuftinToiletViewControllerDelegate> delegate);

    std::string className() const override { return "TuftinToiletViewController"; }

    std::shared_ptr<TuftinToiletViewControllerDelegate> delegate() const { return delegate_.lock(); }

    // The first game starts when the screen first appears.
    void viewDidAppear(bool animated) override;
    // A new game (a start or a restart).
    void startGame();
    // The running game ends: unrolled in time or not. Nothing while no game runs.
    void finishGame(bool unrolledInTime);
    // The user closes the screen.
    void close();

    bool isGameRunning() const { return gameRunning_; }
    int gamesStarted() const { return gamesStarted_; }

private:
    void markPaperUnrolled();

    std::weak_ptr<TuftinToiletViewControllerDelegate> delegate_;
    bool gameRunning_ = false;
    bool didAppear_ = false;
    int gamesStarted_ = 0;
};
