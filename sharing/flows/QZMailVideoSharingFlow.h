#pragma once

// QZMailVideoSharingFlow: the recorded video in a mail ("MAIL"). The publish opens the mail
// composer over the share screen (subject mailSubject, body message as HTML, the video attached
// as "video/mp4" for an ".mp4" file, else "video/x-msvideo", under niceShareFileName) and reports
// its start once the composer is shown. When the user is done the composer is dismissed first,
// then the answer is reported: cancelled is a cancel, saved finishes with 1, sent with 2, failed is
// the composer's error. A missing or empty video is the "video file not encoded" error and no
// composer opens. Offered only while the device can send mail. Main thread only.

#include "sharing/flows/QZAbstractVideoSharingFlow.h"

#include "platform/messageui/MailComposeViewController.h"

class QZMailVideoSharingFlow : public QZAbstractVideoSharingFlow, public platform::MailComposeViewControllerDelegate {
public:
    static constexpr const char* kMp4MimeType = "video/mp4";
    static constexpr const char* kAviMimeType = "video/x-msvideo";

    QZMailVideoSharingFlow();
    std::string className() const override { return "QZMailVideoSharingFlow"; }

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
    std::string niceShareFileName() const override { return niceShareFileName_.value_or(std::string()); }
    void setNiceShareFileName(std::optional<std::string> name) { niceShareFileName_ = std::move(name); }
    const std::shared_ptr<QZTaskFeedback>& taskFeedback() const { return taskFeedback_; }

private:
    std::optional<std::string> mailSubject_;
    std::optional<std::string> niceShareFileName_;
    std::shared_ptr<QZTaskFeedback> taskFeedback_;
    std::shared_ptr<QZViewController> originalViewController_;
};
