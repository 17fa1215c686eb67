#pragma once

// QZConvertOnStartViewController: prepares the resources the app needs before it can launch (the
// animation frames from the bundle's 7z archive, a low-resolution copy of them on non-retina
// phones, the sounds decoded to WAVE) and shows the progress screen meanwhile.
//
// hasTasksToDo() plans the tasks at every launch (it also points the animation engine at its
// base folder, whether or not work follows); startTasks() runs them on an operation queue, each on
// a thread of its own. Every finish and progress notice of a task is posted to the main loop and
// handled there, so the counters need no lock. When all tasks succeeded the delegate is sent
// QZConvertOnStartDone once, on the main thread; the first failure cancels the other tasks and
// shows an alert, and the launch does not go on: the failed task's own cause when it told one
// (QZOperation::failureMessage), else the out-of-space text. stopTasks() ends the preparation
// when the program ends before it did (the window closed, an interrupt): no alert and no
// completion follow, and the next start plans what is still missing. Main thread.

#include "shell/QZViewController.h"

#include "platform/foundation/threads/Operation.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class OperationQueue;
}

class QZOperation;
class QZStartupProgressBarView;
class QZStartupProgressView;

class QZConvertOnStartDelegate {
public:
    virtual ~QZConvertOnStartDelegate() = default;
    // Every task succeeded: the launch may go on.
    virtual void QZConvertOnStartDone() {}
};

class QZConvertOnStartViewController : public QZViewController {
public:
    static constexpr const char* kQueueName = "Startup operations queue";
    static constexpr const char* kSoundTaskName = "Sound conversion aac to wav task";
    static constexpr const char* kExtractTaskName = "Animation extract task";
    static constexpr const char* kLowResTaskName = "Convert anim to low res task";
    static constexpr const char* kUpgradeTaskName = "upgrade";
    static constexpr float kSoundTaskWeight = 0.3f;
    static constexpr float kExtractTaskWeight = 1.0f;
    static constexpr float kLowResExtractTaskWeight = 3.2f;
    static constexpr float kLowResTaskWeight = 12.0f;
    static constexpr float kUpgradeTaskWeight = 0.5f;
    static constexpr const char* kAlertTitle = "Error";
    static constexpr const char* kAlertMessage =
        "Please ensure you have enough space left on the device (25MB+) and start the app again.";
    static constexpr const char* kAlertButton = "OK";

    QZConvertOnStartViewController() = default;
    ~QZConvertOnStartViewController() override;
    static std::shared_ptr<QZConvertOnStartViewController> create();

    // checkTasks, then whether any task was planned.
    bool hasTasksToDo();
    // Plans the tasks from what is missing, in order: sounds, extraction (and the low-resolution
    // conversion after it on a non-retina phone), then the update's sounds after all of them.
    void checkTasks();
    void startTasks();
    // Cancels the tasks still to finish (the first time) and waits, at most `seconds` of real
    // time, until each has (a running one stops at its next step); whether all did. Nothing
    // reports after it: neither a failure alert nor the completion. At once when none was started
    // or all succeeded.
    bool stopTasks(double seconds);

    std::shared_ptr<QZConvertOnStartDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZConvertOnStartDelegate> delegate) { delegate_ = std::move(delegate); }

    // The planned tasks; tests may plan their own before startTasks.
    const std::vector<std::shared_ptr<QZOperation>>& tasks() const { return tasks_; }
    void setTasks(std::vector<std::shared_ptr<QZOperation>> tasks) { tasks_ = std::move(tasks); }
    int allTasksCount() const { return allTasksCount_; }
    float allTaskWeight() const { return allTaskWeight_; }
    int doneTasksCount() const { return doneTasksCount_; }
    float doneTaskWeight() const { return doneTaskWeight_; }
    // The completion was reported.
    bool isFinished() const { return finished_; }
    // A task was started and has not finished: the preparation is under way.
    bool hasUnfinishedTasks() const;
    const std::shared_ptr<platform::OperationQueue>& operationQueue() const { return operationQueue_; }

    // Not made by this controller.
    const std::shared_ptr<QZStartupProgressBarView>& progressView() const { return progressView_; }
    void setProgressView(std::shared_ptr<QZStartupProgressBarView> view) { progressView_ = std::move(view); }
    // Made by viewDidLoad.
    const std::shared_ptr<QZStartupProgressView>& progressCharacterView() const {
        return progressCharacterView_;
    }
    void setProgressCharacterView(std::shared_ptr<QZStartupProgressView> view) {
        progressCharacterView_ = std::move(view);
    }

    // NO on a retina screen, NO on a tablet, else YES (a non-retina phone).
    static bool hasNative480Res();
    // Keeps the generated folders where storage puts them, excluded from backup. At every launch.
    static void manageDoNotBackupState();
    // "Animations", and its place in the storage folder.
    static std::string getAnimationResourcesFolderName();
    static std::string getAnimationsFolder();

    // The overall progress to both progress views.
    void updateProgressBar(float progress);
    // The failure alert of a full device.
    void notEnoughSpaceOnDeviceWarning();
    // The failure alert with another cause (a text for the user, localized here).
    void showFailureAlert(const std::string& message);

    void viewDidLoad() override;
    void showPersonalizedProgressScreen();

private:
    // Makes the animation base folder and hands it to the animation engine.
    void setNewAnimationsFolderPath();
    void observe(const std::shared_ptr<QZOperation>& task);
    void stopObservingTasks();
    void taskFinished(const std::shared_ptr<QZOperation>& task);
    void taskProgressed();
    void operationsChanged();
    void checkIfDone();
    void operationsFinishedSuccessfully();

    std::vector<std::shared_ptr<QZOperation>> tasks_;
    std::vector<platform::Operation::ObserverId> taskObservers_; // by index of tasks_
    int allTasksCount_ = 0;
    float allTaskWeight_ = 0;
    std::shared_ptr<platform::OperationQueue> operationQueue_;
    float doneTaskWeight_ = 0;
    int doneTasksCount_ = 0;
    bool finished_ = false;
    bool failureShown_ = false;
    bool stopped_ = false;
    std::weak_ptr<QZConvertOnStartDelegate> delegate_;
    std::shared_ptr<QZStartupProgressBarView> progressView_;
    std::shared_ptr<QZStartupProgressView> progressCharacterView_;
};
