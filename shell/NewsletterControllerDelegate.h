#pragma once

// NewsletterControllerDelegate: what the newsletter dialog (marketing/NewsletterController) tells
// the screen that opened it and its delegate. Declared in the shell, whose about-settings screen
// implements it, so the shell needs no marketing header.

// Both operations are optional (false: not implemented). The opening screen is asked for
// didCloseNewsletterSubscription, the controller's delegate for newsletterSubscriptionMailSent.
class NewsletterControllerDelegate {
public:
    virtual ~NewsletterControllerDelegate() = default;
    virtual bool didCloseNewsletterSubscription() { return false; }
    virtual bool newsletterSubscriptionMailSent() { return false; }
};
