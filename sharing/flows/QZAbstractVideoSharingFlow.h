#pragma once

// QZAbstractVideoSharingFlow: what every flow of the recorded video shares. Its file is the
// shared recorder's video; it needs converting while the recorder has not processed the current
// recording. The conversion renders on a thread of its own and reports back on the main thread:
// progress as the recorder gives it, then 1.0 and, 0.3 s later, the end (the file's path, or a
// cancel when the user cancelled meanwhile). No file after rendering is the "video file not
// encoded" error, code 1.
//
// A video is handed on (attached, saved, uploaded) only when its file exists and is not empty:
// every publish asks checkShareFile first, because a recording marked processed across a sign-on
// round trip may have lost its file to an emptied cache. Main thread only, except the rendering.

#include "sharing/core/QZAbstractSharingFlow.h"
#include "sharing/recording/AnimRecordingDelegate.h"

#include "platform/core/Error.h"

#include <functional>

class QZAbstractVideoSharingFlow : public QZAbstractSharingFlow, public AnimRecordingDelegate {
public:
    static constexpr double kFinishDelay = 0.3;

    // The file is the shared recorder's video path.
    QZAbstractVideoSharingFlow();
    std::string className() const override { return "QZAbstractVideoSharingFlow"; }

    void saveDataToDictionary(platform::Dictionary& data) override;
    void restoreDataFromDictionary(const platform::Dictionary& data) override;
    QZShareType shareType() const override { return QZShareType::video; }
    bool shouldConvert() const override;
    void convertWithFeedback(std::shared_ptr<QZTaskFeedback> feedback) override;
    void cancelConverting() override;
    // The recorder's progress, on the main thread.
    bool updateConvertProgress(float progress) override;

    const std::optional<std::string>& shareFile() const { return shareFile_; }
    void setShareFile(std::optional<std::string> path) override { shareFile_ = std::move(path); }
    std::string videoTitle() const override { return videoTitle_.value_or(std::string()); }
    const std::optional<std::string>& optionalVideoTitle() const { return videoTitle_; }
    void setVideoTitle(std::optional<std::string> title) { videoTitle_ = std::move(title); }
    const std::shared_ptr<QZTaskFeedback>& convertingTaskFeedback() const { return convertingTaskFeedback_; }
    bool convertingCanceled() const { return convertingCanceled_; }

    // The error of a video that is not there to hand on.
    static platform::Error videoNotEncodedError();
    // Whether the file exists and holds something.
    bool hasShareFile() const;
    // Whether the file can be handed on; when not, the feedback is told the "video file not
    // encoded" error (code 1) and the caller hands nothing on.
    bool checkShareFile(QZTaskFeedback& feedback) const;

protected:
    void convertInBackground();
    void doneConvertingVideo();
    void finishedConvertingVideo();
    void failedConvertingVideo();

private:
    void endConverting(const std::function<void(QZTaskFeedback&)>& report);

    std::optional<std::string> shareFile_;
    std::optional<std::string> videoTitle_;
    std::shared_ptr<QZTaskFeedback> convertingTaskFeedback_;
    bool convertingCanceled_ = false;
};
