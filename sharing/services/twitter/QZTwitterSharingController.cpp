/*
 * Posts a status through the platform's tweet composer. The postStatus forms meet in the one
 * taking an image, which creates and fills a composer and passes it to postWithComposer for
 * presentation. A caller with a composer of its own can enter at that last step. The completion is
 * moved along the chain and no state is kept here.
 */
#include "sharing/services/twitter/QZTwitterSharingController.h"

#include "sharing/services/QZComposeSheetPresenter.h"

bool QZTwitterSharingController::isAvailable() const { return platform::ComposeViewController::canSendTweet(); }

void QZTwitterSharingController::postStatus(const std::string& status, const std::string& url,
                                            const std::shared_ptr<platform::ViewController>& viewController,
                                            Completion completion) {
    // A null image stands for a post without a picture, so both forms share one path.
    postStatus(status, nullptr, url, viewController, std::move(completion));
}

void QZTwitterSharingController::postStatus(const std::string& status, const std::shared_ptr<platform::Image>& image,
                                            const std::string& url,
                                            const std::shared_ptr<platform::ViewController>& viewController,
                                            Completion completion) {
    auto composer = platform::ComposeViewController::create(platform::ComposeServiceType::olderTweet);
    QZComposeSheetPresenter::fill(*composer, status, image, url);
    postWithComposer(composer, viewController, std::move(completion));
}

// Presents the composer as received; its text, image and link must be filled in beforehand, as
// postStatus does.
void QZTwitterSharingController::postWithComposer(const std::shared_ptr<platform::ComposeViewController>& composer,
                                                  const std::shared_ptr<platform::ViewController>& viewController,
                                                  Completion completion) {
    QZComposeSheetPresenter::present(composer, viewController, true, std::move(completion));
}
