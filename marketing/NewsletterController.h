#pragma once

// NewsletterController: the newsletter subscription. The subscribe dialog is recorded (with its
// delegate and ask count) and stays up until closeSubscribeDialog; the subscription flow itself
// is not built yet: starting the status poll is only counted.

#include "platform/core/Object.h"

#include <memory>
#include <vector>

class NewsletterControllerDelegate {
public:
    virtual ~NewsletterControllerDelegate() = default;
    // The dialog closed; optional (false: not implemented).
    virtual bool didCloseNewsletterSubscription() { return false; }
    // The subscription mail was sent; optional (false: not implemented).
    virtual bool newsletterSubscriptionMailSent() { return false; }
};

class NewsletterController : public platform::Object {
public:
    struct SubscribeDialogRequest {
        std::weak_ptr<NewsletterControllerDelegate> delegate;
        int askCount = 0;
        // The screen the dialog opens over, when given apart from the delegate.
        std::weak_ptr<platform::Object> parent;
    };

    // Made on first use; the marketing state's reset forgets it.
    static std::shared_ptr<NewsletterController> sharedNewsletter();

    // The subscription question over the delegate's screen; an ask count of -1 comes from the
    // older about screen. The delegate is not retained.
    void showNewsletterSubscribeDialog(std::weak_ptr<NewsletterControllerDelegate> delegate, int askCount);
    // The same over the parent's screen, for the controller's delegate.
    void showNewsletterSubscribeDialog(const std::shared_ptr<platform::Object>& parent, int askCount);
    const std::vector<SubscribeDialogRequest>& subscribeDialogRequests() const { return requests_; }

    // The delegate told when the subscription mail was sent; not retained.
    std::shared_ptr<NewsletterControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NewsletterControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The status poll after the mail; only counted here.
    void startCheckingForNewsletterSubscription() { ++checkStarts_; }
    int checkStarts() const { return checkStarts_; }

    // Whether there is nothing to ask: YES when the user has subscribed (the grid carries the
    // subscription code), cannot subscribe (the grid gives no subscription address) or was asked
    // once in this run already. Otherwise shows the subscribe dialog with the parent as delegate
    // and answers NO.
    bool checkIfUserHasSubscribedToNewsletter(const std::shared_ptr<platform::Object>& parent);
    // The subscribe dialog was shown in this run.
    bool didShowNewsletterAlert() const { return didShowNewsletterAlert_; }
    bool isSubscribeDialogShown() const { return dialogShown_; }
    // The dialog closes: its delegate gets didCloseNewsletterSubscription.
    void closeSubscribeDialog();

    std::string className() const override { return "NewsletterController"; }

private:
    std::vector<SubscribeDialogRequest> requests_;
    std::weak_ptr<NewsletterControllerDelegate> delegate_;
    int checkStarts_ = 0;
    bool didShowNewsletterAlert_ = false;
    bool dialogShown_ = false;
    int askCount_ = 0;
};
