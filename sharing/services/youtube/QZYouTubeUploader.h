#pragma once

// QZYouTubeUploader: the upload of a video to "youtube.upload" + "/feeds/api/users/default/uploads"
// as one multipart/related body: the Atom entry (title, description, category, keywords) and the
// file's bytes, built in one buffer of exactly its size (the file is in memory once). 15 s time-out,
// 3 retries on time-out. Texts that would break the entry are made safe: "]]>" inside a CDATA
// section is split across two sections, and "&", "<" and "]]>" in the category and keywords are
// escaped; texts that were already safe go in byte for byte.
//
// The reply's last text/html alternate link is the video's page and its "default" thumbnail the
// picture; a reply that is not XML fails with "could not parse response" 2, one without the link
// with "video URL not found in response" 1. A finished upload is reported to the maker (when a
// reporter is set) before the delegate hears of it. The delegate is not retained. Without an
// upload address the upload fails at once as offline. One upload per uploader; main thread only.

#include "sharing/core/QZTaskFeedbackHttpRequestDelegate.h"

#include "platform/core/Error.h"
#include "platform/foundation/data/XmlParser.h"

#include <memory>
#include <optional>
#include <string>

class QZYouTubeVideoGaeReporter;

class QZYouTubeUploaderDelegate {
public:
    virtual ~QZYouTubeUploaderDelegate() = default;
    virtual void youTubeUploadStarted() = 0;
    virtual void youTubeUploadProgress(float progress) = 0;
    virtual void youTubeUploadCanceled() = 0;
    virtual void youTubeUploadFinished(const std::string& videoUrl, const std::optional<std::string>& thumbnailUrl) = 0;
    virtual void youTubeUploadError(const platform::Error& error) = 0;
};

class QZYouTubeUploader : public QZTaskFeedbackHttpRequestDelegate, public platform::XmlParserDelegate {
public:
    static constexpr const char* kUploadPath = "/feeds/api/users/default/uploads";
    static constexpr const char* kGDataVersion = "2.1";
    static constexpr const char* kDeveloperKey =
        "Qm7TzR2kWv9pLx4Nc8Hs3Jd6Fb1Gy5Ke0Ua-Wn7Xr2Tq9Zp4Lm8Vc3Hk6Sd1Fj5Bg0Ny_Rt7Ew2Qa9Zs4Dx8Cv3Bn6Mk1Lo5Pi";
    static constexpr const char* kBoundary = "TmeudcjQhcdkXpodcaPhtgkJsvSjihbtvUfel";
    static constexpr const char* kParseErrorDomain = "could not parse response";
    static constexpr int kParseErrorCode = 2;
    static constexpr const char* kNoVideoUrlDomain = "video URL not found in response";
    static constexpr int kNoVideoUrlCode = 1;

    static std::shared_ptr<QZYouTubeUploader> create() { return std::make_shared<QZYouTubeUploader>(); }
    std::string className() const override { return "QZYouTubeUploader"; }

    void uploadVideo(const std::string& path, const std::string& title, const std::string& description,
                     const std::string& keywords, const std::string& category,
                     std::weak_ptr<QZYouTubeUploaderDelegate> delegate);
    void cancel();
    void afterRequestFinished(const platform::Data& reply, QZYouTubeUploaderDelegate& delegate);

    void parserDidStartDocument(platform::XmlParser& parser) override;
    void didStartElement(platform::XmlParser& parser, const std::string& qualifiedName,
                         const platform::XmlAttributes& attributes) override;

    // The Atom entry of the metadata part.
    static std::string atomEntry(const std::string& title, const std::string& description,
                                 const std::string& keywords, const std::string& category);
    // The whole body for the entry and the file; nothing when the file cannot be read.
    static std::optional<platform::Data> uploadBody(const std::string& entry, const std::string& path);
    // Text safe inside "<![CDATA[...]]>", and text safe as element content.
    static std::string cdataSafe(const std::string& text);
    static std::string escapedText(const std::string& text);

    const std::shared_ptr<QZYouTubeVideoGaeReporter>& gaeReporter() const { return gaeReporter_; }
    void setGaeReporter(std::shared_ptr<QZYouTubeVideoGaeReporter> reporter) { gaeReporter_ = std::move(reporter); }
    const std::shared_ptr<platform::FormRequest>& request() const { return request_; }
    const std::optional<std::string>& videoUrl() const { return videoUrl_; }
    const std::optional<std::string>& videoThumbnailUrl() const { return videoThumbnailUrl_; }

private:
    void fail(const platform::Error& error);

    std::shared_ptr<QZYouTubeVideoGaeReporter> gaeReporter_;
    std::shared_ptr<platform::FormRequest> request_;
    std::optional<std::string> videoUrl_;
    std::optional<std::string> videoThumbnailUrl_;
};
