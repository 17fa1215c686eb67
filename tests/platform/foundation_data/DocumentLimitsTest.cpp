// Documents longer than their reader's limit are refused before they are parsed: on each side of
// each limit.

#include "DataFixture.h"

#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/data/XmlParser.h"

using namespace platform;

namespace {

// A document of exactly `length` bytes: the opening, filler, the closing.
std::string padded(const std::string& open, const std::string& close, std::size_t length) {
    // The length must be at least that of opening and closing together, since the unsigned
    // subtraction would wrap otherwise. With two characters on each side and a length of 10, six
    // fillers are written.
    return open + std::string(length - open.size() - close.size(), 'a') + close;
}

// Records how far a parse got: the number of elements opened and the last error reported. Tests
// read the fields after the parser returns.
class CountingDelegate : public XmlParserDelegate {
public:
    void didStartElement(XmlParser&, const std::string&, const XmlAttributes&) override { ++elements; }
    void parseErrorOccurred(XmlParser&, const Error& e) override { error = e; }
    int elements = 0;
    std::optional<Error> error;
};

} // namespace

TEST(DocumentLimitsTest, JsonTextsUpToTheLimitAreRead) {
    // The limit itself is still allowed, so the two lengths are the last accepted and the first
    // refused.
    for (const std::size_t length : {Json::kMaximumTextLength, Json::kMaximumTextLength + 1}) {
        SCOPED_TRACE(length);
        // An array holding one long string is valid JSON at both lengths, so a refusal can come
        // from the length alone.
        const std::string text = padded("[\"", "\"]", length);
        Error error;
        const auto value = Json::parse(text, &error);
        EXPECT_EQ(value.has_value(), length == Json::kMaximumTextLength);
        if (!value) {
            // Matching part of the message tells this refusal from a syntax error.
            EXPECT_NE(error.localizedDescription().find("longer than allowed"), std::string::npos);
        }
    }
}

TEST(DocumentLimitsTest, PropertyListsUpToTheLimitAreRead) {
    // The header and tags count towards the limit too, since the whole document is padded to the
    // given length.
    const std::string open = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><string>";
    const std::string close = "</string></plist>\n";
    for (const std::size_t length :
         {PropertyList::kMaximumDocumentLength, PropertyList::kMaximumDocumentLength + 1}) {
        SCOPED_TRACE(length);
        const std::string text = padded(open, close, length);
        const auto value = PropertyList::parse(Data(text.begin(), text.end()));
        EXPECT_EQ(value.has_value(), length == PropertyList::kMaximumDocumentLength);
    }
}

TEST(DocumentLimitsTest, XmlDocumentsUpToTheLimitAreRead) {
    for (const std::size_t length :
         {XmlParser::kMaximumDocumentLength, XmlParser::kMaximumDocumentLength + 1}) {
        SCOPED_TRACE(length);
        // The filler is the text of a single element, so an accepted document reports exactly one
        // start.
        XmlParser parser(padded("<entry>", "</entry>", length));
        CountingDelegate delegate;
        const bool ok = parser.parse(delegate);
        EXPECT_EQ(ok, length == XmlParser::kMaximumDocumentLength);
        if (ok) {
            EXPECT_EQ(delegate.elements, 1);
            continue;
        }
        EXPECT_EQ(delegate.elements, 0) << "refused before anything was parsed";
        ASSERT_TRUE(delegate.error);
        EXPECT_EQ(delegate.error->code, XmlParser::kDocumentTooLongError);
        // The same error must be kept by the parser, for callers that look at it after the parse
        // and not through the delegate.
        ASSERT_TRUE(parser.parserError());
        EXPECT_EQ(parser.parserError()->code, XmlParser::kDocumentTooLongError);
    }
}
