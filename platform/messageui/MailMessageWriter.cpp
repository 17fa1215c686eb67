/*
 * Turns a mail into MIME text and stores it as a numbered .eml file. writeToFolder() picks a free
 * name and writes what mimeText() returns. mimeText() builds the body and attachment parts first,
 * because the boundary must be checked against their finished text, then puts the headers before
 * them. The helpers keep to the limits of mail: header text outside plain ASCII becomes encoded
 * words, and data or overlong body lines become base64.
 */
#include "platform/messageui/MailMessageWriter.h"

#include "platform/foundation/data/Crypto.h"
#include "platform/foundation/time/DateFormatter.h"
#include "platform/foundation/files/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform {
namespace {

constexpr const char* kCrlf = "\r\n";
// RFC 5322 allows 998 octets a line; base64 bodies use 76 characters a line.
constexpr std::size_t kMaxLine = 998;
constexpr std::size_t kBase64Line = 76;
// Bytes of UTF-8 text per encoded word (its base64 stays within the 75 characters allowed).
constexpr std::size_t kEncodedWordBytes = 45;

// Tabs and line breaks fail as well as non-ASCII bytes, so a subject holding a line break is
// encoded and cannot start a new header. Empty text passes.
bool isPlainAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string base64Lines(const Data& bytes) {
    const std::string encoded = Crypto::base64Encode(bytes);
    // Empty data still gives one line end, since the boundary that follows a part must start on
    // its own line. 100 bytes give 136 characters, in lines of 76 and 60.
    std::string lines = encoded.empty() ? kCrlf : "";
    for (std::size_t at = 0; at < encoded.size(); at += kBase64Line)
        lines += encoded.substr(at, kBase64Line) + kCrlf;
    return lines;
}

// RFC 2047 encoded words, folded onto continuation lines. Each word holds whole UTF-8 characters,
// and every word but the last a multiple of three bytes: some readers join the base64 of adjacent
// words before decoding, and padding inside that would cut the text short.
std::string encodedWords(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
    auto boundary = [&](std::size_t at) {
        return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
    };
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + kEncodedWordBytes);
        // For 60 bytes of two-byte characters, the cut starts at 45, inside a character, and moves
        // back to 42, which is a character start and a multiple of three. The remaining 18 bytes
        // make the last word.
        if (end < text.size()) {
            std::size_t cut = end;
            while (cut > at && !(boundary(cut) && (cut - at) % 3 == 0))
                --cut;
            // One ASCII letter followed by three-byte characters has starts at 1, 4, 7 and so on,
            // never at a multiple of three; the word then ends at 43. Stopping at at + 1 makes
            // sure the outer loop moves on even through malformed UTF-8.
            if (cut == at) // no such place: whole characters only
                for (cut = end; cut > at + 1 && !boundary(cut); --cut) {
                }
            end = cut;
        }
        // The leading space marks a continuation line. Readers drop white space between adjacent
        // encoded words, so it does not show in the text.
        if (!out.empty())
            out += std::string(kCrlf) + " ";
        out += "=?UTF-8?B?" + Crypto::base64Encode(Data(text.begin() + static_cast<long>(at),
                                                        text.begin() + static_cast<long>(end))) + "?=";
        at = end;
    }
    return out;
}

std::string headerText(const std::string& text) {
    // The 20 characters held back leave room for the header's name on the same line.
    if (isPlainAscii(text) && text.size() <= kMaxLine - 20)
        return text;
    return encodedWords(text);
}

// Recipients are addresses: control characters (a line break would start a header of its own) go.
std::string addressText(const std::string& address) {
    std::string out;
    for (char c : address)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out += c;
    return out;
}

// A MIME type as type/subtype of token characters, else the generic type.
std::string mimeType(const std::string& type) {
    auto token = [](char c) {
        return c > 0x20 && c < 0x7F && std::string_view("()<>@,;:\\\"/[]?=").find(c) == std::string_view::npos;
    };
    // Both halves must be non-empty. '/' is not a token character, so "a/b/c" falls back to the
    // generic type, as does a type with parameters, because of its ';'.
    const auto slash = type.find('/');
    const bool valid = slash != std::string::npos && slash > 0 && slash + 1 < type.size() &&
                       std::all_of(type.begin(), type.begin() + static_cast<long>(slash), token) &&
                       std::all_of(type.begin() + static_cast<long>(slash) + 1, type.end(), token);
    return valid ? type : "application/octet-stream";
}

// Escapes only quotes and backslashes, so a"b becomes "a\"b". Line breaks pass through; callers
// give it plain ASCII only.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// RFC 2231: charset, empty language, percent-encoded UTF-8.
std::string extendedValue(const std::string& text) {
    std::string out = "UTF-8''";
    // Read as unsigned char, because isalnum() is undefined for negative values. "é.txt" becomes
    // UTF-8''%C3%A9.txt.
    for (unsigned char c : text) {
        if (std::isalnum(c) || std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string attachmentPart(const MailAttachment& attachment) {
    const std::string& name = attachment.fileName;
    std::string part = "Content-Type: " + mimeType(attachment.mimeType);
    std::string disposition = "Content-Disposition: attachment";
    // A plain name is given in both headers, any other only in the extended filename* form, and an
    // empty one not at all.
    if (!name.empty() && isPlainAscii(name)) {
        part += "; name=" + quoted(name);
        disposition += "; filename=" + quoted(name);
    } else if (!name.empty()) {
        disposition += "; filename*=" + extendedValue(name);
    }
    part += kCrlf + disposition + kCrlf + "Content-Transfer-Encoding: base64" + kCrlf + kCrlf;
    return part + base64Lines(attachment.data);
}

// The body as 8-bit text with CRLF line ends when every line fits, else base64.
std::string bodyPart(const MailMessageWriter::Message& message) {
    std::string part = std::string("Content-Type: ") + (message.bodyIsHTML ? "text/html" : "text/plain") +
                       "; charset=UTF-8" + kCrlf;
    std::string text;
    std::size_t line = 0;
    // A NUL byte is not allowed in 8-bit text, so it forces base64 from the start.
    bool fits = message.body.find('\0') == std::string::npos;
    for (std::size_t i = 0; i < message.body.size() && fits; ++i) {
        const char c = message.body[i];
        // "\r\n", a lone '\r' and a lone '\n' each end up as one CRLF.
        if (c == '\r' && i + 1 < message.body.size() && message.body[i + 1] == '\n')
            continue; // the \n ends the line
        if (c == '\n' || c == '\r') {
            text += kCrlf;
            line = 0;
            continue;
        }
        text += c;
        // Counts bytes without the line end: 998 fit, 999 do not. The loop then stops and the
        // partial text is dropped; base64 encodes the original body, with its line ends unchanged.
        fits = ++line <= kMaxLine;
    }
    if (!fits)
        return part + "Content-Transfer-Encoding: base64" + kCrlf + kCrlf +
               base64Lines(Data(message.body.begin(), message.body.end()));
    return part + "Content-Transfer-Encoding: 8bit" + kCrlf + kCrlf + text + kCrlf;
}

// A boundary that occurs nowhere in the parts.
std::string boundaryFor(const std::vector<std::string>& parts) {
    // The search ends because finite parts can hold only so many candidates. Base64 has no
    // underscore, so a clash can come only from part headers or 8-bit text.
    for (int n = 1;; ++n) {
        const std::string boundary = "=_tuftin_mail_" + std::to_string(n);
        if (std::none_of(parts.begin(), parts.end(),
                         [&](const std::string& part) { return part.find(boundary) != std::string::npos; }))
            return boundary;
    }
}

} // namespace

MailMessageWriter::Message MailMessageWriter::Message::of(const MailComposeViewController& composer, Date date) {
    return {composer.subject(), composer.toRecipients(), composer.messageBody(), composer.isBodyHTML(),
            composer.attachments(), date};
}

std::string MailMessageWriter::mimeText(const Message& message) {
    std::vector<std::string> parts{bodyPart(message)};
    for (const auto& attachment : message.attachments)
        parts.push_back(attachmentPart(attachment));
    const std::string boundary = boundaryFor(parts);

    // The zone is literal text in the pattern, so it is true only because the formatter runs in
    // UTC.
    std::string text = "Date: " +
                       DateFormatter("EEE, dd MMM yyyy HH:mm:ss '+0000'", TimeZone::utc()).stringFromDate(message.date) +
                       kCrlf;
    text += "Subject: " + headerText(message.subject) + kCrlf;
    if (!message.toRecipients.empty()) {
        std::string to;
        // One recipient a line, folded with a leading space, so a long list does not make one
        // overlong line.
        for (const auto& address : message.toRecipients)
            to += (to.empty() ? "" : std::string(",") + kCrlf + " ") + addressText(address);
        text += "To: " + to + kCrlf;
    }
    text += std::string("MIME-Version: 1.0") + kCrlf;
    text += "Content-Type: multipart/mixed; boundary=" + quoted(boundary) + kCrlf + kCrlf;
    // Each part ends with CRLF, which puts the next boundary at the start of a line. A mail
    // without attachments is still multipart, with the body as its single part.
    for (const auto& part : parts)
        text += "--" + boundary + kCrlf + part;
    return text + "--" + boundary + "--" + kCrlf;
}

std::optional<std::string> MailMessageWriter::writeToFolder(const Message& message, const std::string& folder,
                                                            Error* error) {
    if (!FileSystem::createDirectories(folder, error))
        return std::nullopt;
    std::string path;
    // Takes the lowest free number: with message-1 and message-3 present, the new file is
    // message-2.
    for (int n = 1;; ++n) {
        path = folder + "/message-" + std::to_string(n) + ".eml";
        if (!FileSystem::exists(path))
            break;
    }
    if (!FileSystem::writeTextAtomically(path, mimeText(message), error))
        return std::nullopt;
    return path;
}

} // namespace platform
