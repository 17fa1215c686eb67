/*
 * Sends the share picture by mail as a reduced JPEG. publishWithFeedback stores the feedback and
 * the screen, fills a composer and presents it; the flow then waits until the composer calls
 * mailComposeControllerDidFinish, which clears both members and passes the result on. halfSize and
 * halfSizeCopy use no state of the flow and only prepare the attachment.
 */
#include "sharing/flows/QZMailImageSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/ComposerPost.h"
#include "sharing/detail/MailPost.h"

#include "shell/QZViewController.h"

#include "platform/graphics/Context.h"

#include <cmath>
#include <filesystem>

void QZMailImageSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractImageSharingFlow::saveDataToDictionary(data);
    // The key must be the one restoreDataFromDictionary reads, or the subject is lost on
    // restoring.
    saveProperty(mailSubject_, "mailSubject", data);
}

void QZMailImageSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractImageSharingFlow::restoreDataFromDictionary(data);
    mailSubject_ = loadPropertyForKey("mailSubject", data);
}

bool QZMailImageSharingFlow::isAvailable() const {
    return platform::MailComposeViewController::canSendMail();
}

platform::Size QZMailImageSharingFlow::halfSize(const platform::Image* picture) {
    if (!picture)
        return {0, 0};
    const platform::Size size = picture->size();
    // A picture of 641 x 480 points gives 320 x 240; one only 1 point wide gives a width of 0, for
    // which halfSizeCopy makes no copy.
    return {std::floor(size.width / 2), std::floor(size.height / 2)};
}

std::shared_ptr<platform::Image> QZMailImageSharingFlow::halfSizeCopy(const platform::Image* picture) {
    const platform::Size size = halfSize(picture);
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    platform::Context context(size, picture->scale());
    // Opaque: what the picture leaves transparent comes out black.
    context.setFillColor(platform::Color::black());
    // JPEG has no transparency, so the background is settled here. The fill must come before the
    // drawing, or it would cover the picture.
    context.fillRect(platform::Rect::make(0, 0, size.width, size.height));
    context.drawImage(*picture, platform::Rect::make(0, 0, size.width, size.height));
    return context.makeImage();
}

void QZMailImageSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                 std::shared_ptr<QZViewController> viewController) {
    // Copied, not moved: the same feedback goes on to presentMailComposer below, while the flow
    // needs its own reference for the end.
    taskFeedback_ = feedback;
    originalViewController_ = viewController;
    auto composer = sharing::detail::makeMailComposer(weakAs<platform::MailComposeViewControllerDelegate>(),
                                                      mailSubject_, message());
    const auto picture = sharing::detail::loadSharePicture(shareFile());
    // A picture that does not load would be an empty attachment: the mail goes without one.
    if (const auto copy = halfSizeCopy(picture.get()))
        composer->addAttachmentData(copy->encodeJpeg(kJpegQuality), "image/jpeg",
                                    std::filesystem::path(*shareFile()).filename().string());
    sharing::detail::presentMailComposer(composer, viewController, std::move(feedback));
}

void QZMailImageSharingFlow::mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                                            platform::MailComposeResult result,
                                                            const std::optional<platform::Error>& error) {
    originalViewController_.reset();
    // Taken out of the member before the report, so a second call finds no feedback and reports
    // nothing.
    if (auto feedback = std::exchange(taskFeedback_, nullptr))
        sharing::detail::finishMailComposer(controller, result, error, std::move(feedback));
}
