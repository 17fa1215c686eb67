/*
 * Builds the multipart body for a video, sends it and reads the video's page and thumbnail out of
 * the XML reply. uploadVideo installs an UploadForwarder as the feedback, and the request's events
 * pass through it to the caller's delegate. On finish the forwarder calls afterRequestFinished,
 * which parses the reply with the uploader itself as parser delegate and then reports success or
 * an error. Each final event first detaches the forwarder, so an upload ends once.
 */
#include "sharing/services/youtube/QZYouTubeUploader.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/services/QZUploadRequest.h"
#include "sharing/services/youtube/QZYouTubeSessionData.h"
#include "sharing/services/youtube/QZYouTubeSessionManager.h"
#include "sharing/services/youtube/QZYouTubeVideoGaeReporter.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"

#include <filesystem>
#include <fstream>

namespace {

// Leaves entry and media:group open; atomEntry closes them after the last field.
constexpr const char* kEntryHead =
    "<?xml version=\"1.0\"?>"
    "<entry xmlns=\"http://www.w3.org/2005/Atom\" xmlns:media=\"http://search.yahoo.com/mrss/\" "
    "xmlns:yt=\"http://gdata.youtube.com/schemas/2007\"><media:group>";
constexpr const char* kCategoryScheme = "http://gdata.youtube.com/schemas/2007/categories.cat";
// The empty line at the end separates the part's headers from its content, so it must stay.
constexpr const char* kMetadataHeader = "Content-Type: application/atom+xml; charset=UTF-8\n\n";

// The search resumes behind the inserted text. That matters for "&" to "&amp;", where rescanning
// would find the new "&" again without end. The text searched for must not be empty, or the loop
// would not stop.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void append(platform::Data& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }

// The upload's own events, passed on to the uploader's delegate; the uploader lets it go at the end.
class UploadForwarder : public QZTaskFeedback {
public:
    // Both references are weak: the uploader owns this object as its feedback, so a strong one
    // back would form a cycle, and the delegate belongs to the caller.
    UploadForwarder(std::weak_ptr<QZYouTubeUploader> uploader, std::weak_ptr<QZYouTubeUploaderDelegate> delegate)
        : uploader_(std::move(uploader)), delegate_(std::move(delegate)) {}

    void onStart() override {
        if (auto d = delegate_.lock())
            d->youTubeUploadStarted();
    }
    bool onProgressChange(float progress) override {
        if (auto d = delegate_.lock())
            d->youTubeUploadProgress(progress);
        return true;
    }
    bool respondsToProgressChange() const override { return true; }
    void onCancel() override {
        // drop() makes the uploader release this object, perhaps its last owner, and delegate_ is
        // still read afterwards. The same holds in onError and onFinish.
        auto self = shared_from_this();
        auto uploader = drop();
        if (auto d = delegate_.lock())
            d->youTubeUploadCanceled();
    }
    void onError(const platform::Error& error) override {
        auto self = shared_from_this();
        auto uploader = drop();
        if (auto d = delegate_.lock())
            d->youTubeUploadError(error);
    }
    void onFinish(const platform::Value&) override {
        auto self = shared_from_this();
        auto uploader = drop();
        // The value passed in is ignored; the reply comes from the uploader's request. If the
        // uploader or the delegate is gone, nothing is parsed or reported.
        auto d = delegate_.lock();
        if (uploader && d)
            uploader->afterRequestFinished(uploader->request() ? uploader->request()->responseData() : platform::Data{}, *d);
    }

private:
    // The uploader drops its feedback when the upload ends; it is kept for the call.
    std::shared_ptr<QZYouTubeUploader> drop() {
        // Returning the strong reference lets the caller keep the uploader alive until the
        // delegate has been told.
        auto uploader = uploader_.lock();
        if (uploader)
            uploader->setFeedback(nullptr);
        return uploader;
    }

    std::weak_ptr<QZYouTubeUploader> uploader_;
    std::weak_ptr<QZYouTubeUploaderDelegate> delegate_;
};

} // namespace

// A CDATA section cannot contain its own end mark. "a]]>b" becomes "a]]]]><![CDATA[>b": the first
// section ends after "a]]", the second begins with ">b", and a parser reads the original text
// back.
std::string QZYouTubeUploader::cdataSafe(const std::string& text) {
    std::string safe = text;
    replaceAll(safe, "]]>", "]]]]><![CDATA[>");
    return safe;
}

std::string QZYouTubeUploader::escapedText(const std::string& text) {
    std::string safe = text;
    // "&" has to go first, or the "&" of a fresh "&lt;" would be escaped again. "a<b & c" becomes
    // "a&lt;b &amp; c".
    replaceAll(safe, "&", "&amp;");
    replaceAll(safe, "<", "&lt;");
    // ">" is allowed in content except right after "]]".
    replaceAll(safe, "]]>", "]]&gt;");
    return safe;
}

// Title and description go into CDATA sections and so need cdataSafe, while category and keywords
// are plain element content and need escapedText. Swapping the two would corrupt the text.
std::string QZYouTubeUploader::atomEntry(const std::string& title, const std::string& description,
                                         const std::string& keywords, const std::string& category) {
    return std::string(kEntryHead) + "<media:title type=\"plain\"><![CDATA[" + cdataSafe(title) +
           "]]></media:title><media:description type=\"plain\"><![CDATA[" + cdataSafe(description) +
           "]]></media:description><media:category scheme=\"" + kCategoryScheme + "\">" + escapedText(category) +
           "</media:category><media:keywords>" + escapedText(keywords) + "</media:keywords></media:group></entry>";
}

std::optional<platform::Data> QZYouTubeUploader::uploadBody(const std::string& entry, const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw; on failure the size is a meaningless huge
    // number, so error is checked before it is used.
    const auto fileSize = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in)
        return std::nullopt;
    // The leading line break belongs to the delimiter, not to the part before it, so the video
    // bytes end exactly where the file does. The closing form has two more dashes after the
    // boundary.
    const std::string delimiter = std::string("\r\n--") + kBoundary + "\r\n";
    const std::string videoHeader = "Content-Type: video/" + platform::Url::fileUrl(path).pathExtension() +
                                    "\nContent-Transfer-Encoding: binary\n\n";
    const std::string closing = std::string("\r\n--") + kBoundary + "--\r\n";
    // Must add up the same pieces as the appends below, with the delimiter counted twice for the
    // two parts. Too small a sum would make the buffer grow and copy the video.
    const std::size_t size = delimiter.size() * 2 + std::string_view(kMetadataHeader).size() + entry.size() +
                             videoHeader.size() + static_cast<std::size_t>(fileSize) + closing.size();
    platform::Data body;
    body.reserve(size);
    append(body, delimiter);
    append(body, kMetadataHeader);
    append(body, entry);
    append(body, delimiter);
    append(body, videoHeader);
    const std::size_t at = body.size();
    body.resize(at + static_cast<std::size_t>(fileSize));
    // An empty file skips the read and gives an empty part. A file that shrank since its size was
    // taken reads short, and the result is nothing instead of a body padded with zeros.
    if (fileSize > 0 && !in.read(reinterpret_cast<char*>(body.data() + at), static_cast<std::streamsize>(fileSize)))
        return std::nullopt;
    append(body, closing);
    return body;
}

void QZYouTubeUploader::uploadVideo(const std::string& path, const std::string& title, const std::string& description,
                                    const std::string& keywords, const std::string& category,
                                    std::weak_ptr<QZYouTubeUploaderDelegate> delegate) {
    auto self = sharedAs<QZYouTubeUploader>();
    // Installed before anything can fail, because fail() reaches the delegate only through the
    // feedback.
    setFeedback(std::make_shared<UploadForwarder>(self, delegate));
    const auto url = platform::ServiceEndpoints::address(QZYouTubeSessionManager::kUploadService, kUploadPath);
    if (!url) {
        // Offline: nothing leaves the machine.
        QZUploadRequest::failOffline(QZYouTubeSessionManager::kUploadService,
                                     [self](const platform::Error& e) { self->fail(e); });
        return;
    }
    // Reads the whole file on the calling thread before returning.
    auto body = uploadBody(atomEntry(title, description, keywords, category), path);
    if (!body) {
        // Posted to the run loop, so the error comes from there and not from inside uploadVideo;
        // the captured self keeps the uploader alive until then.
        platform::RunLoop::main().post([self] {
            self->fail(platform::Error::make(platform::FormRequest::kErrorDomain, platform::FormRequest::kFileUnreadable,
                                             "The video file could not be read."));
        });
        return;
    }
    request_ = QZUploadRequest::make(*url);
    request_->addRequestHeader("Authorization", "Bearer " + QZYouTubeSessionData::instance()->accessToken().value_or(""));
    request_->addRequestHeader("GData-Version", kGDataVersion);
    request_->addRequestHeader("X-GData-Key", std::string("key=") + kDeveloperKey);
    request_->addRequestHeader("Slug", platform::Url::fileUrl(path).lastPathComponent());
    request_->addRequestHeader("Content-Type", std::string("multipart/related; boundary=") + kBoundary);
    request_->setRawBody(std::move(*body));
    // Set before the start, so that no event of the request is missed.
    request_->setDelegate(self);
    request_->startAsynchronous();
}

// Goes through the forwarder, which detaches itself; after a final event there is no feedback left
// and this does nothing.
void QZYouTubeUploader::fail(const platform::Error& error) {
    if (auto target = feedback())
        target->onError(error);
}

void QZYouTubeUploader::cancel() {
    // Without a request, as after an offline or unreadable-file failure, there is nothing to
    // cancel and the pending error still arrives.
    if (request_)
        request_->cancel();
}

void QZYouTubeUploader::afterRequestFinished(const platform::Data& reply, QZYouTubeUploaderDelegate& delegate) {
    auto self = shared_from_this();
    const std::string text(reply.begin(), reply.end());
    platform::XmlParser parser(reply);
    // The parse calls back into didStartElement below, so the two URLs are filled in by the time
    // it returns.
    if (!parser.parse(*this)) {
        delegate.youTubeUploadError(platform::Error{kParseErrorDomain, kParseErrorCode, {}});
        return;
    }
    if (!videoUrl_) {
        delegate.youTubeUploadError(platform::Error{kNoVideoUrlDomain, kNoVideoUrlCode, {}});
        return;
    }
    if (gaeReporter_)
        gaeReporter_->reportSuccessfulUploadToGae(*videoUrl_, text);
    // Only the page address is required; the thumbnail may be empty on success.
    delegate.youTubeUploadFinished(*videoUrl_, videoThumbnailUrl_);
}

// afterRequestFinished takes a set videoUrl_ as success, so a link from an earlier parse must not
// remain.
void QZYouTubeUploader::parserDidStartDocument(platform::XmlParser&) { videoUrl_.reset(); }

void QZYouTubeUploader::didStartElement(platform::XmlParser&, const std::string& qualifiedName,
                                        const platform::XmlAttributes& attributes) {
    using platform::XmlParser;
    if (qualifiedName == "link") {
        const auto rel = XmlParser::attribute(attributes, "rel");
        const auto type = XmlParser::attribute(attributes, "type");
        const auto href = XmlParser::attribute(attributes, "href");
        if (rel && type && href) {
            // An Atom entry can hold several links, and only the alternate HTML one is the page.
            // An href that does not parse is passed over and does not replace a link already
            // found.
            if (*rel == "alternate" && *type == "text/html" && platform::Url::parse(*href))
                videoUrl_ = *href;
            return;
        }
    }
    // A missing yt:name is an empty optional, which never equals "default", so unnamed thumbnails
    // are skipped.
    if (qualifiedName == "media:thumbnail" && XmlParser::attribute(attributes, "yt:name") == "default") {
        if (const auto url = XmlParser::attribute(attributes, "url"); url && platform::Url::parse(*url))
            videoThumbnailUrl_ = *url;
    }
}
