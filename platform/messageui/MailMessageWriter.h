#pragma once

// MailMessageWriter: a composed mail as a MIME message (RFC 5322 with MIME parts) that a mail
// reader opens: the subject (an encoded word when it is not plain ASCII), the recipients, the
// body as UTF-8 text ("text/html" for an HTML body), then each attachment base64-encoded with its
// MIME type and its name in a filename="..." parameter (filename*= for names that are not plain
// ASCII). Header text never carries a line break into the header block. Pure functions, safe on
// any thread; writeToFolder touches only the folder it is given.
//
//   MailMessageWriter::Message m{"Hi", {}, "<b>Hello</b>", true, {{bytes, "video/mp4", "Kitten.mp4"}}};
//   auto path = MailMessageWriter::writeToFolder(m, home + "/Outbox", &error);

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/messageui/MailComposeViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class MailMessageWriter {
public:
    struct Message {
        std::string subject;
        std::vector<std::string> toRecipients;
        std::string body;
        bool bodyIsHTML = false;
        std::vector<MailAttachment> attachments;
        Date date;

        static Message of(const MailComposeViewController& composer, Date date);
    };

    // The whole message, lines ending in CRLF.
    static std::string mimeText(const Message& message);
    // Writes the message atomically as a new "message-N.eml" in the folder (made when missing) and
    // returns its path; nothing, with the error set, when it cannot be written.
    static std::optional<std::string> writeToFolder(const Message& message, const std::string& folder,
                                                    Error* error = nullptr);
};

} // namespace platform
