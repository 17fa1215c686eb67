/*
 * Builds one grid tile and fills it from whichever entry it is given, so the same tile can be
 * reused for another entry. setGridItem shows the entry and requests its icon if that is absent;
 * the icon-changed notification later brings the picture in through showIcon. Taps report to the
 * shared grid, let the entry open its target and reach the delegate for closing the grid or
 * composing mail. Tiles must come from create, since the constructor alone leaves the subviews
 * null.
 */
#include "marketing/gridui/QZAppsGridItemView.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/detail/GridScreenSupport.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using marketing::detail::gridImagePath;
using marketing::detail::isPadIdiom;

QZAppsGridItemView::QZAppsGridItemView(const platform::Rect& frame) : platform::View(frame) {}

QZAppsGridItemView::~QZAppsGridItemView() { platform::NotificationCenter::defaultCenter().removeObserver(iconToken_); }

std::shared_ptr<QZAppsGridItemView> QZAppsGridItemView::create(const platform::Rect& frame) {
    auto tile = std::make_shared<QZAppsGridItemView>(frame);
    // build() calls shared_from_this, which works only once a shared_ptr owns the tile, so it
    // cannot run in the constructor.
    tile->build();
    return tile;
}

void QZAppsGridItemView::build() {
    const bool pad = isPadIdiom();
    setBackgroundColor(platform::Color::clear());
    setClipsToBounds(true);
    const double width = frame().size.width;

    imgCheck_ = platform::ImageView::createWithImage(imageNamed(gridImagePath(pad ? "install-iPad.png" : "install.png")));
    auto badge = imgCheck_->frame();
    // The gift button is placed at this same spot, so setGridItem never shows the badge and the
    // gift together.
    imgCheck_->setFrame({pad ? 108 : 56.4, 0, badge.size.width, badge.size.height});
    imgCheck_->setHidden(true);

    const double icon = pad ? 72 : 57;
    // Truncating keeps the icon on a whole point: a 94 point tile gives (94 - 57) / 2 = 18.5, so
    // 18.
    iconButton_ = platform::Button::create(platform::ButtonType::custom,
                                           {std::trunc((width - icon) / 2), pad ? 19.0 : 14.0, icon, icon});
    iconButton_->imageView()->setCornerRadius(10);
    iconButton_->imageView()->setClipsToBounds(true);
    // The tile owns the button, so a strong capture in its action would form a cycle and keep the
    // tile alive for good.
    std::weak_ptr<QZAppsGridItemView> weak = std::static_pointer_cast<QZAppsGridItemView>(shared_from_this());
    iconButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->iconSelected();
    });

    iconLabel_ = platform::Label::create(pad ? platform::Rect{0, 94, 180, 20} : platform::Rect{0, 74, 94, 18});
    iconLabel_->setFont(platform::Font::boldSystemFont(pad ? 15 : 12));
    iconLabel_->setNumberOfLines(1);
    iconLabel_->setTextColor(platform::Color::white());
    iconLabel_->setTextAlignment(platform::TextAlignment::center);
    iconLabel_->setBackgroundColor(platform::Color::clear());
    iconLabel_->setOpaque(false);
    iconLabel_->setAdjustsFontSizeToFitWidth(true);
    iconLabel_->setMinimumFontSize(8);
    iconLabel_->setShadowColor(platform::Color::black());
    iconLabel_->setShadowOffset({1, 1});

    addSubview(iconButton_);
    addSubview(iconLabel_);
    // Added last so that it lies above the icon, whose right part it overlaps.
    addSubview(imgCheck_);

    // Registered for all senders because the tile's entry changes over time; the block compares
    // the sender with the entry shown at that moment.
    iconToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        QZAppsGridItem::kIconChangedNotification, nullptr, [weak](const platform::Notification& notification) {
            auto self = weak.lock();
            if (self && self->gridItem_ && notification.object == self->gridItem_)
                self->showIcon();
        });
}

void QZAppsGridItemView::showIcon() {
    iconButton_->setImage(gridItem_ ? gridItem_->iconImage() : nullptr, platform::ControlState::normal);
}

void QZAppsGridItemView::setGridItem(std::shared_ptr<QZAppsGridItem> item) {
    gridItem_ = std::move(item);
    // The badge and gift button may stay as they are here, because the whole tile is hidden and
    // the next entry sets both again.
    if (!gridItem_) {
        iconLabel_->setText({});
        iconButton_->setImage(nullptr, platform::ControlState::normal);
        setHidden(true);
        return;
    }
    if (!gridItem_->iconImage())
        gridItem_->loadIconImageForIconUrl(false);
    // Shows what is there now, possibly nothing; a later icon notification repeats this call.
    showIcon();
    iconLabel_->setText(gridItem_->title().value_or(""));
    const bool gift = gridItem_->giftIconEnabled();
    imgCheck_->setHidden(!(gridItem_->isAppInstalled() && !gift));
    if (gift && !giftButton_) {
        const bool pad = isPadIdiom();
        // A free app, or a grid without a gift address, gets the send picture, since the tap then
        // leads to a mail. A paid app with a gift address gets the gift picture.
        const bool send = gridItem_->isFreeApp() || !QZAppsGrid::sharedAppsGrid()->appStoreGiftUrl();
        const std::string name = send ? (pad ? "send-iPad.png" : "send.png") : (pad ? "gift-iPad.png" : "gift.png");
        auto picture = imageNamed(gridImagePath(name));
        // Without a picture the button gets an empty size instead of a null image being read.
        const auto size = picture ? picture->size() : platform::Size{};
        giftButton_ = platform::Button::create(platform::ButtonType::custom,
                                               {pad ? 108 : 56.4, 0, size.width, size.height});
        giftButton_->setImage(picture, platform::ControlState::normal);
        std::weak_ptr<QZAppsGridItemView> weak = std::static_pointer_cast<QZAppsGridItemView>(shared_from_this());
        giftButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
            if (auto self = weak.lock())
                self->giftIconSelected();
        });
        addSubview(giftButton_);
    }
    if (giftButton_)
        giftButton_->setHidden(!gift);
    setHidden(false);
}

void QZAppsGridItemView::setIconImage(std::shared_ptr<platform::Image> image) {
    if (!image || !gridItem_)
        return;
    gridItem_->setIconImage(std::move(image));
    showIcon();
}

// This application's own entry is tested first, so its tap is reported but opens nothing, even
// though the app is installed. The click is reported before anything opens, and the grid is asked
// to close in every case.
void QZAppsGridItemView::iconSelected() {
    if (!gridItem_)
        return;
    // Closing the grid may release the last other reference to this tile while its method is still
    // running.
    auto keepAlive = shared_from_this();
    auto grid = QZAppsGrid::sharedAppsGrid();
    if (gridItem_->isThisAppItem()) {
        grid->didClickOnGridItemWillOpenAppOnDevice(*gridItem_);
    } else if (gridItem_->isAppInstalled()) {
        grid->didClickOnGridItemWillOpenAppOnDevice(*gridItem_);
        gridItem_->openAppDeviceUrl();
    } else {
        grid->didClickOnGridItemWillOpenAppStorePage(*gridItem_);
        gridItem_->openAppStoreUrl();
    }
    closeGridView();
}

void QZAppsGridItemView::giftIconSelected() {
    if (!gridItem_)
        return;
    auto keepAlive = shared_from_this();
    if (!gridItem_->isFreeApp()) {
        QZAppsGrid::sharedAppsGrid()->didClickOnGridItemGiftIcon(*gridItem_);
        // A false result means no gift page was opened, and the tap falls through to the mail.
        if (gridItem_->openAppStoreGiftUrl())
            return;
    }
    openTellAFriendEMail();
}

void QZAppsGridItemView::openTellAFriendEMail() {
    // The mail links to the store page, so an entry without a store address sends none.
    if (!gridItem_ || !gridItem_->appStoreURL())
        return;
    if (auto d = delegate())
        d->sendTellAFriendEmail(gridItem_);
}

void QZAppsGridItemView::closeGridView() {
    if (auto d = delegate())
        d->closeGridView();
}
