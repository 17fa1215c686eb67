#pragma once

// QZSharingMainView: the share screen's first view: a column of destination buttons, one per
// flow that is available at layout, under an optional Play button and the title "Share to:". On a
// link screen it first shows where the video went and titles the column "Share link:".
//
// A press fires action 5 with the button's flow after two gates: with no internet a network
// destination shows the "No internet connection" alert, and while no age is stored (and the
// remote configuration asks for it) any destination but the photo library opens the age gate.
// A stored age of 1-12 leaves only the Photos button. After a publish the buttons of
// destinations that cannot be used twice are disabled, and the next appearance offers the rate
// dialog. Main thread only; the flows are retained, the machine is not.

#include "sharing/views/QZAgeScreeningView.h"
#include "sharing/views/QZSharingCommonView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class AlertView;
class Button;
class ImageView;
} // namespace platform
class QZBorderLabel;
class QZSharingFlow;
class QZSharingLabel;

class QZSharingMainView : public QZSharingCommonView, public QZAgeScreeningViewDelegate {
public:
    static std::shared_ptr<QZSharingMainView> initWithSharingFlows(std::vector<std::shared_ptr<QZSharingFlow>> flows);
    std::string className() const override { return "QZSharingMainView"; }

    void loadViewWithFrame(const platform::Rect& frame) override;

    // The flows in button order; a button's tag is its flow's index here.
    const std::vector<std::shared_ptr<QZSharingFlow>>& sharingFlows() const { return flows_; }
    // The buttons of the flows that were available at layout, in flow order.
    const std::vector<std::shared_ptr<platform::Button>>& flowButtons() const { return buttons_; }
    // Set by the screen before layout when it can replay the recording.
    bool playButtonVisible() const { return playButtonVisible_; }
    void setPlayButtonVisible(bool visible) { playButtonVisible_ = visible; }
    // "Play", firing action 4 (null without one).
    const std::shared_ptr<platform::Button>& playButton() const { return playButton_; }
    // On a link screen, the flow that published the video.
    const std::shared_ptr<QZSharingFlow>& linkSharingFlow() const { return linkSharingFlow_; }
    void setLinkSharingFlow(std::shared_ptr<QZSharingFlow> flow) { linkSharingFlow_ = std::move(flow); }
    bool publishFinished() const { return publishFinished_; }
    void setPublishFinished(bool finished) { publishFinished_ = finished; }
    // The age gate while it shows.
    const std::shared_ptr<QZAgeScreeningView>& ageScreen() const { return ageScreen_; }

    // The column's title and its shade; the link screen's icon and done text.
    const std::shared_ptr<QZBorderLabel>& columnTitleLabel() const { return columnTitle_; }
    const std::shared_ptr<platform::ImageView>& shadeView() const { return shade_; }
    const std::shared_ptr<platform::ImageView>& linkIconView() const { return linkIcon_; }
    const std::shared_ptr<QZSharingLabel>& linkDoneLabel() const { return linkDone_; }
    // The no-internet alert last shown.
    const std::shared_ptr<platform::AlertView>& noInternetAlert() const { return noInternetAlert_; }

    // By the link flow's id ("FB", "YT"); another raises NSInvalidArgumentException.
    static std::string findIconForLinkFlow(const QZSharingFlow& flow);
    static std::string findDoneStringForLinkFlow(const QZSharingFlow& flow);
    // By the share type (0-2); another raises NSInvalidArgumentException.
    static std::string findNoInternetConnectionMessageForFlow(const QZSharingFlow& flow);
    // The button's text and icon by flow id; an unknown id raises NSInvalidArgumentException.
    std::shared_ptr<platform::Button> createButtonForId(const std::string& id);
    virtual std::shared_ptr<platform::Button> createButtonForId(const std::string& id, const std::string& text,
                                                                const std::optional<std::string>& icon);

    void onPlayPress();
    // The remote configuration's age-gate switch; NO when absent.
    virtual bool showAgeScren() const;
    void onSharePress(const std::shared_ptr<platform::Button>& button);
    // Ages 1-12 stored: every destination button but Photos leaves the view.
    void hideAllNotAllowedButtons();
    void showNoInternetConnectionDialogForFlow(const QZSharingFlow& flow);

    // The age gate's answers.
    bool okButtonPressed(const std::shared_ptr<QZAgeScreeningView>& gate) override;
    bool shareToPhotos(const std::shared_ptr<QZAgeScreeningView>& gate) override;
    bool removeAgeScreenView(const std::shared_ptr<QZAgeScreeningView>& gate) override;

    // Keeps the device from sleeping no longer; offers the rate dialog once after a publish.
    void viewDidAppear() override;
    void onPublishFinishForFlow(const Flow& flow) override;
    void onPublishError(const platform::Error& error, const Flow& flow) override;

private:
    void clearLayout();
    // Where the column starts: below the link header, or at the panel's fixed height.
    double layOutHeader(const platform::Rect& frame, double panelTop);
    std::shared_ptr<platform::Button> buttonOfFlow(const Flow& flow) const;
    std::shared_ptr<QZSharingMainView> self();

    std::vector<std::shared_ptr<QZSharingFlow>> flows_;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
    std::shared_ptr<platform::Button> playButton_;
    std::shared_ptr<QZSharingFlow> linkSharingFlow_;
    std::shared_ptr<QZAgeScreeningView> ageScreen_;
    std::shared_ptr<QZBorderLabel> columnTitle_;
    std::shared_ptr<platform::ImageView> shade_;
    std::shared_ptr<platform::ImageView> linkIcon_;
    std::shared_ptr<QZSharingLabel> linkDone_;
    std::shared_ptr<platform::AlertView> noInternetAlert_;
    bool playButtonVisible_ = false;
    bool publishFinished_ = false;
};
