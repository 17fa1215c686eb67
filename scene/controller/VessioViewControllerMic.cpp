/*
 * Takes the user through the microphone permission before the scene is built. On a first start the
 * app's own popup comes before the system question; on later starts the system is asked directly,
 * and a refusal leads to a warning with instructions. While this runs isShowingMicPopup_ is set,
 * which holds back the update banner, the child-mode question and news. The paths that finish it
 * clear that flag first and then call initViews.
 */
#include "scene/controller/VessioViewController.h"

#include "marketing/gridui/QZAGWindowView.h"
#include "scene/SceneGlobals.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/Screen.h"

namespace {

// The answer arrives on a thread of its own: it is acted on in the main loop only, and dropped
// when the scene has gone.
platform::AudioSession::RecordPermissionReply onMainLoop(std::weak_ptr<VessioViewController> weak,
                                                         void (VessioViewController::*handler)(bool)) {
    // Both closures hold the scene weakly, so a question left unanswered does not keep it alive.
    return [weak, handler](bool granted) {
        platform::RunLoop::main().post([weak, handler, granted] {
            if (auto scene = weak.lock())
                ((*scene).*handler)(granted);
        });
    };
}

} // namespace

// Returns true if the permission steps have begun, in which case initViews follows when they end.
// It returns false if they were already considered in this run or the session cannot ask.
bool VessioViewController::showMicPopupDialogIfNeeded() {
    auto& flags = SceneGlobals::shared().run;
    if (flags.micPopupConsidered)
        return false;
    flags.micPopupConsidered = true;
    auto& session = platform::AudioSystem::session();
    if (!session.canRequestRecordPermission())
        return false;
    isShowingMicPopup_ = true;
    // The stored flag says that the first-start question was answered in an earlier run, so the
    // app's own popup is skipped.
    if (platform::UserDefaults::standard().boolForKey(kRecPermPromptKey))
        session.requestRecordPermission(
            onMainLoop(self(), &VessioViewController::requestRecordPermissionNotFirstStartDone));
    else
        performAfterDelay(0, &VessioViewController::showMicPopupDialogFirstStart,
                          "showMicPopupDialogFirstStart");
    return true;
}

void VessioViewController::requestRecordPermissionNotFirstStartDone(bool granted) {
    if (granted) {
        isShowingMicPopup_ = false;
        initViews();
        return;
    }
    // isShowingMicPopup_ stays set here, because the warning popup still has to be shown and
    // closed.
    audioRecordingDisabled_ = true;
    performAfterDelay(0, &VessioViewController::showMicPopupDialogWarning, "showMicPopupDialogWarning");
}

// Builds the scene whatever the answer; a refusal only turns audio recording off.
void VessioViewController::requestRecordPermissionFirstStartDone(bool granted) {
    if (!granted)
        audioRecordingDisabled_ = true;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(kRecPermPromptKey, true);
    // Saved now: the question is asked once per installation, however the run ends.
    defaults.synchronize();
    isShowingMicPopup_ = false;
    initViews();
}

void VessioViewController::showMicPopupDialog(bool firstStart) {
    // State 0 is the first-start popup and 1 the warning. It is kept because micPopupButtonPressed
    // chooses its action by it.
    micPopupState_ = firstStart ? 0 : 1;
    auto popup = QZMicWarningPopup::initWithState(micPopupState_);
    popup->setDelegate(std::weak_ptr<VessioViewController>(self()));
    if (micPopup_)
        micPopup_->removeFromSuperview();
    micPopup_ = QZAGWindowView::initAndAddToKeyWindow();
    micPopup_->addSubviewAndCenterIt(popup);
}

// The popup goes away first. Then state 0 leads to the system's permission question, and state 1
// to the full-screen instructions.
bool VessioViewController::micPopupButtonPressed() {
    auto keepAlive = self();
    if (micPopup_) {
        micPopup_->removeFromSuperview();
        micPopup_.reset();
    }
    if (micPopupState_ == 0) {
        const platform::OSStatus status = platform::AudioSystem::session().requestRecordPermission(
            onMainLoop(keepAlive, &VessioViewController::requestRecordPermissionFirstStartDone));
        // A device that cannot ask answers at once: the scene is built without a question.
        if (status != 0)
            requestRecordPermissionFirstStartDone(true);
        return true;
    }
    webInstructions_ = QZMicInstructionWebView::initWithFrame(platform::Screen::mainScreen().bounds());
    webInstructions_->setDelegate(std::weak_ptr<VessioViewController>(keepAlive));
    presentViewController(webInstructions_, false);
    return true;
}

// Ends the steps without asking anything further: the scene is built with the permission as it
// stands.
bool VessioViewController::closeMicPopup() {
    auto keepAlive = self();
    if (micPopup_) {
        micPopup_->removeFromSuperview();
        micPopup_.reset();
    }
    isShowingMicPopup_ = false;
    initViews();
    return true;
}

void VessioViewController::closeMicWebView() {
    auto weak = std::weak_ptr<VessioViewController>(self());
    // The web view is released only after its dismissal has finished, and initViews waits for the
    // same moment.
    dismissViewControllerAnimated(true, [weak] {
        auto scene = weak.lock();
        if (!scene)
            return;
        scene->webInstructions_.reset();
        scene->isShowingMicPopup_ = false;
        scene->initViews();
    });
}
