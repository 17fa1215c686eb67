/*
 * Prepares a system compose sheet for one service, fills it and hands it to the presenter with the
 * completion. isAvailable() may create the sheet early and keep it in composeController_; the next
 * postStatus takes that sheet, or creates one if none is waiting. Asking for availability first is
 * therefore optional.
 */
#include "sharing/services/QZIos6SharingController.h"

#include "sharing/services/QZComposeSheetPresenter.h"

#include "platform/core/Error.h"
#include "platform/device/DeviceProfile.h"

using platform::ComposeServiceType;

std::shared_ptr<QZIos6SharingController> QZIos6SharingController::initWithServiceType(unsigned serviceType) {
    auto controller = std::make_shared<QZIos6SharingController>();
    controller->serviceType_ = serviceType;
    return controller;
}

std::shared_ptr<platform::ComposeViewController> QZIos6SharingController::createComposeViewController() const {
    // The bounds check must come before the cast below, which relies on the enumeration using the
    // same numbers, 1 to 3. An untouched serviceType_ of 0 throws here.
    if (serviceType_ < kFacebook || serviceType_ > kSinaWeibo)
        throw platform::NamedException(platform::NamedException::kInvalidArgument,
                                       "Unknown service type " + std::to_string(serviceType_));
    const auto type = static_cast<ComposeServiceType>(serviceType_);
    if (!platform::ComposeViewController::isAvailableForServiceType(type))
        return nullptr;
    return platform::ComposeViewController::create(type);
}

bool QZIos6SharingController::isAvailable() {
    // A sheet already waiting answers for the service, so the system is not asked again until a
    // post has taken it.
    if (composeController_)
        return true;
    if (!platform::DeviceProfile::current().offers(platform::DeviceProfile::kSocialFramework))
        return false;
    // Kept so that postStatus can show this sheet. If none could be made the field stays empty,
    // and the next call tries again.
    composeController_ = createComposeViewController();
    return composeController_ != nullptr;
}

void QZIos6SharingController::postStatus(const std::string& status, const std::string& url,
                                         const std::shared_ptr<platform::ViewController>& viewController,
                                         Completion completion) {
    // The null image stands for a post without a picture.
    postStatus(status, nullptr, url, viewController, std::move(completion));
}

void QZIos6SharingController::postStatus(const std::string& status, const std::shared_ptr<platform::Image>& image,
                                         const std::string& url,
                                         const std::shared_ptr<platform::ViewController>& viewController,
                                         Completion completion) {
    // The local reference keeps the sheet alive once the member is reset on the next line.
    auto sheet = composeController_ ? composeController_ : createComposeViewController();
    // The next post prepares a sheet of its own.
    composeController_.reset();
    if (!sheet) {
        // No sheet to show (the account went away): the post did not happen.
        if (completion)
            completion(false);
        return;
    }
    QZComposeSheetPresenter::fill(*sheet, status, image, url);
    postWithComposer(sheet, viewController, std::move(completion));
}

void QZIos6SharingController::postWithComposer(const std::shared_ptr<platform::ComposeViewController>& composer,
                                               const std::shared_ptr<platform::ViewController>& viewController,
                                               Completion completion) {
    // A Facebook sheet closes itself; the others are ours to dismiss.
    QZComposeSheetPresenter::present(composer, viewController, serviceType_ != kFacebook, std::move(completion));
}
