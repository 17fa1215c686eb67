#pragma once

// QZSharingPublishingView: the share screen's view while the post or upload runs: the logo, a
// spinner and no text for the photo library, else a progress bar and "Uploading video..." (or
// the picture and link texts); the close button only when the flow can cancel. The device stays
// awake while it shows. An error shows its alert by flow, share type, domain and code; a flow
// outside the tables shows the error's own description. Main thread only.

#include "sharing/views/QZSharingMessageProgressCommonView.h"

#include "platform/core/Error.h"

#include <memory>
#include <optional>
#include <string>

class QZSharingPublishingView : public QZSharingMessageProgressCommonView {
public:
    static std::shared_ptr<QZSharingPublishingView> create() { return std::make_shared<QZSharingPublishingView>(); }
    std::string className() const override { return "QZSharingPublishingView"; }

    void updateView(const Flow& flow) override;
    // Nothing for the photo library; an id outside the table raises NSInvalidArgumentException.
    static std::optional<std::string> findProgressStringForFlow(const QZSharingFlow& flow);
    void viewDidAppear() override;
    void showError(const platform::Error& error, const Flow& flow) override;
    static std::string findErrorTitleForError(const platform::Error& error, const QZSharingFlow& flow);
    static std::string findErrorMessageForError(const platform::Error& error, const QZSharingFlow& flow);
};
