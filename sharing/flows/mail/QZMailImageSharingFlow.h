#pragma once

// QZMailImageSharingFlow: a mail with the picture attached ("MAIL"; see QZMailComposerSharingFlow):
// a copy at half the picture's size (each side halved and cut to whole points, drawn opaque at the
// picture's scale) as JPEG 0.95, "image/jpeg", under the share file's name. A picture that does not
// load gives no attachment at all. Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/flows/mail/QZMailComposerSharingFlow.h"

#include "platform/graphics/Geometry.h"

namespace platform {
class Image;
}

class QZMailImageSharingFlow : public QZMailComposerSharingFlow<QZAbstractImageSharingFlow> {
public:
    static constexpr double kJpegQuality = 0.95;

    std::string className() const override { return "QZMailImageSharingFlow"; }

    // Half the picture's size in points, cut to whole points (0 x 0 for no picture).
    static platform::Size halfSize(const platform::Image* picture);
    // The half-size copy, opaque, at the picture's scale; none for no picture.
    static std::shared_ptr<platform::Image> halfSizeCopy(const platform::Image* picture);

protected:
    void addAttachments(platform::MailComposeViewController& composer) override;
};
