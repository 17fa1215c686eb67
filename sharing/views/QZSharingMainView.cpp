#include "sharing/views/QZSharingMainView.h"

#include "sharing/core/QZSharingFlow.h"

#include "platform/ui/Button.h"

#include <utility>

namespace {

constexpr double kButtonWidth = 220;
constexpr double kButtonHeight = 44;
constexpr double kButtonGap = 10;
// Below the view's title.
constexpr double kColumnTop = 40;
constexpr unsigned kActionPlay = 4;
constexpr unsigned kActionFlowSelected = 5;

constexpr std::pair<const char*, const char*> kButtonTexts[] = {
    {QZSharingFlow::kPhotos, "Photos"},   {QZSharingFlow::kMail, "Mail"},         {QZSharingFlow::kFacebook, "Facebook"},
    {QZSharingFlow::kTwitter, "Twitter"}, {QZSharingFlow::kYouTube, "YouTube"},   {QZSharingFlow::kRenren, "Renren"},
    {QZSharingFlow::kSinaWeibo, "Sina Weibo"}, {QZSharingFlow::kTest, "Test"},
};

std::shared_ptr<platform::Button> makeButton(const std::string& title, double y) {
    auto button = platform::Button::create(platform::ButtonType::roundedRect,
                                           platform::Rect::make(0, y, kButtonWidth, kButtonHeight));
    button->setTitle(title, platform::ControlState::normal);
    return button;
}

} // namespace

std::string QZSharingMainView::buttonTextForId(const std::string& id) {
    for (const auto& [flowId, text] : kButtonTexts)
        if (id == flowId)
            return text;
    return {};
}

std::shared_ptr<QZSharingMainView>
QZSharingMainView::initWithSharingFlows(std::vector<std::shared_ptr<QZSharingFlow>> flows) {
    auto view = std::make_shared<QZSharingMainView>();
    view->flows_ = std::move(flows);
    // The first row stays free for "Play".
    double y = kColumnTop + kButtonHeight + kButtonGap;
    for (const auto& flow : view->flows_) {
        auto button = makeButton(buttonTextForId(flow->id()), y);
        std::weak_ptr<QZSharingFlow> weakFlow = flow;
        QZSharingMainView* self = view.get();
        button->addAction(platform::ControlEvent::touchUpInside, [self, weakFlow] {
            if (auto chosen = weakFlow.lock())
                self->fireAction(kActionFlowSelected, chosen);
        });
        view->addSubview(button);
        view->buttons_.push_back(button);
        y += kButtonHeight + kButtonGap;
    }
    view->setFrame(platform::Rect::make(0, 0, kButtonWidth, y));
    return view;
}

void QZSharingMainView::setPlayButtonShown(bool shown) {
    if (!playButton_) {
        if (!shown)
            return;
        playButton_ = makeButton("Play", kColumnTop);
        playButton_->addAction(platform::ControlEvent::touchUpInside, [this] { fireAction(kActionPlay); });
        addSubview(playButton_);
    }
    playButton_->setHidden(!shown);
}

void QZSharingMainView::loadViewWithFrame(const platform::Rect& frame) {
    QZSharingView::loadViewWithFrame(frame);
    setCloseButtonTop(kColumnTop + (kButtonHeight + kButtonGap) * double(buttons_.size() + 1));
    setCloseButtonShown(true);
}
