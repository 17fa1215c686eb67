#pragma once

// QZSharingMainView: the share screen's first view, one button per flow in the order given. On a
// link share screen it is marked with the published flow whose link it shares.

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
}
class QZSharingFlow;

class QZSharingMainView : public platform::View {
public:
    static std::shared_ptr<QZSharingMainView> initWithSharingFlows(std::vector<std::shared_ptr<QZSharingFlow>> flows);
    std::string className() const override { return "QZSharingMainView"; }

    const std::vector<std::shared_ptr<QZSharingFlow>>& sharingFlows() const { return flows_; }
    // The flows' buttons, in the flows' order, titled with the flow ids.
    const std::vector<std::shared_ptr<platform::Button>>& flowButtons() const { return buttons_; }

    const std::shared_ptr<QZSharingFlow>& linkSharingFlow() const { return linkSharingFlow_; }
    void setLinkSharingFlow(std::shared_ptr<QZSharingFlow> flow) { linkSharingFlow_ = std::move(flow); }

private:
    std::vector<std::shared_ptr<QZSharingFlow>> flows_;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
    std::shared_ptr<QZSharingFlow> linkSharingFlow_;
};
