/*
 * Prepares the picture attachment while the base flow sets up the composer: the share picture is
 * loaded, redrawn at half size and encoded as JPEG. A null picture travels through the helpers as
 * a 0 x 0 size and then a null copy, so one test in addAttachments covers every such case.
 */
#include "sharing/flows/mail/QZMailImageSharingFlow.h"

#include "sharing/detail/ComposerPost.h"

#include "platform/graphics/Context.h"

#include <cmath>
#include <filesystem>

// Rounds each side down on its own: 101 x 75 gives 50 x 37.
platform::Size QZMailImageSharingFlow::halfSize(const platform::Image* picture) {
    if (!picture)
        return {0, 0};
    const platform::Size size = picture->size();
    return {std::floor(size.width / 2), std::floor(size.height / 2)};
}

std::shared_ptr<platform::Image> QZMailImageSharingFlow::halfSizeCopy(const platform::Image* picture) {
    const platform::Size size = halfSize(picture);
    // Also catches a picture under 2 points on a side, since 1 / 2 is cut to 0. Past this test the
    // picture is known to be non-null.
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    platform::Context context(size, picture->scale());
    // Opaque: what the picture leaves transparent comes out black.
    context.setFillColor(platform::Color::black());
    context.fillRect(platform::Rect::make(0, 0, size.width, size.height));
    context.drawImage(*picture, platform::Rect::make(0, 0, size.width, size.height));
    return context.makeImage();
}

void QZMailImageSharingFlow::addAttachments(platform::MailComposeViewController& composer) {
    const auto picture = sharing::detail::loadSharePicture(shareFile());
    // A picture that does not load would be an empty attachment: the mail goes without one.
    if (const auto copy = halfSizeCopy(picture.get()))
        composer.addAttachmentData(copy->encodeJpeg(kJpegQuality), "image/jpeg",
                                   std::filesystem::path(*shareFile()).filename().string());
}
