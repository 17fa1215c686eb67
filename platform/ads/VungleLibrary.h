#pragma once

// VungleLibrary: the simulated Vungle library, whose operations are class-level in the real one:
// one object per process (kept by the simulator). It takes default user data (with an ad
// orientation), starts with an app id and that data, allows auto-rotation, has one delegate, says
// whether an ad is available and plays an incentivised ad over a controller. Once started it
// caches an ad by the network "vungle"'s next outcome and reports its status: 0 (okay; an ad is
// available after a fill), 1 (network error) or 2 (disk error, for a no fill whose error text is
// "disk"); a no fill with the error text "empty" reports 0 with no ad. After each play it caches
// the next ad. The ad plays for the simulator's play length and is then reported played in full,
// or its Close ends it early; the simulated user's close (AdSimulator::closeFullScreen("vungle"))
// reports it played in full or not as AdSimulator::setVideoPlay says. Then the ad view disappears,
// saying whether a store product view follows (setOpensStoreView); a second close closes that
// store view.
// Made and used on the main thread; the delegate hears on the main thread, or on the simulator's
// worker thread when a test asks for that.

#include "platform/ads/AdSimulator.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class AdScreen;
class ViewController;

class VungleLibraryDelegate {
public:
    enum Status { kStatusOkay = 0, kStatusNetworkError = 1, kStatusDiskError = 2 };
    // What a finished play says.
    struct PlayData {
        bool playedFull = false;
        double playTime = 0;
    };

    virtual ~VungleLibraryDelegate() = default;
    virtual void vungleStatusUpdate(int status) = 0;
    virtual void vungleMoviePlayed(const PlayData& data) = 0;
    virtual void vungleViewWillAppear() = 0;
    virtual void vungleViewDidDisappear(bool willShowProductView) = 0;
    virtual void vungleAppStoreViewDidDisappear() = 0;
};

class VungleLibrary final : public Object, public AdSimulatorFront {
public:
    static constexpr const char* kNetwork = "vungle";
    static constexpr const char* kOrientationKey = "orientation";

    static std::shared_ptr<VungleLibrary> shared();

    Dictionary defaultUserData() const { return Dictionary{{kOrientationKey, Value(0)}}; }
    void start(const std::string& appId, const Dictionary& userData);
    bool isStarted() const { return started_; }
    void allowAutoRotate(bool allow);
    // Not retained; one for the library.
    void setDelegate(std::weak_ptr<VungleLibraryDelegate> delegate);
    std::shared_ptr<VungleLibraryDelegate> delegate() const { return delegate_.lock(); }
    // Safe from any thread.
    bool adIsAvailable() const { return available_; }
    void playIncentivizedAd(const std::shared_ptr<ViewController>& parent, bool animated, bool showClose,
                            const std::optional<std::string>& userTag);
    bool isPlaying() const { return adView_ != nullptr; }

    // The next plays end with the store's product view opened over the app.
    void setOpensStoreView(bool opens) { opensStoreView_ = opens; }

    bool openFullScreen() override { return false; }
    bool closeFullScreen() override;

    std::string className() const override { return "VungleLibrary"; }

    struct Private;
    VungleLibrary(const Private&, std::shared_ptr<AdSimulator> simulator);

private:
    void cacheAd();
    // The video's end: watched to the end or closed early.
    void endPlay(bool playedFull);
    template <typename Fn> void tell(Fn fn) { simulator_->tell(kNetwork, shared_from_this(), delegate_, std::move(fn)); }

    std::shared_ptr<AdSimulator> simulator_;
    std::weak_ptr<VungleLibraryDelegate> delegate_;
    std::string appId_;
    bool started_ = false;
    bool caching_ = false;
    std::atomic<bool> available_{false};
    bool opensStoreView_ = false;
    bool storeViewShown_ = false;
    std::shared_ptr<AdScreen> adView_;
};

} // namespace platform
