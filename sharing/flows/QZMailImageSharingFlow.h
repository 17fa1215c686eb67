#pragma once

// QZMailImageSharingFlow: a mail with the picture attached ("MAIL"): the subject and the message
// as HTML body, and a copy of the picture at half its size (each side halved and cut to whole
// points, drawn opaque at the picture's scale) as JPEG 0.95 under the share file's name. A picture
// that does not load gives no attachment at all. The publish starts once the composer shows and
// ends when the user closes it: cancelled, saved (1), sent (2) or failed. Available while the
// device can send mail. Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"

#include "platform/graphics/Geometry.h"
#include "platform/messageui/MailComposeViewController.h"

namespace platform {
class Image;
}

class QZMailImageSharingFlow : public QZAbstractImageSharingFlow,
                               public platform::MailComposeViewControllerDelegate {
public:
    static constexpr double kJpegQuality = 0.95;

    std::string className() const override { return "QZMailImageSharingFlow"; }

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

    // Half the picture's size in points, cut to whole points (0 x 0 for no picture).
    static platform::Size halfSize(const platform::Image* picture);
    // The half-size copy, opaque, at the picture's scale; none for no picture.
    static std::shared_ptr<platform::Image> halfSizeCopy(const platform::Image* picture);

private:
    std::optional<std::string> mailSubject_;
    std::shared_ptr<QZTaskFeedback> taskFeedback_;
    std::shared_ptr<QZViewController> originalViewController_;
};
