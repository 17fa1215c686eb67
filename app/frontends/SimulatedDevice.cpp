/*
 * Sets up the simulated mail, compose sheets, microphone permission and video encoding from an
 * optional settings file. Mail and compose sheets are configured even without a file; the
 * microphone and encoder are touched only when the file mentions them. An undetermined microphone
 * permission hands the session a callback that shows an alert and passes on the user's choice.
 */
#include "app/frontends/SimulatedDevice.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Error.h"
#include "platform/core/Format.h"
#include "platform/core/Value.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/social/ComposeSimulator.h"
#include "platform/social/SimulatorsFile.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"

#include <memory>
#include <string>

using namespace platform;

namespace {

void installMail(const SimulatorsFile* file) {
    auto mail = std::make_shared<MailComposerSimulator>();
    // Mail can be sent unless the file says otherwise.
    mail->setCanSendMail(file && file->mailCanSend ? *file->mailCanSend : true);
    // What the user sends or saves is kept in the home for a person to open.
    mail->setMailFolder(Sandbox::home());
    if (file && file->mailAnswer) {
        const std::string& a = *file->mailAnswer;
        MailComposerSimulator::Answer answer;
        // Text other than the three listed counts as cancelled.
        answer.result = a == "sent"     ? MailComposeResult::sent
                        : a == "saved"  ? MailComposeResult::saved
                        : a == "failed" ? MailComposeResult::failed
                                        : MailComposeResult::cancelled;
        // Only a failed result carries an error.
        if (answer.result == MailComposeResult::failed)
            answer.error = Error::make("MailComposerErrorDomain", 1, "The mail could not be sent.");
        mail->setAutomaticAnswer(answer);
    }
    Services::install<MailComposerBackend>(mail);
}

void applyMicrophone(const std::string& setting) {
    auto& session = AudioSystem::session();
    if (setting == "denied") {
        session.setRecordPermission(RecordPermission::denied);
    } else if (setting == "undetermined") {
        session.setRecordPermission(RecordPermission::undetermined, &SimulatedDevice::askForMicrophone);
    } else {
        // Every other setting ends up here, "none" included.
        session.setRecordPermission(RecordPermission::granted);
    }
}

} // namespace

void SimulatedDevice::apply(const SimulatorsFile* file) {
    installMail(file);
    // Stands before the null check so that it also holds without a file.
    ComposeSimulator::shared()->setUserAnswers(true);
    if (!file)
        return;
    if (file->microphone)
        applyMicrophone(*file->microphone);
    // Only an explicit false removes the encoder; a missing value or true leaves the profile
    // alone.
    if (file->h264 && !*file->h264) {
        // This is a copy, so the change takes effect only through setCurrent.
        DeviceProfile device = DeviceProfile::current();
        device.setOffers(DeviceProfile::kH264Encoding, false);
        DeviceProfile::setCurrent(device);
    }
}

void SimulatedDevice::askForMicrophone(std::function<void(bool granted)> answer) {
    const auto name = Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName");
    const std::string app = name && name->isString() ? *name->string() : std::string("Tuftin");
    const auto& bundle = Bundle::main();
    auto alert = AlertView::create(
        format(bundle.localizedString("\u201c%@\u201d Would Like to Access the Microphone"), Value(app)), "",
        {}, bundle.localizedString("Don't Allow"), {bundle.localizedString("OK")});
    // Shown before the actions are added; the answer arrives later, from a button's action.
    alert->show();
    // The answer is given once, whichever button the user taps.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(answer));
    // Both buttons get an action, and granted is fixed when it is added: false for the cancel
    // button, true for the other.
    for (const int index : {alert->cancelButtonIndex(), alert->firstOtherButtonIndex()})
        if (auto button = alert->buttonAtIndex(index))
            button->addAction(ControlEvent::touchUpInside,
                              [once, granted = index != alert->cancelButtonIndex()] {
                                  // Both actions share one function through the pointer. The
                                  // exchange empties it before the call, so a second tap, even one
                                  // during the answer, finds nothing to run.
                                  if (auto fn = std::exchange(*once, nullptr))
                                      fn(granted);
                              });
}
