/*
 * Asks the user to accept the video host's terms and stores only a yes, so a refusal leaves
 * hasAgreed unchanged. Showing the question saves the caller's blocks, the idle timer's setting
 * and a reference to the helper itself. The dismissal takes these up again, acts on the button and
 * runs at most one of the two blocks.
 */
#include "sharing/QZTellyAgreementHelper.h"

#include "sharing/SharingGlobals.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/ui/app/Application.h"

namespace {

std::string localized(const std::string& text) { return platform::Bundle::main().localizedString(text); }

} // namespace

bool QZTellyAgreementHelper::hasAgreed() const {
    return platform::UserDefaults::standard().boolForKey(kHasUserAgreedKey);
}

void QZTellyAgreementHelper::agree() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(kHasUserAgreedKey, true);
    defaults.synchronize();
}

void QZTellyAgreementHelper::clear() {
    ++SharingGlobals::shared().tellyAgreementClears;
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObject(kHasUserAgreedKey);
    defaults.synchronize();
}

std::string QZTellyAgreementHelper::termsAddress() {
    return platform::ServiceEndpoints::address("twitvid.terms", kTermsPath).value_or("");
}

void QZTellyAgreementHelper::showAgreementAlertView(std::function<void(bool agreed)> completion,
                                                    std::function<void()> termsOpened) {
    completionBlock_ = std::move(completion);
    termsOpenedBlock_ = std::move(termsOpened);
    auto& app = platform::Application::shared();
    prevIdleTimerDisabled_ = app.isIdleTimerDisabled();
    app.setIdleTimerDisabled(true);
    app.setIdleTimerDisabled(false);
    const std::string message =
        platform::format(localized("Your video will be uploaded to the Telly service using your Twitter credentials "
                                   "and then shared to Twitter. You hereby accept these Telly terms: %@"),
                         platform::Value(termsAddress()));
    // shared_from_this gives an Object pointer, so the delegate is reached by a cast across the
    // two bases. The helper must already be held by a shared_ptr, as create() makes it.
    auto alert = platform::AlertView::create("", message, std::dynamic_pointer_cast<platform::AlertViewDelegate>(shared_from_this()),
                                             localized("I Agree"), {localized("View Terms"), localized("Don't Allow")});
    // Keeps the helper alive if the caller drops it while the alert is up; the dismissal ends this
    // cycle.
    keepAlive_ = shared_from_this();
    alert->show();
}

void QZTellyAgreementHelper::didDismissWithButtonIndex(platform::AlertView&, int index) {
    // Moving the reference to a local ends the cycle, yet the helper lives until this method
    // returns, even if a block drops the last outside reference.
    auto self = std::move(keepAlive_);
    auto block = std::move(completionBlock_);
    completionBlock_ = nullptr;
    auto termsOpened = std::move(termsOpenedBlock_);
    termsOpenedBlock_ = nullptr;
    if (index == 0) {
        agree();
        if (block)
            block(true);
    } else if (index == 1) {
        // The question stays unanswered: the block is not called.
        if (const std::string terms = termsAddress(); !terms.empty())
            platform::Application::shared().openURL(terms);
        // Runs even when there was no address to open.
        if (termsOpened)
            termsOpened();
    } else if (index == 2) {
        if (block)
            block(false);
    }
    // Showing left the timer enabled, so only an earlier disabled setting needs putting back.
    if (prevIdleTimerDisabled_)
        platform::Application::shared().setIdleTimerDisabled(true);
}
