#include "sharing/QZSharingViewController.h"

#include "sharing/QZSharingFlow.h"
#include "sharing/QZSharingMainView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kDimmingAlpha = 0.5;

} // namespace

void QZSharingViewController::setMainView(std::shared_ptr<QZSharingMainView> view) {
    if (mainView_)
        mainView_->removeFromSuperview();
    mainView_ = std::move(view);
    if (isViewLoaded())
        layOut();
}

void QZSharingViewController::addBackgroundImage(std::shared_ptr<platform::Image> image, platform::ContentMode mode) {
    if (!backgroundView_) {
        backgroundView_ = platform::ImageView::create(platform::Screen::mainScreen().bounds());
        dimmingView_ = platform::View::create(platform::Screen::mainScreen().bounds());
        dimmingView_->setBackgroundColor(platform::Color::black().withAlpha(kDimmingAlpha));
    }
    backgroundView_->setImage(std::move(image));
    backgroundView_->setContentMode(mode);
    if (isViewLoaded())
        layOut();
}

void QZSharingViewController::loadView() {
    setView(platform::View::create(platform::Screen::mainScreen().bounds()));
    layOut();
}

// Back to front: the picture, its dimming, the main view centred.
void QZSharingViewController::layOut() {
    const auto& root = view();
    if (backgroundView_) {
        root->insertSubview(backgroundView_, 0);
        root->insertSubviewAbove(dimmingView_, backgroundView_);
    }
    if (mainView_) {
        root->addSubview(mainView_);
        mainView_->setCenter(root->center());
    }
}

void QZSharingViewController::close() {
    if (closed_)
        return;
    closed_ = true;
    auto self = shared_from_this();
    if (auto block = std::move(closeBlock_))
        block();
}

bool QZSharingViewController::didPublishWithFlow(const std::shared_ptr<QZSharingFlow>& flow,
                                                 std::function<void()> completion) {
    auto self = std::static_pointer_cast<QZSharingViewController>(shared_from_this());
    auto delegate = delegate_.lock();
    return delegate && delegate->openLinkSharingForFlow(flow, self, std::move(completion));
}
