/*
 * Builds a panel with a logo, one message and a progress bar, a spinner or neither, and keeps
 * these parts in step as a share moves along. loadViewWithFrame has to run first, because the
 * message, progress and type setters use the subviews it creates. After that progressType_ decides
 * which indicator is visible and where the message sits, while updateView takes the logo from the
 * flow. Table lookups report an unlisted flow with an invalid-argument exception; updateView,
 * updateMessageFrom and showFlowError absorb that one kind and let others through.
 */
#include "sharing/views/QZSharingMessageProgressCommonView.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/views/QZSharingLabel.h"

#include "shell/widgets/QZProgressBar.h"

#include "platform/core/Error.h"
#include "platform/core/Format.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

#include <cmath>

namespace {

// On a tablet the message and the bar sit below the logo (centred 130 points down, 80 high) in
// the phones' order: logo, message, bar, spinner. At 90 and 180 they would cover the logo.
constexpr double kTabletLabelTop = 290;
// The tablet label is 84 high, so from 290 it ends at 374, 6 points above the bar. Check this gap
// when changing either constant.
constexpr double kTabletBarTop = 380;

// Keeps the size and rounds only the origin down to whole points: a box 230 wide in a panel from 0
// to 321 starts at floor(160.5 - 115) = 45.
platform::Rect centredIn(const platform::Rect& outer, platform::Size size) {
    return platform::Rect::make(std::floor(outer.midX() - size.width / 2), std::floor(outer.midY() - size.height / 2),
                                size.width, size.height);
}

} // namespace

void QZSharingMessageProgressCommonView::throwInvalid(const std::string& reason) {
    throw platform::NamedException(platform::NamedException::kInvalidArgument, reason);
}

void QZSharingMessageProgressCommonView::throwUnknownShareType(const QZSharingFlow& flow) {
    throwInvalid(platform::format("Unknown shareType=%d", static_cast<int>(flow.shareType())));
}

std::string QZSharingMessageProgressCommonView::testErrorText(const platform::Error& error) {
    return platform::format("Error %d: %@", static_cast<long long>(error.code), error.localizedDescription());
}

void QZSharingMessageProgressCommonView::updateMessageFrom(
    const std::function<std::optional<std::string>()>& lookUp) {
    std::optional<std::string> text;
    try {
        text = lookUp();
    } catch (const platform::NamedException& e) {
        if (e.name() != platform::NamedException::kInvalidArgument)
            throw;
    }
    // After a swallowed lookup failure text is still empty, and it is passed on all the same so
    // that it clears a message left by an earlier flow.
    updateMessage(text ? std::optional<std::string>(localized(*text)) : std::nullopt);
}

void QZSharingMessageProgressCommonView::showFlowError(const platform::Error& error,
                                                       const std::function<std::string()>& title,
                                                       const std::function<std::string()>& message,
                                                       const std::vector<std::string>& others) {
    std::string titleText, messageText;
    try {
        titleText = title();
        messageText = message();
    } catch (const platform::NamedException& e) {
        if (e.name() != platform::NamedException::kInvalidArgument)
            throw;
        // Both texts are replaced even if the title was found and only the message lookup threw,
        // so the alert does not pair a table title with a fallback message.
        titleText = localized("Error");
        messageText = error.localizedDescription();
    }
    showErrorAlert(titleText, messageText, others);
}

void QZSharingMessageProgressCommonView::loadViewWithFrame(const platform::Rect& frame) {
    QZSharingCommonView::loadViewWithFrame(frame);
    // A repeated load would otherwise leave the previous logo, label, bar and spinner in the view
    // beneath the new ones. On the first load all four pointers are null and are skipped.
    for (const auto& old : std::vector<std::shared_ptr<platform::View>>{iconImageView_, progressLabel_, progressBar_,
                                                                         indeterminateProgress_})
        if (old)
            old->removeFromSuperview();
    // Matches the fresh subviews, which start with the label centred and both indicators hidden.
    // With the old type kept, setProgressType for that same type would return early and leave the
    // new bar or spinner hidden.
    progressType_ = kMessageOnly;
    const auto panel = backgroundView()->frame();

    iconImageView_ = platform::ImageView::create();
    addSubview(iconImageView_);

    progressLabel_ = QZSharingLabel::create(centredIn(panel, {byIdiom(420, 230), byIdiom(84, 56)}));
    progressLabel_->setText("[Change me]");
    addSubview(progressLabel_);

    progressBar_ = QZProgressBar::create(platform::Rect::make(0, 0, 0, 0), 0);
    const auto barSize = progressBar_->frame().size;
    progressBar_->setFrame(platform::Rect::make(std::floor(panel.midX() - barSize.width / 2),
                                                panel.minY() + byDevice(kTabletBarTop, 310, 266), barSize.width,
                                                barSize.height));
    progressBar_->setHidden(true);
    addSubview(progressBar_);

    indeterminateProgress_ = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
    // Stopping must not alter visibility, since setProgressType and viewWillAppear control it
    // through the hidden flag.
    indeterminateProgress_->setHidesWhenStopped(false);
    const auto spinnerSize = indeterminateProgress_->frame().size;
    indeterminateProgress_->setFrame(platform::Rect::make(std::floor(panel.midX() - spinnerSize.width / 2),
                                                          std::floor(panel.midY() + byIdiom(70, 50) - spinnerSize.height / 2),
                                                          spinnerSize.width, spinnerSize.height));
    indeterminateProgress_->setHidden(true);
    addSubview(indeterminateProgress_);
    if (closeButton())
        bringSubviewToFront(closeButton());
}

void QZSharingMessageProgressCommonView::setProgressType(unsigned type) {
    // The type is unsigned, so this upper bound alone rejects everything outside 0 to 2; a 3
    // raises before any state or view has changed.
    if (type > kSpinner)
        throwInvalid(platform::format("Unknown progressType %d", static_cast<int>(type)));
    if (type == progressType_)
        return;
    progressType_ = type;
    indeterminateProgress_->setHidden(type != kSpinner);
    progressBar_->setHidden(type != kProgressBar);
    const auto panel = backgroundView()->frame();
    auto label = progressLabel_->frame();
    if (type == kMessageOnly) {
        progressLabel_->setFrame(centredIn(panel, label.size));
    } else {
        // Only the origin moves; the size set at load is kept. In a panel whose top is 20, the two
        // phone layouts put the label at 260 or 216.
        label.origin = {std::floor(panel.midX() - label.size.width / 2),
                        panel.minY() + byDevice(kTabletLabelTop, 240, 196)};
        progressLabel_->setFrame(label);
    }
}

void QZSharingMessageProgressCommonView::viewWillAppear() {
    QZSharingCommonView::viewWillAppear();
    // The spinner is started for every type, so a later switch to kSpinner while the view is up
    // only has to unhide it.
    indeterminateProgress_->startAnimating();
    // Our spinner shows itself when it starts; only the spinner type shows it.
    indeterminateProgress_->setHidden(progressType_ != kSpinner);
}

void QZSharingMessageProgressCommonView::viewDidDisappear() {
    indeterminateProgress_->stopAnimating();
    QZSharingCommonView::viewDidDisappear();
}

void QZSharingMessageProgressCommonView::updateView(const Flow& flow) {
    if (flow) {
        // A destination without a logo of its own (one whose flow is not built yet) shows none.
        std::shared_ptr<platform::Image> logo;
        try {
            logo = picture(findIconForFlowId(flow->id()));
        } catch (const platform::NamedException& e) {
            if (e.name() != platform::NamedException::kInvalidArgument)
                throw;
        }
        updateIcon(logo);
    }
    if (closeButton())
        closeButton()->setEnabled(true);
}

void QZSharingMessageProgressCommonView::updateIcon(const std::shared_ptr<platform::Image>& image) {
    placeIcon(*iconImageView_, image);
}

std::string QZSharingMessageProgressCommonView::findIconForFlowId(const std::string& id) {
    static const std::pair<const char*, const char*> kLogos[] = {
        {QZSharingFlow::kPhotos, "share_progress_photos_logo"},     {QZSharingFlow::kMail, "share_progress_mail_logo"},
        {QZSharingFlow::kFacebook, "share_progress_facebook_logo"}, {QZSharingFlow::kTest, "share_progress_facebook_logo"},
        {QZSharingFlow::kTwitter, "share_progress_twitter_logo"},   {QZSharingFlow::kYouTube, "share_progress_youtube_logo"},
        {QZSharingFlow::kRenren, "share_progress_renren_logo"},
    };
    for (const auto& [flowId, stem] : kLogos)
        if (id == flowId)
            return pictureName(stem);
    throwInvalid("Unknown icon ID: " + id);
}

void QZSharingMessageProgressCommonView::updateMessage(const std::optional<std::string>& text) {
    progressLabel_->updateTextWithFontSizeAdjustment(text.value_or(std::string()));
}

void QZSharingMessageProgressCommonView::updateProgress(float progress) { progressBar_->setProgress(progress); }

void QZSharingMessageProgressCommonView::onClosePress() {
    // Against a second cancel while the first is on its way.
    if (closeButton())
        closeButton()->setEnabled(false);
    // The button is already disabled when the base handler runs, so if that leads straight to
    // updateView, the button it enables again stays enabled.
    QZSharingCommonView::onClosePress();
}

// Does nothing while there is no button, unlike setCloseButtonShown in QZSharingView, which
// creates one.
void QZSharingMessageProgressCommonView::showCloseButton(bool shown) {
    if (closeButton())
        closeButton()->setHidden(!shown);
}
