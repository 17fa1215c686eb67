/*
 * Shows a mail as a read-only summary on a sheet and carries the user's answer to the delegate.
 * loadView() turns the filled-in fields into lines of text, reducing an HTML body with
 * textOfHtml(). The first viewDidAppear() announces the composer to the current backend. A tap on
 * the sheet goes through answerFromSheet() to that backend, or straight to finish() when there is
 * none, and finish() lets only the first answer through.
 */
#include "platform/messageui/MailComposeViewController.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/messageui/MailComposerBackend.h"
#include "platform/ui/Screen.h"
#include "platform/ui/views/ComposeSheetView.h"

#include <cctype>
#include <sstream>

namespace platform {

namespace {

// The sheet shows the start of the message: a long one (a log) would only run off the sheet.
constexpr std::size_t kBodyLinesShown = 6;

// The text a reader sees of an HTML body: line breaks at breaks and block ends, tags dropped,
// the common entities read.
std::string textOfHtml(const std::string& html) {
    // One pass from left to right: each turn handles a tag, an entity or a single character and
    // moves `at` past it.
    std::string text;
    for (std::size_t at = 0; at < html.size();) {
        if (html[at] == '<') {
            const std::size_t end = html.find('>', at);
            std::string tag =
                html.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            for (auto& c : tag)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Except for the three exact names these are prefix tests, so "br/" and "br /" count
            // like "br", and "/h" covers "/h1" to "/h6".
            if (tag.rfind("br", 0) == 0 || tag == "/p" || tag == "/div" || tag == "/li" ||
                tag.rfind("/h", 0) == 0)
                text += '\n';
            // A '<' that is never closed swallows the rest of the text.
            at = end == std::string::npos ? html.size() : end + 1;
            continue;
        }
        if (html[at] == '&') {
            bool read = false;
            // The position moves past the whole entity, so its result is not read again:
            // "&amp;lt;" gives "&lt;", not "<". An entity outside this list falls through and
            // stays as written.
            for (const auto& [entity, character] :
                 {std::pair{"&amp;", "&"}, std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"},
                  std::pair{"&quot;", "\""}, std::pair{"&#39;", "'"}, std::pair{"&nbsp;", " "}}) {
                if (html.compare(at, std::char_traits<char>::length(entity), entity) == 0) {
                    text += character;
                    at += std::char_traits<char>::length(entity);
                    read = true;
                    break;
                }
            }
            if (read)
                continue;
        }
        // A line break in HTML source is only white space; real breaks come from the tags above.
        text += html[at] == '\n' || html[at] == '\r' ? ' ' : html[at];
        ++at;
    }
    return text;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

} // namespace

std::shared_ptr<MailComposeViewController> MailComposeViewController::create() {
    return std::make_shared<MailComposeViewController>();
}

bool MailComposeViewController::canSendMail() {
    auto backend = MailComposerBackend::current();
    return backend && backend->canSendMail();
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    bodyIsHTML_ = isHTML;
}

void MailComposeViewController::addAttachmentData(Data data, std::string mimeType, std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

void MailComposeViewController::finish(MailComposeResult result, std::optional<Error> error) {
    if (finished_)
        return;
    // Set before the delegate is called, so that an answer given from inside the callback is
    // ignored. `self` keeps the controller alive if the delegate drops the last other reference to
    // it.
    finished_ = true;
    auto self = shared_from_this();
    if (auto delegate = mailComposeDelegate())
        delegate->mailComposeControllerDidFinish(*this, result, error);
}

void MailComposeViewController::loadView() {
    const auto& bundle = Bundle::main();
    std::vector<std::string> lines;
    if (!toRecipients_.empty())
        lines.push_back(bundle.localizedString("To:") + " " + joined(toRecipients_));
    lines.push_back(bundle.localizedString("Subject:") + " " + subject_);
    std::istringstream body(bodyIsHTML_ ? textOfHtml(body_) : body_);
    std::size_t shown = 0;
    for (std::string line; shown < kBodyLinesShown && std::getline(body, line);) {
        // Blank lines are skipped without counting towards the limit, so the sheet shows up to six
        // lines that hold text. This test also guarantees that the substr() below finds a start.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        lines.push_back(line.substr(line.find_first_not_of(" \t")));
        ++shown;
    }
    for (const auto& attachment : attachments_)
        lines.push_back(attachment.fileName + " (" + attachment.mimeType + ")");
    auto sheet =
        ComposeSheetView::create(Screen::mainScreen().bounds(), bundle.localizedString("New Message"), lines);
    // Held weakly, so the action stored in the sheet does not keep its own controller alive.
    sheet->setAnswerAction([weak = weakAs<MailComposeViewController>()](bool send) {
        if (auto self = weak.lock())
            self->answerFromSheet(send ? MailComposeResult::sent : MailComposeResult::cancelled);
    });
    setView(sheet);
}

void MailComposeViewController::answerFromSheet(MailComposeResult result) {
    // Keeps the controller alive until the backend's answer has run its course.
    auto self = shared_from_this();
    if (auto backend = MailComposerBackend::current())
        backend->composerAnswered(*this, result);
    else
        finish(result);
}

void MailComposeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (shownToBackend_)
        return;
    // A view can appear again, for instance after something covered it; the backend must hear of
    // the composer only once.
    shownToBackend_ = true;
    if (auto backend = MailComposerBackend::current())
        backend->composerDidAppear(std::static_pointer_cast<MailComposeViewController>(shared_from_this()));
}

} // namespace platform
