/*
 * readMail parses the raw text into a GMime message and copies what the tests ask about into plain
 * structs, so the result holds no pointer into GMime. Subject, addresses, date and header names
 * come from the message itself; readPart then handles the body, once for a single part or once for
 * each direct child of a top-level multipart. Everything read is borrowed from the message, which
 * is therefore released last.
 */
#pragma once

// Reads a stored mail as a mail reader does, through GMime: the decoded subject and recipients,
// and each part's type, charset, file name and decoded bytes. For tests that open what the
// program keeps in "Outbox/" and "Drafts/".

#include <gmime/gmime.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mail_test {

struct ReadPart {
    std::string mimeType;
    std::string charset;
    std::string fileName; // empty when the part names none
    std::string disposition;
    std::vector<std::uint8_t> data;
};

struct ReadMail {
    std::string subject;
    std::vector<std::string> to;
    bool hasDate = false;
    std::vector<std::string> headerNames;
    std::vector<ReadPart> parts;
};

// GMime returns null for a missing value, which std::string can't be built from; a missing value
// becomes "".
inline std::string text(const char* s) { return s ? s : ""; }

inline ReadPart readPart(GMimeObject* object) {
    ReadPart part;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    char* mime = g_mime_content_type_get_mime_type(type);
    // This string is allocated for the caller, so it is copied and then freed; the other strings
    // read here stay GMime's.
    part.mimeType = text(mime);
    g_free(mime);
    part.charset = text(g_mime_content_type_get_parameter(type, "charset"));
    part.disposition = text(g_mime_object_get_disposition(object));
    // A nested multipart or an attached message is no leaf part: it is listed by type and
    // disposition, with empty data.
    if (!GMIME_IS_PART(object))
        return part;
    GMimePart* leaf = GMIME_PART(object);
    part.fileName = text(g_mime_part_get_filename(leaf));
    if (GMimeDataWrapper* content = g_mime_part_get_content(leaf)) {
        GMimeStream* out = g_mime_stream_mem_new();
        // Writing through the wrapper undoes the transfer encoding, so data holds the decoded
        // bytes.
        g_mime_data_wrapper_write_to_stream(content, out);
        GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
        // The byte array belongs to the stream, so it must be copied before the unref below.
        part.data.assign(bytes->data, bytes->data + bytes->len);
        g_object_unref(out);
    }
    return part;
}

// Nothing when the text is not a mail.
inline std::optional<ReadMail> readMail(const std::string& raw) {
    // A static local is initialised once, on the first call, so GMime is set up before its first
    // use.
    static const bool initialised = (g_mime_init(), true);
    (void)initialised;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(raw.data(), raw.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    if (!message)
        return std::nullopt;
    ReadMail mail;
    mail.subject = text(g_mime_message_get_subject(message));
    if (InternetAddressList* to = g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_TO))
        for (int i = 0; i < internet_address_list_length(to); ++i) {
            InternetAddress* address = internet_address_list_get_address(to, i);
            // A group address has no address of its own and is left out of the list.
            if (INTERNET_ADDRESS_IS_MAILBOX(address))
                mail.to.push_back(text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))));
        }
    mail.hasDate = g_mime_message_get_date(message) != nullptr;
    GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
    // A header that occurs twice is listed twice, in the mail's order.
    for (int i = 0; i < g_mime_header_list_get_count(headers); ++i)
        mail.headerNames.push_back(text(g_mime_header_get_name(g_mime_header_list_get_header_at(headers, i))));
    GMimeObject* top = g_mime_message_get_mime_part(message);
    if (top && GMIME_IS_MULTIPART(top)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(top);
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
            mail.parts.push_back(readPart(g_mime_multipart_get_part(multipart, i)));
    } else if (top) {
        mail.parts.push_back(readPart(top));
    }
    g_object_unref(message);
    return mail;
}

} // namespace mail_test
