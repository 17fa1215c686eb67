/*
 * Plans the missing resource work, runs it as weighted tasks on a queue and reports the outcome.
 * The order is checkTasks (or hasTasksToDo), then startTasks; task notices are then posted to the
 * main loop, where taskProgressed feeds the bar and taskFinished counts a success or raises the
 * alert. Completion is reached from taskFinished and from the emptied queue alike, through
 * checkIfDone. The flags finished_, failureShown_ and stopped_ keep late notices from reporting
 * twice or after a stop.
 */
#include "app/convert/QZConvertOnStartViewController.h"

#include "app/convert/QZAnimationConvertToLowResOperation.h"
#include "app/convert/QZAnimationExtractOperation.h"
#include "app/convert/QZMirrowUpdateResources.h"
#include "shell/foundation/QZOperation.h"
#include "app/convert/QZSoundsConvertOperation.h"
#include "shell/startup/QZStartupCharacterBarView.h"
#include "shell/startup/QZStartupProgressBarView.h"
#include "shell/foundation/QZStorageUtil.h"
#include "shell/foundation/QZUtils.h"

#include "scene/animation/SoundAnimation.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/time/Clock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/AlertView.h"

#include <algorithm>
#include <utility>

using platform::FileSystem;
using platform::Operation;
using platform::RunLoop;

namespace {

constexpr const char* kAnimationsFolderName = "Animations";

} // namespace

std::shared_ptr<QZConvertOnStartViewController> QZConvertOnStartViewController::create() {
    return std::make_shared<QZConvertOnStartViewController>();
}

QZConvertOnStartViewController::~QZConvertOnStartViewController() {
    stopObservingTasks();
}

// ---- class methods

bool QZConvertOnStartViewController::hasNative480Res() {
    if (QZUtils::isRetinaDisplay())
        return false;
    return platform::DeviceProfile::current().userInterfaceIdiom() != platform::DeviceProfile::Idiom::Pad;
}

void QZConvertOnStartViewController::manageDoNotBackupState() {
    QZStorageUtil::migrateToCachesOrDocs(SoundAnimation::getFolderNameForUncompressedSound());
    QZStorageUtil::migrateToCachesOrDocs(getAnimationResourcesFolderName());
}

std::string QZConvertOnStartViewController::getAnimationResourcesFolderName() {
    return kAnimationsFolderName;
}

std::string QZConvertOnStartViewController::getAnimationsFolder() {
    return QZStorageUtil::storegePath(getAnimationResourcesFolderName());
}

// ---- planning

bool QZConvertOnStartViewController::hasTasksToDo() {
    checkTasks();
    return !tasks_.empty();
}

void QZConvertOnStartViewController::setNewAnimationsFolderPath() {
    const std::string folder = hasNative480Res()
                                   ? QZAnimationConvertToLowResOperation::getAnimationsLowFolder()
                                   : getAnimationsFolder();
    if (!FileSystem::isDirectory(folder))
        FileSystem::createDirectories(folder);
    SoundAnimation::setAnimationsBasePathOverride(folder);
}

void QZConvertOnStartViewController::checkTasks() {
    // Each call plans afresh with new task objects. It must not be called once startTasks has run,
    // as taskObservers_ is matched to tasks_ by index.
    tasks_.clear();
    if (!FileSystem::exists(QZSoundsConvertOperation::soundResourcesPath()))
        tasks_.push_back(std::make_shared<QZSoundsConvertOperation>(kSoundTaskName, kSoundTaskWeight));

    // The base path has to be set before the check below and before the animation tasks are made:
    // their constructors read the engine's folder and keep it.
    setNewAnimationsFolderPath();

    // The folder's existence is the whole test. It suffices because the animation tasks build
    // their output in a temporary folder and put it in place at the end.
    if (!FileSystem::exists(SoundAnimation::getAnimationsFolderFullPath())) {
        if (hasNative480Res()) {
            auto extract =
                std::make_shared<QZAnimationExtractOperation>(kExtractTaskName, kLowResExtractTaskWeight);
            auto lowRes =
                std::make_shared<QZAnimationConvertToLowResOperation>(kLowResTaskName, kLowResTaskWeight);
            // The conversion reads the folder that the extraction fills, so it must not start
            // alongside it.
            lowRes->addDependency(extract);
            tasks_.push_back(std::move(extract));
            tasks_.push_back(std::move(lowRes));
        } else {
            tasks_.push_back(
                std::make_shared<QZAnimationExtractOperation>(kExtractTaskName, kExtractTaskWeight));
        }
    }

    if (!QZMirrowUpdateResources::areResourcesUpgraded()) {
        auto upgrade = std::make_shared<QZMirrowUpdateResources>(kUpgradeTaskName, kUpgradeTaskWeight);
        // The loop runs before the upgrade task joins the list, so that task waits for everything
        // planned above and not for itself.
        for (const auto& task : tasks_)
            upgrade->addDependency(task);
        tasks_.push_back(std::move(upgrade));
    }
}

// ---- running

void QZConvertOnStartViewController::startTasks() {
    platform::Application::shared().setIdleTimerDisabled(true);

    allTasksCount_ = static_cast<int>(tasks_.size());
    allTaskWeight_ = 0;
    // With all four tasks of a non-retina phone the sum is 0.3 + 3.2 + 12 + 0.5 = 16, the divisor
    // for the progress bar.
    for (const auto& task : tasks_)
        allTaskWeight_ += task->jobWeight();

    operationQueue_ = platform::OperationQueue::create(kQueueName);
    operationQueue_->addObserver(
        [weak = weakAs<QZConvertOnStartViewController>()](platform::OperationQueue&) {
            RunLoop::main().post([weak] {
                if (auto self = weak.lock())
                    self->operationsChanged();
            });
        });
    // Every task is observed before the first one is queued: a quick task could otherwise finish
    // unseen, and doneTasksCount_ would never reach the total.
    for (const auto& task : tasks_)
        observe(task);
    for (const auto& task : tasks_)
        operationQueue_->addOperation(task);
}

bool QZConvertOnStartViewController::hasUnfinishedTasks() const {
    return operationQueue_ &&
           std::any_of(tasks_.begin(), tasks_.end(), [](const auto& task) { return !task->isFinished(); });
}

bool QZConvertOnStartViewController::stopTasks(double seconds) {
    if (!operationQueue_ || finished_)
        return true;
    if (!std::exchange(stopped_, true)) {
        // Observers go before the cancel, so that tasks ending because of it post nothing. Notices
        // already waiting in the main loop are dropped by the stopped_ checks.
        stopObservingTasks();
        operationQueue_->cancelAllOperations();
        platform::Application::shared().setIdleTimerDisabled(false);
    }
    // Real time: a manual clock stands still while the main thread waits here.
    const platform::SystemClock clock;
    // One deadline serves all tasks: with 5 seconds given and 3 spent on the first task, the
    // second gets at most 2.
    const double until = clock.monotonic() + seconds;
    for (const auto& task : tasks_)
        if (!task->waitUntilFinished(until - clock.monotonic()))
            return false;
    return true;
}

// The task holds this observer, so a strong pointer to the task inside it would form a cycle and
// keep the task alive.
void QZConvertOnStartViewController::observe(const std::shared_ptr<QZOperation>& task) {
    // Notices come on the task's thread; they are handled on the main thread, in the order sent.
    taskObservers_.push_back(task->addObserver(
        [weak = weakAs<QZConvertOnStartViewController>(),
         weakTask = std::weak_ptr<QZOperation>(task)](Operation&, Operation::Change change) {
            if (change == Operation::Change::Finished) {
                RunLoop::main().post([weak, weakTask] {
                    auto self = weak.lock();
                    auto task = weakTask.lock();
                    if (self && task)
                        self->taskFinished(task);
                });
            } else if (change == Operation::Change::Progress) {
                RunLoop::main().post([weak] {
                    if (auto self = weak.lock())
                        self->taskProgressed();
                });
            }
        }));
}

void QZConvertOnStartViewController::stopObservingTasks() {
    // Observer i belongs to task i; the second bound guards against a task list replaced by a
    // shorter one.
    for (std::size_t i = 0; i < taskObservers_.size() && i < tasks_.size(); ++i)
        tasks_[i]->removeObserver(taskObservers_[i]);
    taskObservers_.clear();
}

void QZConvertOnStartViewController::taskProgressed() {
    if (finished_ || stopped_)
        return;
    float progress = doneTaskWeight_;
    // Finished tasks are already in doneTaskWeight_, so only running ones add their share. With
    // 3.5 of 16 done and the conversion of weight 12 at one half, the sum is 3.5 + 6 = 9.5, shown
    // as about 0.59.
    for (const auto& task : tasks_)
        if (task->isExecuting())
            progress += static_cast<float>(task->progress()) * task->jobWeight();
    // A progress of 0 is left alone, which also avoids 0 / 0 when the weights add up to nothing.
    if (progress > 0)
        progress /= allTaskWeight_;
    updateProgressBar(progress);
}

void QZConvertOnStartViewController::taskFinished(const std::shared_ptr<QZOperation>& task) {
    if (stopped_)
        return;
    if (task->succeded()) {
        ++doneTasksCount_;
        doneTaskWeight_ += task->jobWeight();
        checkIfDone();
        return;
    }
    // A failed task does not add to doneTasksCount_, so completion cannot follow and the remaining
    // work is called off.
    if (operationQueue_)
        operationQueue_->cancelAllOperations();
    // One alert, however many tasks end without success after the first failure.
    if (failureShown_)
        return;
    failureShown_ = true;
    // The task's own cause when it knows one; the out-of-space text otherwise.
    RunLoop::main().post([weak = weakAs<QZConvertOnStartViewController>(), message = task->failureMessage()] {
        auto self = weak.lock();
        if (!self)
            return;
        if (message.empty())
            self->notEnoughSpaceOnDeviceWarning();
        else
            self->showFailureAlert(message);
    });
}

void QZConvertOnStartViewController::operationsChanged() {
    if (stopped_)
        return;
    // An emptied queue is no proof of success, so checkIfDone still compares the counts; after a
    // failure they differ and nothing happens.
    if (operationQueue_ && operationQueue_->operationCount() == 0)
        checkIfDone();
}

void QZConvertOnStartViewController::checkIfDone() {
    if (doneTasksCount_ == allTasksCount_)
        operationsFinishedSuccessfully();
}

void QZConvertOnStartViewController::operationsFinishedSuccessfully() {
    // taskFinished and operationsChanged can both get here in the same run; the flag lets only the
    // first through.
    if (finished_)
        return;
    finished_ = true;
    stopObservingTasks();
    platform::Application::shared().setIdleTimerDisabled(false);
    RunLoop::main().post([weak = weakAs<QZConvertOnStartViewController>()] {
        // Held through the call, the controller stays alive even if the delegate lets go of it
        // there.
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate())
            delegate->QZConvertOnStartDone();
    });
}

// ---- screen

void QZConvertOnStartViewController::updateProgressBar(float progress) {
    // Either view may be null: the character view is made in viewDidLoad, and the other comes only
    // from its setter.
    if (progressView_)
        progressView_->setProgress(progress);
    if (progressCharacterView_)
        progressCharacterView_->setProgress(progress);
}

void QZConvertOnStartViewController::notEnoughSpaceOnDeviceWarning() {
    showFailureAlert(kAlertMessage);
}

void QZConvertOnStartViewController::showFailureAlert(const std::string& message) {
    const std::string text = platform::Bundle::main().localizedString(message);
    // The log keeps what the user was told, beside the reasons logged before it.
    platform::Log::error("preparation stopped; the user is told: " + text);
    platform::AlertView::create(kAlertTitle, text, {}, std::string(kAlertButton))->show();
}

void QZConvertOnStartViewController::viewDidLoad() {
    QZViewController::viewDidLoad();
    showPersonalizedProgressScreen();
}

void QZConvertOnStartViewController::showPersonalizedProgressScreen() {
    const platform::Rect screen = platform::Screen::mainScreen().bounds();
    auto characterView =
        QZStartupCharacterBarView::create(platform::Rect::make(0, 0, screen.width(), screen.height()));
    // The view is added before its pointer is moved into the member, since characterView is empty
    // afterwards.
    view()->addSubview(characterView);
    progressCharacterView_ = std::move(characterView);
}
