#pragma once

// RichMediaAdView: the simulated MoPub library's banner view for rich-media ads: one ad per ad
// unit and keywords at a given size. A filled response is told to the delegate with the
// simulator's creative for the network (its HTML text, made before the ad renders), then
// "rendering" draws it: the simulator's scripted content image as the view's layer contents, or
// else the creative's text (markup taken out; there is no HTML engine) on a card in the
// network's colour with clear pixels around it; and the delegate hears of the load. A tap on the
// loaded view opens its full-screen view (the modal pair: will present, and did dismiss when the
// user taps that view's Close or the simulated user closes it, AdSimulator::closeFullScreen).
// The ad's own close control, a button titled "Close" over what it draws (or
// AdSimulator::useCloseControl), asks the delegate to close the ad. The network is
// "mopub_premium". Made and used on the main thread; the delegate is told on the main thread,
// or on the simulator's worker thread when a test asks. Subclasses are made with
// std::make_shared and then the view is used like any other.
//
//   auto ad = std::make_shared<RichMediaAdView>(unitId, Size{320, 480});
//   ad->setDelegate(controller);
//   ad->setKeywords("qzw:320,...");
//   ad->loadAd();

#include "platform/ads/AdSimulator.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class AdScreen;
class Button;
class RichMediaAdView;
class ViewController;

class RichMediaAdViewDelegate {
public:
    virtual ~RichMediaAdViewDelegate() = default;
    virtual std::shared_ptr<ViewController> viewControllerForPresentingModalView() = 0;
    virtual void adViewDidLoadAd(RichMediaAdView& view) = 0;
    virtual void adViewDidFailToLoadAd(RichMediaAdView& view) = 0;
    virtual void willPresentModalViewForAd(RichMediaAdView& view) = 0;
    virtual void didDismissModalViewForAd(RichMediaAdView& view) = 0;
    // Outside the library's declared protocol: the response (its HTML text, nothing when it has
    // none) before the ad renders, and the ad's own close control.
    virtual void adViewDidReceiveResponse(RichMediaAdView& view, const std::optional<std::string>& html) {
        (void)view;
        (void)html;
    }
    virtual void adViewDidRequestClose(RichMediaAdView& view) { (void)view; }
};

class RichMediaAdView : public View, public AdSimulatorFront {
public:
    static constexpr const char* kNetwork = "mopub_premium";

    // On the installed simulator (a standalone one when the installed ad service is another).
    RichMediaAdView(std::string adUnitId, Size size);

    const std::string& adUnitId() const { return adUnitId_; }
    // Not retained.
    void setDelegate(std::weak_ptr<RichMediaAdViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void clearDelegate() { delegate_.reset(); }
    void setKeywords(const std::string& keywords);
    void setIgnoresAutorefresh(bool ignores);
    void loadAd();
    bool hasLoadedAd() const { return loaded_; }
    bool isFullScreenOpen() const { return fullScreenOpen_; }
    // The view that shows the ad's content inside this one; this simulator draws the content as
    // the view's own layer contents and has none.
    std::shared_ptr<View> adContentView() const { return nullptr; }

    // The user's part.
    bool openFullScreen() override;
    bool closeFullScreen() override;
    bool useCloseControl() override;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    std::string className() const override { return "RichMediaAdView"; }

    // The ad's own close control (a button titled "Close"); null before the ad is loaded.
    const std::shared_ptr<Button>& closeControl() const { return closeControl_; }

private:
    void answer(bool filled);
    void render(const std::optional<std::string>& html);
    template <typename Fn> void tell(Fn fn);

    std::string adUnitId_;
    Size size_;
    std::shared_ptr<AdSimulator> simulator_;
    std::weak_ptr<RichMediaAdViewDelegate> delegate_;
    bool loaded_ = false;
    bool fullScreenOpen_ = false;
    std::shared_ptr<Button> closeControl_;
    std::shared_ptr<AdScreen> expanded_;
};

} // namespace platform
