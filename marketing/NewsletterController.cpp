#include "marketing/NewsletterController.h"

#include "marketing/QZAppsGrid.h"
#include "marketing/detail/MarketingState.h"

std::shared_ptr<NewsletterController> NewsletterController::sharedNewsletter() {
    auto& newsletter = marketing::detail::marketingState().sharedNewsletter;
    if (!newsletter)
        newsletter = std::make_shared<NewsletterController>();
    return newsletter;
}

void NewsletterController::showNewsletterSubscribeDialog(std::weak_ptr<NewsletterControllerDelegate> delegate,
                                                         int askCount) {
    requests_.push_back({std::move(delegate), askCount, {}});
}

void NewsletterController::showNewsletterSubscribeDialog(const std::shared_ptr<platform::Object>& parent,
                                                         int askCount) {
    requests_.push_back({delegate_, askCount, parent});
}

bool NewsletterController::checkIfUserHasSubscribedToNewsletter(const std::shared_ptr<platform::Object>& parent) {
    auto grid = QZAppsGrid::sharedAppsGrid();
    if (grid->newsletterSubscriptionCode() || !grid->newsletterSubscribeEmail() || didShowNewsletterAlert_)
        return true;
    didShowNewsletterAlert_ = true;
    dialogShown_ = true;
    showNewsletterSubscribeDialog(std::dynamic_pointer_cast<NewsletterControllerDelegate>(parent), ++askCount_);
    return false;
}

void NewsletterController::closeSubscribeDialog() {
    if (!dialogShown_)
        return;
    dialogShown_ = false;
    auto self = shared_from_this();
    if (auto delegate = requests_.back().delegate.lock())
        delegate->didCloseNewsletterSubscription();
}
