#pragma once

// QZRateThisAppViewControllerDelegate: how the rate dialog hands its outcome back to the policy
// that showed it. Main thread only.

#include <string>

class QZRateThisAppViewControllerDelegate {
public:
    virtual ~QZRateThisAppViewControllerDelegate() = default;
    // The dialog is done; rated is YES when the user chose to rate in the store.
    virtual void rateDialogFinished(bool rated) = 0;
    virtual void sendRateComment(const std::string& comment, int stars) = 0;
};
