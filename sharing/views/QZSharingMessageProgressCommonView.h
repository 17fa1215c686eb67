#pragma once

// QZSharingMessageProgressCommonView: the base of the converting, authorizing, publishing and
// after-publish views: the destination's logo and one message over the panel, with a progress
// bar (type 1), a spinner (type 2) or nothing (type 0) below it. A close press is accepted once
// per appearance: it disables the close button until the next updateView. Main thread only.

#include "sharing/views/QZSharingCommonView.h"

#include "platform/core/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ActivityIndicator;
class Image;
class ImageView;
} // namespace platform
class QZProgressBar;
class QZSharingLabel;

class QZSharingMessageProgressCommonView : public QZSharingCommonView {
public:
    enum ProgressType : unsigned { kMessageOnly = 0, kProgressBar = 1, kSpinner = 2 };

    std::string className() const override { return "QZSharingMessageProgressCommonView"; }

    void loadViewWithFrame(const platform::Rect& frame) override;
    unsigned progressType() const { return progressType_; }
    // Shows the bar or the spinner and places the message above it; another type raises
    // NSInvalidArgumentException "Unknown progressType %d".
    void setProgressType(unsigned type);

    void viewWillAppear() override;
    void viewDidDisappear() override;
    // The flow's logo; the close button enabled again.
    void updateView(const Flow& flow) override;
    void updateIcon(const std::shared_ptr<platform::Image>& image);
    // By flow id; another raises NSInvalidArgumentException "Unknown icon ID: %@".
    static std::string findIconForFlowId(const std::string& id);
    // The message, in the largest font up to the label's own that fits; nothing: no text.
    void updateMessage(const std::optional<std::string>& text);
    void updateProgress(float progress) override;
    void onClosePress() override;

    const std::shared_ptr<platform::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<QZSharingLabel>& progressLabel() const { return progressLabel_; }
    const std::shared_ptr<QZProgressBar>& progressBar() const { return progressBar_; }
    const std::shared_ptr<platform::ActivityIndicator>& indeterminateProgress() const { return indeterminateProgress_; }

protected:
    // The close button shown or hidden by the flow's answer.
    void showCloseButton(bool shown);
    [[noreturn]] static void throwInvalid(const std::string& reason);
    [[noreturn]] static void throwUnknownShareType(const QZSharingFlow& flow);
    // "Error %d: %@" of the test flow: the code and the description, not localized.
    static std::string testErrorText(const platform::Error& error);
    // The message `lookUp` finds, localized. A flow outside the text tables (a destination
    // without its own flow yet) shows no text instead of ending the program.
    void updateMessageFrom(const std::function<std::optional<std::string>()>& lookUp);
    // The error's alert with the texts `lookUp` finds for it. A flow outside the tables (a mail
    // composer's failure, say) shows "Error" and the error's own description instead of ending
    // the program.
    void showFlowError(const platform::Error& error, const std::function<std::string()>& title,
                       const std::function<std::string()>& message, const std::vector<std::string>& others = {});

private:
    unsigned progressType_ = kMessageOnly;
    std::shared_ptr<platform::ImageView> iconImageView_;
    std::shared_ptr<QZSharingLabel> progressLabel_;
    std::shared_ptr<QZProgressBar> progressBar_;
    std::shared_ptr<platform::ActivityIndicator> indeterminateProgress_;
};
