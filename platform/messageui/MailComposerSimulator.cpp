#include "platform/messageui/MailComposerSimulator.h"

namespace platform {

void MailComposerSimulator::composerDidAppear(const std::shared_ptr<MailComposeViewController>& composer) {
    record_.record(composer, {composer->subject(), composer->toRecipients(), composer->messageBody(),
                              composer->isBodyHTML(), composer->attachments(),
                              composer->modalPresentationStyle(), composer->modalTransitionStyle()});
    if (!automatic_)
        return;
    record_.answerLater(composer, automatic_->delay, [answer = *automatic_](MailComposeViewController& c) {
        c.finish(answer.result, answer.error);
    });
}

bool MailComposerSimulator::answerLast(MailComposeResult result, std::optional<Error> error) {
    auto composer = lastComposer();
    if (!composer)
        return false;
    composer->finish(result, std::move(error));
    return true;
}

} // namespace platform
