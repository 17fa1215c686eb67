#pragma once

// QZMailComposerSharingFlow: what the flows sharing through the platform's mail composer share.
// The composer carries the subject (none when unset) and the message as HTML body (empty when
// unset), plus what the subclass attaches; it shows as a form sheet on a tablet and with the
// horizontal flip elsewhere, and the publish reports its start once it is shown. When the user
// closes it, it is dismissed and then: cancelled, saved (1), sent (2) or failed with the
// composer's error. The subject is kept with the flow's data under "mailSubject". Available while
// the device can send mail. Main thread only.

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/MailPost.h"

#include "shell/QZViewController.h"

#include "platform/messageui/MailComposeViewController.h"

template <class Base>
class QZMailComposerSharingFlow : public Base, public platform::MailComposeViewControllerDelegate {
public:
    void saveDataToDictionary(platform::Dictionary& data) override {
        Base::saveDataToDictionary(data);
        this->saveProperty(mailSubject_, "mailSubject", data);
    }
    void restoreDataFromDictionary(const platform::Dictionary& data) override {
        Base::restoreDataFromDictionary(data);
        mailSubject_ = this->loadPropertyForKey("mailSubject", data);
    }
    bool isAvailable() const override { return platform::MailComposeViewController::canSendMail(); }
    bool shouldShowPublishingView() const override { return false; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override {
        if (!viewController) {
            feedback->onCancel(); // nowhere to show the composer: nothing is sent
            return;
        }
        taskFeedback_ = feedback;
        originalViewController_ = viewController;
        auto composer = sharing::detail::makeMailComposer(
            this->template weakAs<platform::MailComposeViewControllerDelegate>(), mailSubject_,
            this->message());
        addAttachments(*composer);
        sharing::detail::presentMailComposer(composer, *viewController, std::move(feedback));
    }
    void mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                        platform::MailComposeResult result,
                                        const std::optional<platform::Error>& error) override {
        originalViewController_.reset();
        if (auto feedback = std::exchange(taskFeedback_, nullptr))
            sharing::detail::finishMailComposer(controller, result, error, std::move(feedback));
    }

    const std::optional<std::string>& mailSubject() const { return mailSubject_; }
    void setMailSubject(std::optional<std::string> subject) { mailSubject_ = std::move(subject); }

protected:
    virtual void addAttachments(platform::MailComposeViewController& composer) { (void)composer; }

private:
    std::optional<std::string> mailSubject_;
    std::shared_ptr<QZTaskFeedback> taskFeedback_;
    std::shared_ptr<QZViewController> originalViewController_;
};
