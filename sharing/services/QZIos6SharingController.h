#pragma once

// QZIos6SharingController: a post of a status with a link, and optionally a picture, through the
// system compose sheet of Facebook (1), Twitter (2) or Sina Weibo (3); another type raises
// "NSInvalidArgumentException" "Unknown service type %d". Each post uses a fresh sheet; a sheet
// that cannot be had reports NO at once. Main thread only.

#include "platform/core/Object.h"
#include "platform/social/ComposeViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
class ViewController;
}

class QZIos6SharingController : public platform::Object {
public:
    using Completion = std::function<void(bool done)>;
    static constexpr unsigned kFacebook = 1;
    static constexpr unsigned kTwitter = 2;
    static constexpr unsigned kSinaWeibo = 3;

    static std::shared_ptr<QZIos6SharingController> initWithServiceType(unsigned serviceType);
    std::string className() const override { return "QZIos6SharingController"; }

    unsigned serviceType() const { return serviceType_; }
    bool isAvailable();
    // Nothing where the device offers no sheet for the service.
    std::shared_ptr<platform::ComposeViewController> createComposeViewController() const;
    const std::shared_ptr<platform::ComposeViewController>& composeController() const { return composeController_; }

    void postStatus(const std::string& status, const std::string& url,
                    const std::shared_ptr<platform::ViewController>& viewController, Completion completion);
    void postStatus(const std::string& status, const std::shared_ptr<platform::Image>& image, const std::string& url,
                    const std::shared_ptr<platform::ViewController>& viewController, Completion completion);
    void postWithComposer(const std::shared_ptr<platform::ComposeViewController>& composer,
                          const std::shared_ptr<platform::ViewController>& viewController, Completion completion);

private:
    unsigned serviceType_ = 0;
    std::shared_ptr<platform::ComposeViewController> composeController_;
};
