#pragma once

// QZMailTextSharingFlow: a mail carrying the published video's link ("MAIL"): the subject and the
// message as HTML body, no attachment. The publish starts once the composer shows and ends when
// the user closes it: cancelled, saved (1), sent (2) or failed. Available while the device can
// send mail. Main thread only.

#include "sharing/flows/QZAbstractTextSharingFlow.h"

#include "platform/messageui/MailComposeViewController.h"

class QZMailTextSharingFlow : public QZAbstractTextSharingFlow,
                              public platform::MailComposeViewControllerDelegate {
public:
    std::string className() const override { return "QZMailTextSharingFlow"; }

    void saveDataToDictionary(platform::Dictionary& data) override;
    void restoreDataFromDictionary(const platform::Dictionary& data) override;
    bool isAvailable() const override;
    bool shouldShowPublishingView() const override { return false; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
    void mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                        platform::MailComposeResult result,
                                        const std::optional<platform::Error>& error) override;

    const std::optional<std::string>& mailSubject() const { return mailSubject_; }
    void setMailSubject(std::optional<std::string> subject) { mailSubject_ = std::move(subject); }

private:
    std::optional<std::string> mailSubject_;
    std::shared_ptr<QZTaskFeedback> taskFeedback_;
    std::shared_ptr<QZViewController> originalViewController_;
};
