#pragma once

// QZSharingAuthorizingView: the share screen's view while a service signs the user in: the logo,
// "Uploading video..." (or "Uploading image...") and a spinner; the close button only when the
// flow can cancel. The device stays awake while it shows. An error shows its alert by flow,
// domain and code; for a Google account without a YouTube channel a second button, "Link my
// account", opens the video site's channel page ("youtube.mobile" + "/create_channel") before the
// alert steps back (action 6). A flow outside the tables shows the error's own description.
// Main thread only.

#include "sharing/views/QZSharingMessageProgressCommonView.h"

#include "platform/core/Error.h"

#include <memory>
#include <string>

class QZSharingAuthorizingView : public QZSharingMessageProgressCommonView {
public:
    // The service address the channel page lies under.
    static constexpr const char* kChannelService = "youtube.mobile";
    static constexpr const char* kChannelPath = "/create_channel";

    static std::shared_ptr<QZSharingAuthorizingView> create() { return std::make_shared<QZSharingAuthorizingView>(); }
    std::string className() const override { return "QZSharingAuthorizingView"; }

    void loadViewWithFrame(const platform::Rect& frame) override;
    void updateView(const Flow& flow) override;
    // A video flow "FB", "TW", "YT" or a picture flow "TEST"; others raise NSInvalidArgumentException.
    static std::string findProgressStringForFlow(const QZSharingFlow& flow);
    void viewDidAppear() override;
    void showError(const platform::Error& error, const Flow& flow) override;
    // The alert's texts; a flow outside the message table raises NSInvalidArgumentException.
    static std::string findErrorTitleForError(const platform::Error& error, const QZSharingFlow& flow);
    static std::string findErrorMessageForError(const platform::Error& error, const QZSharingFlow& flow);
    // The YouTube flow's account-not-linked error.
    static bool isChannelMissingError(const platform::Error& error);

protected:
    void errorAlertDismissed(int buttonIndex) override;

private:
    bool offersChannelLink_ = false;
};
