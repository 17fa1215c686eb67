#pragma once

// AppCircleOfferView: the app-install offer screen a shop panel presents. For now it only keeps
// what the panel gives it (its delegate, the character status, the offer's cookies and the pack)
// and tells the panel closeAppCircleView when it closes. Main thread only.

#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class CharacterStatus;
class PurchasePack;
class PurchaseWithOffers;

class AppCircleOfferView : public platform::ViewController {
public:
    // The layout name: "AppCircleOfferView", "AppCircleOfferViewIpad" on tablets.
    static std::string layoutName(bool tablet) { return tablet ? "AppCircleOfferViewIpad" : "AppCircleOfferView"; }
    static std::shared_ptr<AppCircleOfferView> create(std::shared_ptr<platform::Object> offer, bool tablet);

    std::string className() const override { return "AppCircleOfferView"; }

    void setDelegate(std::weak_ptr<PurchaseWithOffers> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<PurchaseWithOffers> delegate() const { return delegate_.lock(); }
    void setStatus(std::shared_ptr<CharacterStatus> status) { status_ = std::move(status); }
    const std::shared_ptr<CharacterStatus>& status() const { return status_; }
    void setCookies(std::optional<std::string> cookies) { cookies_ = std::move(cookies); }
    const std::optional<std::string>& cookies() const { return cookies_; }
    void setPack(std::shared_ptr<PurchasePack> pack) { pack_ = std::move(pack); }
    const std::shared_ptr<PurchasePack>& pack() const { return pack_; }
    const std::shared_ptr<platform::Object>& offer() const { return offer_; }
    const std::string& layout() const { return layout_; }

    // Dismisses itself and tells the delegate.
    void close();

private:
    std::weak_ptr<PurchaseWithOffers> delegate_;
    std::shared_ptr<CharacterStatus> status_;
    std::optional<std::string> cookies_;
    std::shared_ptr<PurchasePack> pack_;
    std::shared_ptr<platform::Object> offer_;
    std::string layout_;
};
