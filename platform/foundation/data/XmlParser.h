#pragma once

// XmlParser: a SAX parser over expat for small replies. It reports, in document order, the start
// of the document, each element's start (its qualified name as written, e.g. "yt:incomplete", and
// its attributes in document order, also under their qualified names), text, and each element's
// end. Namespace prefixes are not resolved: callers match the names the services write.
//
// A document that is not well-formed stops the parse at the first fault: parse() answers false,
// the delegate hears parseErrorOccurred once, and parserError() holds the error (domain
// "XmlParserErrorDomain", expat's code, the line in its text). External entities are never
// loaded. The delegate is used during parse() only. One parse per parser; any thread.

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class XmlParser;

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

class XmlParserDelegate {
public:
    virtual ~XmlParserDelegate() = default;
    virtual void parserDidStartDocument(XmlParser& parser) { (void)parser; }
    virtual void didStartElement(XmlParser& parser, const std::string& qualifiedName, const XmlAttributes& attributes) {
        (void)parser, (void)qualifiedName, (void)attributes;
    }
    virtual void foundCharacters(XmlParser& parser, const std::string& text) { (void)parser, (void)text; }
    virtual void didEndElement(XmlParser& parser, const std::string& qualifiedName) { (void)parser, (void)qualifiedName; }
    virtual void parseErrorOccurred(XmlParser& parser, const Error& error) { (void)parser, (void)error; }
};

class XmlParser {
public:
    static constexpr const char* kErrorDomain = "XmlParserErrorDomain";
    // The XML read are service answers of a few kilobytes; a longer document fails as not
    // well-formed (kDocumentTooLongError) before expat sees it.
    static constexpr std::size_t kMaximumDocumentLength = 4 * 1024 * 1024;
    static constexpr std::int64_t kDocumentTooLongError = 1001;

    explicit XmlParser(Data data) : data_(std::move(data)) {}
    explicit XmlParser(const std::string& text) : data_(text.begin(), text.end()) {}

    // True when the whole document was well-formed.
    bool parse(XmlParserDelegate& delegate);
    const std::optional<Error>& parserError() const { return error_; }
    // The line of the fault (from 1); 0 before a fault.
    int errorLine() const { return errorLine_; }

    // The value of the attribute named `name`; nothing when absent.
    static std::optional<std::string> attribute(const XmlAttributes& attributes, const std::string& name);

private:
    Data data_;
    std::optional<Error> error_;
    int errorLine_ = 0;
    bool parsed_ = false;
};

} // namespace platform
