#pragma once

// QZSharingMainView: the share screen's first view, one button per flow in the order given.
// Main thread only. On a
// link share screen it is marked with the published flow whose link it shares.

#include "sharing/views/QZSharingView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
}
class QZSharingFlow;

class QZSharingMainView : public QZSharingView {
public:
    static std::shared_ptr<QZSharingMainView> initWithSharingFlows(std::vector<std::shared_ptr<QZSharingFlow>> flows);
    std::string className() const override { return "QZSharingMainView"; }
    // Adds "Close" (action 3) below the flows' buttons.
    void loadViewWithFrame(const platform::Rect& frame) override;

    const std::vector<std::shared_ptr<QZSharingFlow>>& sharingFlows() const { return flows_; }
    // The flows' buttons, in the flows' order, titled with the destinations' names; each fires
    // action 5 with its flow.
    const std::vector<std::shared_ptr<platform::Button>>& flowButtons() const { return buttons_; }
    // "Play", firing action 4; shown when the screen has a playback screen.
    const std::shared_ptr<platform::Button>& playButton() const { return playButton_; }
    void setPlayButtonShown(bool shown);
    // The button text of a flow id ("" for an unknown id).
    static std::string buttonTextForId(const std::string& id);

    const std::shared_ptr<QZSharingFlow>& linkSharingFlow() const { return linkSharingFlow_; }
    void setLinkSharingFlow(std::shared_ptr<QZSharingFlow> flow) { linkSharingFlow_ = std::move(flow); }

private:
    std::vector<std::shared_ptr<QZSharingFlow>> flows_;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
    std::shared_ptr<platform::Button> playButton_;
    std::shared_ptr<QZSharingFlow> linkSharingFlow_;
};
