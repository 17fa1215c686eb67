#pragma once

// QZTellyAgreementHelper: asks once for the user's acceptance of the video host's terms and
// remembers it in the user defaults. The question is an alert with "I Agree" (0), "View Terms" (1)
// and "Don't Allow" (2); agreeing is stored before the block hears YES, refusing gives NO, and
// "View Terms" opens the terms page ("twitvid.terms" + "/terms") without calling the block. The
// helper keeps itself alive while its question is up; after any button the idle timer's earlier
// setting comes back. Main thread only.

#include "platform/core/Object.h"
#include "platform/ui/views/AlertView.h"

#include <functional>
#include <memory>
#include <string>

class QZTellyAgreementHelper : public platform::Object, public platform::AlertViewDelegate {
public:
    // User-defaults Boolean; absent means not agreed.
    static constexpr const char* kHasUserAgreedKey = "QZTellyAgreementHelper.hasUserAgreed";
    static constexpr const char* kTermsPath = "/terms";

    static std::shared_ptr<QZTellyAgreementHelper> create() { return std::make_shared<QZTellyAgreementHelper>(); }
    std::string className() const override { return "QZTellyAgreementHelper"; }

    bool hasAgreed() const;
    void agree();
    // Removes the remembered acceptance and synchronizes the user defaults.
    void clear();
    // The terms page ("" while "twitvid.terms" has no address).
    static std::string termsAddress();

    // `termsOpened`, when given, runs after "View Terms" opened the terms page (the question is
    // then left unanswered).
    void showAgreementAlertView(std::function<void(bool agreed)> completion, std::function<void()> termsOpened = {});
    void didDismissWithButtonIndex(platform::AlertView& alert, int index) override;

    bool prevIdleTimerDisabled() const { return prevIdleTimerDisabled_; }

private:
    bool prevIdleTimerDisabled_ = false;
    std::function<void(bool)> completionBlock_;
    std::function<void()> termsOpenedBlock_;
    std::shared_ptr<Object> keepAlive_;
};
