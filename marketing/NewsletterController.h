#pragma once

// NewsletterController: the newsletter subscription. So far the subscribe dialog only records
// that it was asked (with its delegate and ask count), for the screens that open it.

#include "platform/core/Object.h"

#include <memory>
#include <vector>

class NewsletterControllerDelegate {
public:
    virtual ~NewsletterControllerDelegate() = default;
    // The dialog closed; optional (false: not implemented).
    virtual bool didCloseNewsletterSubscription() { return false; }
};

class NewsletterController : public platform::Object {
public:
    struct SubscribeDialogRequest {
        std::weak_ptr<NewsletterControllerDelegate> delegate;
        int askCount = 0;
    };

    // Made on first use; the marketing state's reset forgets it.
    static std::shared_ptr<NewsletterController> sharedNewsletter();

    // The subscription question over the delegate's screen; an ask count of -1 comes from the
    // older about screen. The delegate is not retained.
    void showNewsletterSubscribeDialog(std::weak_ptr<NewsletterControllerDelegate> delegate, int askCount);
    const std::vector<SubscribeDialogRequest>& subscribeDialogRequests() const { return requests_; }

    std::string className() const override { return "NewsletterController"; }

private:
    std::vector<SubscribeDialogRequest> requests_;
};
