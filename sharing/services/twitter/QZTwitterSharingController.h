#pragma once

// QZTwitterSharingController: a tweet of a status with a link, and optionally a picture, through
// the older generation's tweet composer; the composer is always dismissed by us. Main thread only.

#include "platform/core/Object.h"
#include "platform/social/ComposeViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
class ViewController;
}

class QZTwitterSharingController : public platform::Object {
public:
    using Completion = std::function<void(bool done)>;
    static std::shared_ptr<QZTwitterSharingController> create() { return std::make_shared<QZTwitterSharingController>(); }
    std::string className() const override { return "QZTwitterSharingController"; }

    bool isAvailable() const;
    void postStatus(const std::string& status, const std::string& url,
                    const std::shared_ptr<platform::ViewController>& viewController, Completion completion);
    void postStatus(const std::string& status, const std::shared_ptr<platform::Image>& image, const std::string& url,
                    const std::shared_ptr<platform::ViewController>& viewController, Completion completion);
    void postWithComposer(const std::shared_ptr<platform::ComposeViewController>& composer,
                          const std::shared_ptr<platform::ViewController>& viewController, Completion completion);
};
