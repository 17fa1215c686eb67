#include "platform/social/ComposeViewController.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/social/AccountStore.h"
#include "platform/social/ComposeSimulator.h"

namespace platform {

namespace {

SocialAccountType accountTypeOf(ComposeServiceType type) {
    switch (type) {
    case ComposeServiceType::facebook:
        return SocialAccountType::facebook;
    case ComposeServiceType::sinaWeibo:
        return SocialAccountType::sinaWeibo;
    default:
        return SocialAccountType::twitter;
    }
}

} // namespace

bool ComposeViewController::isAvailableForServiceType(ComposeServiceType type) {
    if (type == ComposeServiceType::olderTweet)
        return canSendTweet();
    return DeviceProfile::current().offers(DeviceProfile::kSocialFramework) &&
           AccountStore::shared()->hasAccount(accountTypeOf(type));
}

bool ComposeViewController::canSendTweet() {
    return DeviceProfile::current().offers(DeviceProfile::kTwitterFramework) &&
           AccountStore::shared()->hasAccount(SocialAccountType::twitter);
}

std::shared_ptr<ComposeViewController> ComposeViewController::create(ComposeServiceType type) {
    return std::make_shared<ComposeViewController>(type);
}

bool ComposeViewController::setInitialText(std::string text) {
    text_ = std::move(text);
    return true;
}

bool ComposeViewController::addImage(std::shared_ptr<Image> image) {
    if (!image)
        return false;
    images_.push_back(std::move(image));
    return true;
}

bool ComposeViewController::addURL(std::string url) {
    urls_.push_back(std::move(url));
    return true;
}

void ComposeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (record_ != 0)
        return;
    auto simulator = ComposeSimulator::shared();
    ComposeSimulator::Sheet sheet{type_, text_, images_.size(), urls_, simulator->resultFor(type_)};
    const ComposeResult result = sheet.result;
    record_ = simulator->record(std::move(sheet));
    // The user's answer comes on a later turn, as a person's tap would.
    RunLoop::main().post([weak = weakAs<ComposeViewController>(), result] {
        auto self = weak.lock();
        if (!self || self->answered_)
            return;
        self->answered_ = true;
        if (self->type_ == ComposeServiceType::facebook) {
            self->closingItself_ = true;
            ComposeSimulator::shared()->sheet(self->record_).closedItself = true;
            self->dismissViewControllerAnimated(true);
        }
        if (auto handler = std::move(self->handler_))
            handler(result);
    });
}

void ComposeViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (record_ != 0 && !closingItself_)
        ComposeSimulator::shared()->sheet(record_).dismissedByPresenter = true;
}

} // namespace platform
