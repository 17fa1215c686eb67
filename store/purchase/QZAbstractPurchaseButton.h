#pragma once

// QZAbstractPurchaseButton: one pack button of the store's list, tagged with its purchase type:
// the pack picture, the price, the pack text with the unit icon after it (or on two lines), an
// optional "+ NO ADS" line, and a spinner that replaces the content while busy. A type whose pack
// yields no text leaves the button empty with a zero frame. The product subclass answers the
// pack texts, pictures and line choices of its own types. Main thread only.
//
//   auto button = QZTuftinPurchaseButton::initWithPack(pack, 100);

#include "store/purchase/PurchaseButtonWithOffers.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class ActivityIndicator;
class Image;
class ImageView;
class Label;
} // namespace platform

class PurchasePack;
class QZLabel;

class QZAbstractPurchaseButton : public PurchaseButtonWithOffers {
public:
    // Purchase types the buttons know.
    static constexpr int kTypeOffer = 3;
    static constexpr int kTypeSmall = 100;
    static constexpr int kTypeMedium = 101;
    static constexpr int kTypeBig = 102;
    static constexpr int kTypeUnlockAllPuzzles = 103;
    static constexpr int kTypeInfinite = 201105059;
    static constexpr int kTypeNewsletter = 201108021;
    static constexpr int kTypePushRegister = 201108022;
    static constexpr int kTypeFBLike = 201201182;
    static constexpr int kTypeFBInvite = 201201183;
    static constexpr int kTypeRestore = 201208111;
    static constexpr int kTypeDailyReminder = 201212111;
    static constexpr int kTypeVideo = 201307111;

    std::string className() const override { return "QZAbstractPurchaseButton"; }

    // Zero frame, pack, tag, then createWithPack.
    void initWithPackAndTag(std::shared_ptr<PurchasePack> pack, int type);
    void createWithPack(const std::shared_ptr<PurchasePack>& pack);
    // The unit icon follows the pack text.
    void updateImagePosition();
    void setLabelText(const std::optional<std::string>& text) override;
    void showSpinner(bool on) override;

    virtual std::optional<std::string> findPriceText(int type, const std::shared_ptr<PurchasePack>& pack);
    virtual std::optional<std::string> findPackText(int type, const std::shared_ptr<PurchasePack>& pack);
    // Raises NSInternalInconsistencyException "Unknown purchase button %d" for an unknown type.
    virtual std::shared_ptr<platform::Image> findPackImage(int type);
    std::shared_ptr<platform::Image> findUnitIcon();
    virtual bool showDoubleLinedLabel(int type);
    virtual bool showNoAdsLabel(int type);

    const std::shared_ptr<PurchasePack>& pack() const { return pack_; }
    const std::shared_ptr<platform::ImageView>& packImageView() const { return packImageView_; }
    const std::shared_ptr<QZLabel>& packLabel() const { return packLabel_; }
    const std::shared_ptr<platform::Label>& packNoAdsLabel() const { return packNoAdsLabel_; }
    const std::shared_ptr<platform::Label>& priceLabelView() const { return priceLabel_; }
    const std::shared_ptr<platform::ImageView>& packIconView() const { return packIconView_; }
    const std::shared_ptr<platform::ActivityIndicator>& packSpinner() const { return packSpinner_; }

protected:
    // The amount text of the pack's first button item; nothing without items.
    static std::optional<std::string> firstItemAmount(const std::shared_ptr<PurchasePack>& pack);
    static std::string localized(const char* key);

private:
    std::shared_ptr<PurchasePack> pack_;
    std::shared_ptr<platform::ImageView> packImageView_;
    std::shared_ptr<QZLabel> packLabel_;
    std::shared_ptr<platform::Label> packNoAdsLabel_;
    std::shared_ptr<platform::Label> priceLabel_;
    std::shared_ptr<platform::ImageView> packIconView_;
    std::shared_ptr<platform::ActivityIndicator> packSpinner_;
};
