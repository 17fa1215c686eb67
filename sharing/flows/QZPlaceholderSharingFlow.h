#pragma once

// QZPlaceholderSharingFlow: the flow the factories make for a destination that has no flow of its
// own yet. It carries what the scene reads of a published flow and fails its publish at once with
// an error, so the screen shows the error and returns to its main view. Main thread only.

#include "sharing/core/QZAbstractSharingFlow.h"

class QZPlaceholderSharingFlow : public QZAbstractSharingFlow {
public:
    std::string className() const override { return "QZPlaceholderSharingFlow"; }

    QZShareType shareType() const override { return shareType_; }
    void setShareType(QZShareType type) { shareType_ = type; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;

    std::string shareLink() const override { return shareLink_; }
    void setShareLink(std::string link) { shareLink_ = std::move(link); }
    std::string videoTitle() const override { return videoTitle_; }
    void setVideoTitle(std::string title) { videoTitle_ = std::move(title); }
    std::string videoThumbnailUrl() const override { return videoThumbnailUrl_; }
    void setVideoThumbnailUrl(std::string url) { videoThumbnailUrl_ = std::move(url); }
    std::string niceShareFileName() const override { return niceShareFileName_; }
    void setNiceShareFileName(std::string name) { niceShareFileName_ = std::move(name); }
    std::string keywords() const override { return keywords_; }
    void setKeywords(std::string keywords) { keywords_ = std::move(keywords); }

private:
    QZShareType shareType_ = QZShareType::video;
    std::string shareLink_;
    std::string videoTitle_;
    std::string videoThumbnailUrl_;
    std::string niceShareFileName_;
    std::string keywords_;
};
