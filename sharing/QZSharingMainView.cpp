/*
 * Stacks one fixed-size button per flow from top to bottom and sizes the view to hold them.
 * Buttons and flows share their indexes, so both lists must stay in step.
 */
#include "sharing/QZSharingMainView.h"

#include "sharing/QZSharingFlow.h"

#include "platform/ui/Button.h"

namespace {

constexpr double kButtonWidth = 220;
constexpr double kButtonHeight = 44;
constexpr double kButtonGap = 10;

} // namespace

std::shared_ptr<QZSharingMainView>
QZSharingMainView::initWithSharingFlows(std::vector<std::shared_ptr<QZSharingFlow>> flows) {
    auto view = std::make_shared<QZSharingMainView>();
    view->flows_ = std::move(flows);
    double y = 0;
    for (const auto& flow : view->flows_) {
        auto button = platform::Button::create(platform::ButtonType::roundedRect,
                                                platform::Rect::make(0, y, kButtonWidth, kButtonHeight));
        button->setTitle(flow->id(), platform::ControlState::normal);
        view->addSubview(button);
        view->buttons_.push_back(button);
        y += kButtonHeight + kButtonGap;
    }
    // y has moved on 54 per flow, so two flows give buttons at 0 and 54 and a height of 108, the
    // gap below the last one included; no flows give 0.
    view->setFrame(platform::Rect::make(0, 0, kButtonWidth, y));
    return view;
}
