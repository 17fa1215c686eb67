#pragma once

// QZAppsGridItemView: one tile of the native grid: the app's icon as a button (rounded, radius
// 10), its name under it (shrinking down to 8 points), the installed badge on installed apps, and
// on this application's own tile a gift or send button, made on first need. An icon tap logs the
// click, starts the installed app or opens its store page (this app's own tile opens nothing) and
// asks the delegate to close the grid; the gift tap opens the gift page or, for a free app or
// without a gift page, has the delegate compose the tell-a-friend mail.
//
// Main thread only. Observes "qzgriditemiconchanged" for its life. The delegate is not retained.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
} // namespace platform

class QZAppsGridItem;

class QZAppsGridItemViewDelegate {
public:
    virtual ~QZAppsGridItemViewDelegate() = default;
    virtual void closeGridView() {}
    virtual void sendTellAFriendEmail(const std::shared_ptr<QZAppsGridItem>& item) { (void)item; }
};

class QZAppsGridItemView : public platform::View {
public:
    explicit QZAppsGridItemView(const platform::Rect& frame);
    ~QZAppsGridItemView() override;
    // initWithFrame:
    static std::shared_ptr<QZAppsGridItemView> create(const platform::Rect& frame);

    // Shows the entry; null clears the name and icon and hides the tile.
    void setGridItem(std::shared_ptr<QZAppsGridItem> item);
    const std::shared_ptr<QZAppsGridItem>& gridItem() const { return gridItem_; }
    // Stores the image in the entry and shows it; nothing for null.
    void setIconImage(std::shared_ptr<platform::Image> image);

    void iconSelected();
    void giftIconSelected();
    void openTellAFriendEMail();
    void closeGridView();

    const std::shared_ptr<platform::Button>& iconButton() const { return iconButton_; }
    // Null until an entry with the gift icon was shown.
    const std::shared_ptr<platform::Button>& giftButton() const { return giftButton_; }
    const std::shared_ptr<platform::Label>& iconLabel() const { return iconLabel_; }
    const std::shared_ptr<platform::ImageView>& imgCheck() const { return imgCheck_; }
    std::shared_ptr<QZAppsGridItemViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZAppsGridItemViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string className() const override { return "QZAppsGridItemView"; }

private:
    void build();
    void showIcon();

    std::shared_ptr<QZAppsGridItem> gridItem_;
    std::shared_ptr<platform::Button> iconButton_;
    std::shared_ptr<platform::Button> giftButton_;
    std::shared_ptr<platform::Label> iconLabel_;
    std::shared_ptr<platform::ImageView> imgCheck_;
    std::weak_ptr<QZAppsGridItemViewDelegate> delegate_;
    platform::NotificationCenter::Token iconToken_{};
};
