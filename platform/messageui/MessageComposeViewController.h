#pragma once

// MessageComposeViewController: the platform's text-message composer, shaped like the mail
// composer: the app fills the body, sets the delegate and presents it; the user answers with the
// sheet's Send or Cancel (or Escape), or the message backend (Services) answers through finish().
// The delegate dismisses it. Main thread only.

#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class MessageComposeViewController;

enum class MessageComposeResult { cancelled = 0, sent = 1, failed = 2 };

class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewControllerDidFinish(MessageComposeViewController& controller,
                                                       MessageComposeResult result) = 0;
};

class MessageComposeViewController : public ViewController {
public:
    static std::shared_ptr<MessageComposeViewController> create();
    // Whether the device can send text messages: the backend's answer.
    static bool canSendText();

    std::shared_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate() const {
        return delegate_.lock();
    }
    void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::string& body() const { return body_; }
    void setBody(std::string body) { body_ = std::move(body); }
    const std::vector<std::string>& recipients() const { return recipients_; }
    void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }

    // The user's answer: tells the delegate (once). The backend calls it.
    void finish(MessageComposeResult result);
    bool isFinished() const { return finished_; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
    std::string body_;
    std::vector<std::string> recipients_;
    bool shownToBackend_ = false;
    bool finished_ = false;
};

} // namespace platform
