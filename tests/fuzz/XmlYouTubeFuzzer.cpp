// The video service's XML answers: an upload reply read by the uploader (its video page and
// thumbnail), and a profile read by the channel test, both through the SAX parser.

#include "FuzzSupport.h"

#include "sharing/services/youtube/QZYouTubeUnlinkedAccountTester.h"
#include "sharing/services/youtube/QZYouTubeUploader.h"

#include "platform/foundation/data/XmlParser.h"

namespace {

class QuietUploadDelegate : public QZYouTubeUploaderDelegate {
public:
    void youTubeUploadStarted() override {}
    void youTubeUploadProgress(float) override {}
    void youTubeUploadCanceled() override {}
    void youTubeUploadFinished(const std::string&, const std::optional<std::string>&) override {}
    void youTubeUploadError(const platform::Error&) override {}
};

// Every event, as a delegate that keeps what it hears would.
class EveryEvent : public platform::XmlParserDelegate {
public:
    void didStartElement(platform::XmlParser&, const std::string& name, const platform::XmlAttributes& attributes) override {
        heard += name.size();
        for (const auto& [key, value] : attributes)
            heard += platform::XmlParser::attribute(attributes, key).value_or("").size() + value.size();
    }
    void foundCharacters(platform::XmlParser&, const std::string& text) override { heard += text.size(); }
    void didEndElement(platform::XmlParser&, const std::string& name) override { heard += name.size(); }
    void parseErrorOccurred(platform::XmlParser& parser, const platform::Error&) override { heard += parser.errorLine(); }
    std::size_t heard = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::bytesOf(data, size);
    QuietUploadDelegate delegate;
    QZYouTubeUploader::create()->afterRequestFinished(bytes, delegate);
    auto tester = QZYouTubeUnlinkedAccountTester::create();
    platform::XmlParser(bytes).parse(*tester);
    EveryEvent events;
    platform::XmlParser(bytes).parse(events);
    return 0;
}
