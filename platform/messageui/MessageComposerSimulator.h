#pragma once

// MessageComposerSimulator: the default text-message backend. It records every composer shown
// (body, recipients, presentation style) and answers as told: answerLast(), or an automatic answer
// after a delay on the main run loop. The device can send text unless told otherwise. Main thread
// only.

#include "platform/messageui/MessageComposeViewController.h"
#include "platform/messageui/MessageComposerBackend.h"
#include "platform/messageui/detail/ComposerRecord.h"

#include <optional>

namespace platform {

class MessageComposerSimulator final : public MessageComposerBackend {
public:
    struct Request {
        std::string body;
        std::vector<std::string> recipients;
        ModalPresentationStyle presentationStyle = ModalPresentationStyle::fullScreen;
    };
    struct Answer {
        MessageComposeResult result = MessageComposeResult::cancelled;
        double delay = 0;
    };

    bool canSendText() const override { return canSend_; }
    void setCanSendText(bool canSend) { canSend_ = canSend; }
    void composerDidAppear(const std::shared_ptr<MessageComposeViewController>& composer) override;

    const std::vector<Request>& requests() const { return record_.requests(); }
    std::shared_ptr<MessageComposeViewController> lastComposer() const { return record_.last(); }
    // Answers the latest composer as its user would; false when there is none.
    bool answerLast(MessageComposeResult result);
    void setAutomaticAnswer(std::optional<Answer> answer) { automatic_ = answer; }

    std::string className() const override { return "MessageComposerSimulator"; }

private:
    bool canSend_ = true;
    std::optional<Answer> automatic_;
    detail::ComposerRecord<MessageComposeViewController, Request> record_;
};

} // namespace platform
