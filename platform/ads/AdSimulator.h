#pragma once

// AdSimulator: the ad networks' stand-in, one scriptable engine on the clock. Nothing is ready
// and no load fills unless a test says so.
//
// Per kind (the AdService interface) it is told whether loads fill, whether they fail (with an
// error text), how long they take and whether premium ads show as floaters; every call is
// recorded in order.
//
// Per network (and per ad unit where a network has several: "network/unit") it answers the
// SDK-shaped fronts (AdNetworkBanner, AdNetworkInterstitial, ChartBoostClient,
// MillennialMediaInterstitials, RichMediaAdView) with a queue of outcomes and a default, no fill unless told
// otherwise. Every delay is a perform on the main run loop; a test may ask for the answers to come
// from a worker thread instead. It keeps every SDK call with its arguments and a timeline of
// (time from its start, network, event), and plays the user's part: a tap on a network's banner
// opens its full-screen view, which the user then closes; a shown interstitial is closed; a
// rich-media ad's own close control is used. It also holds what the networks' libraries keep for
// the process (shared interstitials, the ChartBoost client) and the rich-media ads' scripted HTML
// and content image.
//
// Main thread only, except that answers reach the fronts on the worker thread when asked.
//
//   ads->setFill(AdKind::banner, true);                           // the per-kind interface
//   ads->setOutcomes("mopub", {AdOutcome::fill(2)});              // MoPub's next request fills after 2 s
//   ads->sdkCalls("mopub");                                       // {"adUnitId ...", "keywords ...",
//   "loadAd"}

#include "platform/ads/AdOutcome.h"
#include "platform/ads/AdService.h"
#include "platform/core/Object.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class AdNetworkBanner;
class Image;

// A network front whose full-screen view the simulated user opens and closes (a banner's or a
// rich-media ad's), or whose own close control they use.
class AdSimulatorFront {
public:
    virtual ~AdSimulatorFront() = default;
    virtual bool openFullScreen() = 0;
    virtual bool closeFullScreen() = 0;
    virtual bool useCloseControl() { return false; }
};

class AdSimulator final : public AdService, public Object {
public:
    AdSimulator();
    ~AdSimulator() override;

    // The installed ad service when it is a simulator, else a standalone one (for the fronts).
    static std::shared_ptr<AdSimulator> installed();
    // The object a network's library keeps for the process on the installed simulator, made with
    // make(simulator) on first use and answering the user's part for the network.
    template <typename T, typename Make> static std::shared_ptr<T> sharedFront(const std::string& network, Make make) {
        auto simulator = installed();
        if (auto kept = std::dynamic_pointer_cast<T>(simulator->keptObject(network)))
            return kept;
        std::shared_ptr<T> front = make(simulator);
        simulator->keepObject(network, front);
        simulator->registerFront(network, std::static_pointer_cast<AdSimulatorFront>(front));
        return front;
    }

    struct Call {
        AdKind kind = AdKind::banner;
        std::string operation; // "load", "isReady", "show", "close"
        std::string placement;
        friend bool operator==(const Call&, const Call&) = default;
    };

    void load(AdKind kind, const std::string& placement, LoadCallback done) override;
    bool isReady(AdKind kind, const std::string& placement) override;
    ShowResult show(AdKind kind, const std::string& placement, bool asFloater) override;
    void close(AdKind kind, const std::string& placement) override;

    // An ad of the kind is loaded now (a show does not use it up).
    void setReady(AdKind kind, bool ready) { config_[kind].ready = ready; }
    // Loads of the kind fill (and make the kind ready when they answer).
    void setFill(AdKind kind, bool fill) { config_[kind].fill = fill; }
    // Loads of the kind fail with the error; nothing: they do not fail. A failure wins over fill,
    // and a ready ad of a failing kind cannot be shown.
    void setFailure(AdKind kind, std::optional<std::string> error) {
        config_[kind].failure = std::move(error);
    }
    // Seconds before a load of the kind answers (0: on the next turn of the main loop).
    void setDelay(AdKind kind, double seconds) { config_[kind].delay = seconds; }
    // Every premium ad shows as a floater, whatever the placement asked.
    void setFloater(bool floater) { floater_ = floater; }

    // What was asked, in order, and the calls of one operation.
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> calls(const std::string& operation) const;
    void clearCalls() { calls_.clear(); }
    // The kind's ad is on screen (shown and not closed yet).
    bool isShown(AdKind kind) const;

    std::string className() const override { return "AdSimulator"; }

    // ---- the networks
    // A run's script (the program's --ad-sim file): a JSON object mapping network names to lists
    // of outcome texts (their requests' answers in turn, no fill after them; "play=S" in a list
    // makes the network's videos play S seconds), or to an object {"outcomes": [...], "html":
    // "..."} that also gives the network's creative; and an optional "reachability": "wifi",
    // "cellular" or "none". Nothing, with one line saying why, for a file that cannot be read or
    // is not such an object.
    struct Script {
        std::map<std::string, std::vector<AdOutcome>> outcomes;
        std::map<std::string, double> playSeconds;
        std::map<std::string, std::string> creatives;
        std::optional<std::string> reachability;
    };
    // How long a run's videos play when its script does not say.
    static constexpr double kScriptPlaySeconds = 15;
    static std::optional<Script> readScript(const std::string& path, std::string& error);
    void applyScript(const Script& script);
    // The outcomes of the network's next requests, in order; then its default.
    void setOutcomes(const std::string& network, std::vector<AdOutcome> outcomes);
    void setDefaultOutcome(const std::string& network, AdOutcome outcome);
    // Answers come from a worker thread (after their delay on the main run loop): every network's,
    // or one network's.
    void setCallbacksFromWorkerThread(bool worker) { workerCallbacks_ = worker; }
    bool callbacksFromWorkerThread() const { return workerCallbacks_; }
    void setCallbacksFromWorkerThread(const std::string& network, bool worker) { workerNetworks_[network] = worker; }
    bool callbacksFromWorkerThread(const std::string& network) const;

    // How the simulated user watches a network's rewarded video: to the end, or closed early.
    enum class VideoPlay { full, partial };
    void setVideoPlay(const std::string& network, VideoPlay play) { videoPlays_[network] = play; }
    VideoPlay videoPlay(const std::string& network) const;
    // How long the network's rewarded videos play before they end watched to the end (their
    // Close ends them early); nothing: they play until closed. setDefaultPlayLength covers the
    // networks without a length of their own.
    void setPlayLength(const std::string& network, double seconds) { playLengths_[network] = seconds; }
    void setDefaultPlayLength(std::optional<double> seconds) { defaultPlayLength_ = seconds; }
    std::optional<double> playLength(const std::string& network) const;

    // A front's request: the answer runs once by its outcome (never inline), or never when the
    // outcome is silent.
    using Answer = std::function<void(bool filled, const std::optional<std::string>& error)>;
    void requestAd(const std::string& network, const std::string& unit, Answer answer);

    // An SDK call with its arguments, as one text ("keywords qzw:640,..."), kept per network.
    void recordCall(const std::string& network, const std::string& call);
    std::vector<std::string> sdkCalls(const std::string& network) const;
    struct TimelineEntry {
        double time = 0; // seconds from the simulator's start
        std::string network;
        std::string event;
    };
    void noteEvent(const std::string& network, const std::string& event);
    const std::vector<TimelineEntry>& timeline() const { return timeline_; }
    // Seconds on the clock since the simulator was made.
    double elapsed() const;

    // The user's part: a tap on the network's last filled banner opens its full-screen view; false
    // when it has none. Closing that view; false when none is open.
    bool tapBanner(const std::string& network);
    bool closeFullScreen(const std::string& network);
    // Runs a front's listener call: at once here, or on the worker thread when asked (for every
    // network, or in the second form for that network).
    void deliver(std::function<void()> fn);
    void deliver(const std::string& network, std::function<void()> fn);
    // Tells a front's delegate, read now (on the main thread), fn(delegate) where the network's
    // answers are delivered; nothing when the delegate is gone by then. `keep` stays alive until.
    template <typename Delegate, typename Fn>
    void tell(const std::string& network, std::shared_ptr<Object> keep, std::weak_ptr<Delegate> delegate, Fn fn) {
        deliver(network, [keep = std::move(keep), delegate = std::move(delegate), fn = std::move(fn)] {
            if (auto d = delegate.lock())
                fn(*d);
        });
    }
    // The ad's own close control (a rich-media ad's); false when the network has no such ad.
    bool useCloseControl(const std::string& network);
    // Called by the fronts: the network's last front answers the user's part.
    void registerFront(const std::string& network, const std::weak_ptr<AdSimulatorFront>& front);
    void registerBanner(const std::string& network, const std::shared_ptr<AdNetworkBanner>& banner);

    // ---- what the fronts keep for the whole process, as the networks' libraries do
    // What a rich-media ad's response carries (its HTML text; nothing: no HTML), kDefaultCreative
    // until set, and how it renders (premultiplied ARGB; nothing: the creative's text on a card
    // in the network's colour, with clear pixels around it). A network's own creative wins.
    static const char* const kDefaultCreative;
    void setRichMediaHtml(std::optional<std::string> html) { richMediaHtml_ = std::move(html); }
    const std::optional<std::string>& richMediaHtml() const { return richMediaHtml_; }
    void setCreative(const std::string& network, std::string html) { creatives_[network] = std::move(html); }
    std::optional<std::string> creative(const std::string& network) const;
    void setRichMediaContent(std::shared_ptr<Image> image) { richMediaContent_ = std::move(image); }
    const std::shared_ptr<Image>& richMediaContent() const { return richMediaContent_; }
    // Objects a network's library keeps by name (a shared controller per ad unit, a client).
    std::shared_ptr<Object> keptObject(const std::string& key) const;
    void keepObject(const std::string& key, std::shared_ptr<Object> object);
    void dropObject(const std::string& key) { kept_.erase(key); }
    std::vector<std::string> keptKeys(const std::string& prefix) const;

    // Error text of a load that found no ad.
    static constexpr const char* kNoFillError = "no fill";

private:
    struct Config {
        bool ready = false;
        bool fill = false;
        std::optional<std::string> failure;
        double delay = 0;
        bool shown = false;
    };
    AdOutcome nextOutcome(const std::string& network, const std::string& unit);
    void workerLoop();
    void postToWorker(std::function<void()> fn);

    std::map<AdKind, Config> config_;
    bool floater_ = false;
    std::vector<Call> calls_;

    std::map<std::string, std::deque<AdOutcome>> outcomes_;
    std::map<std::string, AdOutcome> defaults_;
    std::map<std::string, std::vector<std::string>> sdkCalls_;
    std::vector<TimelineEntry> timeline_;
    std::map<std::string, std::weak_ptr<AdSimulatorFront>> fronts_;
    std::optional<std::string> richMediaHtml_ = std::string(kDefaultCreative);
    std::map<std::string, std::string> creatives_;
    std::map<std::string, double> playLengths_;
    std::optional<double> defaultPlayLength_;
    std::shared_ptr<Image> richMediaContent_;
    std::map<std::string, std::shared_ptr<Object>> kept_;
    double start_ = 0;
    bool workerCallbacks_ = false;
    std::map<std::string, bool> workerNetworks_;
    std::map<std::string, VideoPlay> videoPlays_;

    // The worker that delivers answers when asked to.
    std::mutex workerMutex_;
    std::condition_variable workerWake_;
    std::deque<std::function<void()>> workerQueue_;
    bool workerStop_ = false;
    std::thread worker_;
};

} // namespace platform
