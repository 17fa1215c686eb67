#include "platform/messageui/MessageComposerSimulator.h"

namespace platform {

void MessageComposerSimulator::composerDidAppear(
    const std::shared_ptr<MessageComposeViewController>& composer) {
    record_.record(composer, {composer->body(), composer->recipients(), composer->modalPresentationStyle()});
    if (!automatic_)
        return;
    record_.answerLater(composer, automatic_->delay,
                        [result = automatic_->result](MessageComposeViewController& c) { c.finish(result); });
}

bool MessageComposerSimulator::answerLast(MessageComposeResult result) {
    auto composer = lastComposer();
    if (!composer)
        return false;
    composer->finish(result);
    return true;
}

} // namespace platform
