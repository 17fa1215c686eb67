#pragma once

// QZMailVideoSharingFlow: the recorded video in a mail ("MAIL"; see QZMailComposerSharingFlow):
// the video attached as "video/mp4" for an ".mp4" file, else "video/x-msvideo", under
// niceShareFileName. A missing or empty video is the "video file not encoded" error and no
// composer opens. Main thread only.

#include "sharing/flows/QZAbstractVideoSharingFlow.h"
#include "sharing/flows/mail/QZMailComposerSharingFlow.h"

class QZMailVideoSharingFlow : public QZMailComposerSharingFlow<QZAbstractVideoSharingFlow> {
public:
    static constexpr const char* kMp4MimeType = "video/mp4";
    static constexpr const char* kAviMimeType = "video/x-msvideo";

    QZMailVideoSharingFlow();
    std::string className() const override { return "QZMailVideoSharingFlow"; }

    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;

    std::string niceShareFileName() const override { return niceShareFileName_.value_or(std::string()); }
    void setNiceShareFileName(std::optional<std::string> name) { niceShareFileName_ = std::move(name); }

protected:
    void addAttachments(platform::MailComposeViewController& composer) override;

private:
    std::optional<std::string> niceShareFileName_;
    platform::Data video_; // read by the publish's check, handed to the composer
};
