#pragma once

// MediaGalleryAlertView: a small question box (200 x 80 at (150, 10)) with a title and YES / NO:
// YES opens its address through the platform, NO tells the delegate. No gallery screen shows one
// today; it is kept for the gallery's callers. Main thread only.

#include "platform/ui/View.h"

#include <memory>
#include <string>

class MediaGalleryAlertViewDelegate {
public:
    virtual ~MediaGalleryAlertViewDelegate() = default;
    virtual void closeMediaGalleryAlertView() {}
};

namespace platform {
class Button;
class Label;
} // namespace platform

class MediaGalleryAlertView : public platform::View {
public:
    // The delegate is not retained.
    static std::shared_ptr<MediaGalleryAlertView> initWithTitle(const std::string& title, std::string url,
                                                                std::weak_ptr<MediaGalleryAlertViewDelegate> delegate);
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Button>& yesButton() const { return yes_; }
    const std::shared_ptr<platform::Button>& noButton() const { return no_; }
    std::string className() const override { return "MediaGalleryAlertView"; }

private:
    std::string url_;
    std::weak_ptr<MediaGalleryAlertViewDelegate> delegate_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Button> yes_;
    std::shared_ptr<platform::Button> no_;
};
