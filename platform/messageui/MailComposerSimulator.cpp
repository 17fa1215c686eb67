/*
 * Records each composer reported to it and answers for the mail's user. Answers from the sheet,
 * from answerLast() and from the automatic setting meet in answer(), which first writes a sent or
 * saved mail to the mail folder, if one is set, and then finishes the composer.
 */
#include "platform/messageui/MailComposerSimulator.h"

#include "platform/foundation/time/Clock.h"
#include "platform/messageui/MailMessageWriter.h"

namespace platform {

void MailComposerSimulator::composerDidAppear(const std::shared_ptr<MailComposeViewController>& composer) {
    record_.record(composer, {composer->subject(), composer->toRecipients(), composer->messageBody(),
                              composer->isBodyHTML(), composer->attachments(),
                              composer->modalPresentationStyle(), composer->modalTransitionStyle()});
    if (!automatic_)
        return;
    // The answer is copied, so changing the automatic answer later does not affect one already
    // scheduled. If the simulator is gone by then, the composer is still finished, but no mail is
    // written.
    record_.answerLater(composer, automatic_->delay,
                        [weak = weakAs<MailComposerSimulator>(), given = *automatic_](MailComposeViewController& c) {
                            if (auto self = weak.lock())
                                self->answer(c, given.result, given.error);
                            else
                                c.finish(given.result, given.error);
                        });
}

void MailComposerSimulator::composerAnswered(MailComposeViewController& composer, MailComposeResult result) {
    answer(composer, result, std::nullopt);
}

bool MailComposerSimulator::answerLast(MailComposeResult result, std::optional<Error> error) {
    auto composer = lastComposer();
    if (!composer)
        return false;
    answer(*composer, result, std::move(error));
    return true;
}

void MailComposerSimulator::answer(MailComposeViewController& composer, MailComposeResult result,
                                   std::optional<Error> error) {
    const bool kept = result == MailComposeResult::sent || result == MailComposeResult::saved;
    // finish() ignores a second answer, so a finished composer must not leave a second file
    // either.
    if (mailFolder_ && kept && !composer.isFinished()) {
        const std::string folder = *mailFolder_ + (result == MailComposeResult::sent ? "/Outbox" : "/Drafts");
        Error writeError;
        if (!MailMessageWriter::writeToFolder(MailMessageWriter::Message::of(composer, Clock::shared().date()), folder,
                                              &writeError)) {
            // The write's error replaces the intended answer.
            composer.finish(MailComposeResult::failed, std::move(writeError));
            return;
        }
    }
    composer.finish(result, std::move(error));
}

} // namespace platform
