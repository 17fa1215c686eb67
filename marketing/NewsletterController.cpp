#include "marketing/NewsletterController.h"

#include "marketing/detail/MarketingState.h"

std::shared_ptr<NewsletterController> NewsletterController::sharedNewsletter() {
    auto& newsletter = marketing::detail::marketingState().sharedNewsletter;
    if (!newsletter)
        newsletter = std::make_shared<NewsletterController>();
    return newsletter;
}

void NewsletterController::showNewsletterSubscribeDialog(std::weak_ptr<NewsletterControllerDelegate> delegate,
                                                         int askCount) {
    requests_.push_back({std::move(delegate), askCount});
}
