/*
 * Drives expat over a document held in memory and passes its callbacks on to a delegate. parse()
 * hands the C callbacks a Context on its own stack, through which they reach the parser and the
 * delegate. The outcome stays in the object, so a later parse() call returns it without running
 * expat again.
 */
#include "platform/foundation/data/XmlParser.h"

#include <expat.h>

#include <memory>

namespace platform {

namespace {

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

struct Context {
    XmlParser* parser;
    XmlParserDelegate* delegate;
};

void onStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
    auto* context = static_cast<Context*>(userData);
    XmlAttributes list;
    // Expat passes names and values alternately, ended by a null pointer, hence the step of two.
    for (const XML_Char** at = attributes; at && at[0]; at += 2)
        list.emplace_back(at[0], at[1] ? at[1] : "");
    context->delegate->didStartElement(*context->parser, name, list);
}

void onEnd(void* userData, const XML_Char* name) {
    auto* context = static_cast<Context*>(userData);
    context->delegate->didEndElement(*context->parser, name);
}

void onText(void* userData, const XML_Char* text, int length) {
    auto* context = static_cast<Context*>(userData);
    // The text has no terminating null, so the length bounds it. One run of text may arrive in
    // several calls, which a delegate must join itself.
    context->delegate->foundCharacters(*context->parser, std::string(text, static_cast<std::size_t>(length)));
}

// A document naming an external entity is refused rather than loaded.
int onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    return XML_STATUS_ERROR;
}

} // namespace

bool XmlParser::parse(XmlParserDelegate& delegate) {
    if (parsed_)
        return !error_;
    parsed_ = true;
    // Checked first, which also keeps the size within int for XML_Parse below. The delegate still
    // hears the document start before the error.
    if (data_.size() > kMaximumDocumentLength) {
        delegate.parserDidStartDocument(*this);
        errorLine_ = 1;
        error_ = Error::make(kErrorDomain, kDocumentTooLongError,
                             "document of " + std::to_string(data_.size()) + " bytes is longer than allowed");
        delegate.parseErrorOccurred(*this, *error_);
        return false;
    }
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser(XML_ParserCreate(nullptr));
    Context context{this, &delegate};
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(parser.get(), &onStart, &onEnd);
    XML_SetCharacterDataHandler(parser.get(), &onText);
    XML_SetExternalEntityRefHandler(parser.get(), &onExternalEntity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    delegate.parserDidStartDocument(*this);
    // XML_TRUE marks this as the last piece, so an element left open counts as an error.
    const auto status = XML_Parse(parser.get(), reinterpret_cast<const char*>(data_.data()),
                                  static_cast<int>(data_.size()), XML_TRUE);
    if (status == XML_STATUS_OK)
        return true;
    const XML_Error code = XML_GetErrorCode(parser.get());
    errorLine_ = static_cast<int>(XML_GetCurrentLineNumber(parser.get()));
    const char* text = XML_ErrorString(code);
    error_ = Error::make(kErrorDomain, static_cast<std::int64_t>(code),
                         std::string(text ? text : "not well-formed") + " at line " + std::to_string(errorLine_));
    delegate.parseErrorOccurred(*this, *error_);
    return false;
}

std::optional<std::string> XmlParser::attribute(const XmlAttributes& attributes, const std::string& name) {
    // A present attribute with an empty value gives "", not nothing; names must match exactly,
    // prefix and case included.
    for (const auto& [key, value] : attributes)
        if (key == name)
            return value;
    return std::nullopt;
}

} // namespace platform
