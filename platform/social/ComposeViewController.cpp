/*
 * Builds a compose sheet from the text, links and pictures collected so far, records it with the
 * simulator when it first appears, and hands one answer to the completion handler. A tap on the
 * sheet and a scripted answer both end in answer(), which accepts the first and ignores later
 * ones. The record number taken in viewDidAppear ties the controller to its entry, where the
 * answer and the way the sheet closed are written afterwards.
 */
#include "platform/social/ComposeViewController.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/social/AccountStore.h"
#include "platform/social/ComposeSimulator.h"
#include "platform/ui/views/ComposeSheetView.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

SocialAccountType accountTypeOf(ComposeServiceType type) {
    switch (type) {
    case ComposeServiceType::facebook:
        return SocialAccountType::facebook;
    case ComposeServiceType::sinaWeibo:
        return SocialAccountType::sinaWeibo;
    // Covers twitter and olderTweet, which share one kind of account.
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

std::string ComposeViewController::sheetTitle() const {
    switch (type_) {
    case ComposeServiceType::facebook:
        return "Facebook";
    case ComposeServiceType::sinaWeibo:
        return "Sina Weibo";
    default:
        return "Twitter";
    }
}

void ComposeViewController::loadView() {
    // The text is the first line even when empty. Two links and three pictures give four lines:
    // the text, both links and "3 pictures".
    std::vector<std::string> lines{text_};
    lines.insert(lines.end(), urls_.begin(), urls_.end());
    if (!images_.empty())
        lines.push_back(images_.size() == 1 ? std::string("1 picture")
                                            : std::to_string(images_.size()) + " pictures");
    auto sheet = ComposeSheetView::create(Screen::mainScreen().bounds(), sheetTitle(), lines);
    // The capture is weak because the controller owns the sheet through its view; a strong one
    // would keep both alive for good.
    sheet->setAnswerAction([weak = weakAs<ComposeViewController>()](bool send) {
        if (auto self = weak.lock())
            self->answer(send ? ComposeResult::done : ComposeResult::cancelled);
    });
    setView(sheet);
}

void ComposeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // A sheet that appears again keeps its first record and gets no second scripted answer.
    if (record_ != 0)
        return;
    auto simulator = ComposeSimulator::shared();
    const auto scripted = simulator->resultFor(type_);
    // Without a scripted answer the entry starts as cancelled, and answer() overwrites it once the
    // user taps.
    record_ =
        simulator->record({type_, text_, images_.size(), urls_, scripted.value_or(ComposeResult::cancelled)});
    if (!scripted)
        return;
    // A scripted answer comes on a later turn, as a person's tap would.
    RunLoop::main().post([weak = weakAs<ComposeViewController>(), result = *scripted] {
        if (auto self = weak.lock())
            self->answer(result);
    });
}

void ComposeViewController::answer(ComposeResult result) {
    if (answered_)
        return;
    answered_ = true;
    // The dismissal or the handler may drop the last outside reference, so this one holds the
    // controller until the method returns.
    auto self = shared_from_this();
    if (record_ != 0)
        ComposeSimulator::shared()->sheet(record_).result = result;
    if (type_ == ComposeServiceType::facebook) {
        // Must be set before the dismissal, because viewDidDisappear reads it to tell a sheet that
        // closed itself from one its presenter dismissed.
        closingItself_ = true;
        if (record_ != 0)
            ComposeSimulator::shared()->sheet(record_).closedItself = true;
        dismissViewControllerAnimated(true);
    }
    // Moving the handler out also frees what it captured once it has run, which breaks a cycle
    // when it captured this controller.
    if (auto handler = std::move(handler_))
        handler(result);
}

void ComposeViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (record_ != 0 && !closingItself_)
        ComposeSimulator::shared()->sheet(record_).dismissedByPresenter = true;
}

} // namespace platform
