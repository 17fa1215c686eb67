/*
 * Turns the recording into a video file in the background and reports the outcome through one
 * stored feedback. Work goes from the main thread to an executor and back; the file is then
 * checked, and success waits a short delay before it is reported. Every end passes through
 * endConverting, which lets a cancel override the result. The file test also serves publishing, so
 * a missing video gives the same error in both stages.
 */
#include "sharing/flows/QZAbstractVideoSharingFlow.h"

#include "sharing/core/QZSharingErrors.h"
#include "sharing/core/QZTaskFeedback.h"
#include "sharing/recording/AnimRecording.h"

#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"

// The path starts as the shared recording's, so a new flow has a file to look for without
// setShareFile; a later restore replaces it.
QZAbstractVideoSharingFlow::QZAbstractVideoSharingFlow()
    : shareFile_(AnimRecording::sharedRecording()->videoRecordingPath()) {}

void QZAbstractVideoSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractSharingFlow::saveDataToDictionary(data);
    saveProperty(shareFile_, "shareFile", data);
    saveProperty(videoTitle_, "videoTitle", data);
}

void QZAbstractVideoSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractSharingFlow::restoreDataFromDictionary(data);
    shareFile_ = loadPropertyForKey("shareFile", data);
    videoTitle_ = loadPropertyForKey("videoTitle", data);
}

bool QZAbstractVideoSharingFlow::shouldConvert() const { return !AnimRecording::sharedRecording()->isVideoProcessed(); }

void QZAbstractVideoSharingFlow::convertWithFeedback(std::shared_ptr<QZTaskFeedback> feedback) {
    // The feedback is stored and both cancel flags are cleared before the work is queued. A flag
    // left over from an earlier cancel would otherwise affect this run.
    convertingTaskFeedback_ = std::move(feedback);
    convertingCanceled_ = false;
    AnimRecording::sharedRecording()->setCancelVideoConversion(false);
    // The task holds the flow until it has handed back (a thread executor counts it as
    // background activity meanwhile).
    auto self = sharedAs<QZAbstractVideoSharingFlow>();
    platform::Executor::shared().execute([self] { self->convertInBackground(); });
}

void QZAbstractVideoSharingFlow::convertInBackground() {
    auto self = sharedAs<QZAbstractVideoSharingFlow>();
    AnimRecording::sharedRecording()->writeFilesForVideoEncoding(self);
    // The end is handled on the main loop because feedback reports are expected on the main
    // thread. The capture keeps the flow alive until then.
    platform::RunLoop::main().post([self] { self->doneConvertingVideo(); });
}

bool QZAbstractVideoSharingFlow::updateConvertProgress(float progress) {
    if (convertingTaskFeedback_ && convertingTaskFeedback_->respondsToProgressChange())
        convertingTaskFeedback_->onProgressChange(progress);
    // The answer is true even after a cancel; stopping is requested through the recording's flag,
    // not through this value.
    return true;
}

bool QZAbstractVideoSharingFlow::hasShareFile() const {
    if (!shareFile_)
        return false;
    // A file whose size cannot be read and one of zero bytes both count as missing; a single byte
    // is enough to pass, as the content is not examined.
    const auto size = platform::FileSystem::fileSize(*shareFile_);
    return size && *size > 0;
}

bool QZAbstractVideoSharingFlow::checkShareFile(QZTaskFeedback& feedback) const {
    if (hasShareFile())
        return true;
    feedback.onError(videoNotEncodedError());
    return false;
}

void QZAbstractVideoSharingFlow::doneConvertingVideo() {
    // Success is judged by the file on disk, not by an answer from the encoder. A cancelled run
    // that left no file takes the failure path too, and endConverting turns it into a cancel.
    if (!hasShareFile()) {
        failedConvertingVideo();
        return;
    }
    // Full progress is reported ahead of the delay and the finish after it. A cancel during the
    // delay still counts, since the flag is read when the delay is over.
    if (convertingTaskFeedback_ && convertingTaskFeedback_->respondsToProgressChange())
        convertingTaskFeedback_->onProgressChange(1.0f);
    auto self = sharedAs<QZAbstractVideoSharingFlow>();
    platform::RunLoop::main().performAfterDelay(self, kFinishDelay, [self] { self->finishedConvertingVideo(); },
                                                "finishedConvertingVideo");
}

// The conversion's end report, a cancel when the user cancelled meanwhile; the feedback is let go.
void QZAbstractVideoSharingFlow::endConverting(const std::function<void(QZTaskFeedback&)>& report) {
    // The member is emptied before reporting, so a second end finds nothing to report, and a
    // conversion started from inside the report keeps its own new feedback.
    auto feedback = std::move(convertingTaskFeedback_);
    if (!feedback)
        return;
    if (convertingCanceled_)
        feedback->onCancel();
    else
        report(*feedback);
}

void QZAbstractVideoSharingFlow::finishedConvertingVideo() {
    // Capturing the bare pointer is enough because endConverting runs the block before it returns.
    endConverting([this](QZTaskFeedback& feedback) { feedback.onFinish(platform::Value(shareFile_.value_or(std::string()))); });
}

void QZAbstractVideoSharingFlow::failedConvertingVideo() {
    endConverting([](QZTaskFeedback& feedback) { feedback.onError(videoNotEncodedError()); });
}

void QZAbstractVideoSharingFlow::cancelConverting() {
    // Two flags are set: the recording's asks the encoding to stop, the flow's decides the report.
    // Nothing is reported here; onCancel follows when the background work has handed back.
    AnimRecording::sharedRecording()->setCancelVideoConversion(true);
    convertingCanceled_ = true;
}

platform::Error QZAbstractVideoSharingFlow::videoNotEncodedError() {
    return platform::Error{sharing::errors::kVideoNotEncodedDomain, sharing::errors::kVideoNotEncodedCode, {}};
}
