/*
 * Stands in for the ad networks in two ways. As an AdService it answers by ad kind from a settable
 * configuration; for the simulated network clients it answers requestAd() by network and unit from
 * queued outcomes, which a JSON script can fill through readScript() and applyScript(). Answers
 * come later through the main run loop, while client callbacks passed to deliver() run inline or
 * on one lazily started worker thread. Calls, client calls and timed events are logged along the
 * way. The worker's queue and stop flag are guarded by workerMutex_; the logs and outcome tables
 * have no lock.
 */
#include "platform/ads/AdSimulator.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/core/Format.h"
#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace platform {

const char* adKindName(AdKind kind) {
    switch (kind) {
    case AdKind::banner:
        return "banner";
    case AdKind::interstitial:
        return "interstitial";
    case AdKind::premium:
        return "premium";
    case AdKind::rewardedVideo:
        return "rewardedVideo";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

// The result is fixed when the load is asked for: a set failure wins over a fill, and with neither
// the error is kNoFillError. The kind becomes ready only when the answer arrives, just before
// `done` runs, so `done` can show the ad straight away.
void AdSimulator::load(AdKind kind, const std::string& placement, LoadCallback done) {
    calls_.push_back({kind, "load", placement});
    const Config& config = config_[kind];
    LoadResult result;
    if (config.failure)
        result.error = config.failure;
    else if (config.fill)
        result.filled = true;
    else
        result.error = kNoFillError;
    // The answer keeps the simulator alive and is never delivered inline, as a network's is not.
    auto self = std::static_pointer_cast<AdSimulator>(shared_from_this());
    RunLoop::main().performAfterDelay(
        self, config.delay,
        [self, kind, result, done = std::move(done)] {
            if (result.filled)
                self->config_[kind].ready = true;
            if (done)
                done(result);
        },
        "load");
}

bool AdSimulator::isReady(AdKind kind, const std::string& placement) {
    calls_.push_back({kind, "isReady", placement});
    const Config& config = config_[kind];
    // A failure set after a fill hides the ready ad, without clearing the ready flag.
    return config.ready && !config.failure;
}

// A refused show returns both flags false and leaves the shown state alone. A successful one does
// not use up the ready flag, so the kind can be shown again without another load.
AdService::ShowResult AdSimulator::show(AdKind kind, const std::string& placement, bool asFloater) {
    calls_.push_back({kind, "show", placement});
    Config& config = config_[kind];
    if (!config.ready || config.failure)
        return {};
    config.shown = true;
    // Only a premium ad can be a floater, either because the caller asked or because floater_ is
    // set; a banner asked for as a floater reports false.
    return {true, kind == AdKind::premium && (asFloater || floater_)};
}

void AdSimulator::close(AdKind kind, const std::string& placement) {
    calls_.push_back({kind, "close", placement});
    config_[kind].shown = false;
}

std::vector<AdSimulator::Call> AdSimulator::calls(const std::string& operation) const {
    std::vector<Call> matching;
    for (const auto& call : calls_)
        if (call.operation == operation)
            matching.push_back(call);
    return matching;
}

bool AdSimulator::isShown(AdKind kind) const {
    // Uses find() because the method is const and operator[] would add an entry.
    auto found = config_.find(kind);
    return found != config_.end() && found->second.shown;
}

std::shared_ptr<AdSimulator> AdSimulator::installed() {
    auto simulator = std::dynamic_pointer_cast<AdSimulator>(AdService::current());
    return simulator ? simulator : std::make_shared<AdSimulator>();
}

// start_ is the zero point for elapsed() and for fill-at times.
AdSimulator::AdSimulator() : start_(Clock::shared().now()) {}

// Waits for the worker, which first runs what is still queued. A std::thread destroyed while
// joinable would end the program.
AdSimulator::~AdSimulator() {
    if (worker_.joinable()) {
        {
            // The flag is set under the mutex so the worker cannot miss it between testing its
            // condition and going to sleep.
            std::lock_guard lock(workerMutex_);
            workerStop_ = true;
        }
        workerWake_.notify_all();
        worker_.join();
    }
}

namespace {

// "play=S" with S a number of seconds above 0; nothing for any other text.
std::optional<double> playSecondsOf(const std::string& text) {
    if (!text.starts_with("play="))
        return std::nullopt;
    const std::string number = text.substr(5);
    char* end = nullptr;
    const double seconds = std::strtod(number.c_str(), &end);
    // The end check refuses "play=5s", and the negated comparison refuses NaN as well as zero and
    // below.
    if (number.empty() || end != number.c_str() + number.size() || !(seconds > 0) || !std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

// One network's list into the script; the problem's text, or "" when it is good.
std::string readNetworkList(const std::string& network, const Value& list, AdSimulator::Script& script) {
    if (!list.isArray())
        return network + " must be a list of outcomes";
    // Makes the entry even for an empty list or one holding just "play=S", so applyScript() then
    // replaces the network's earlier queue with an empty one.
    auto& outcomes = script.outcomes[network];
    for (const auto& item : *list.array()) {
        if (item.isString())
            if (const auto seconds = playSecondsOf(*item.string())) {
                // A play length is not an outcome and takes no place in the queue; if several are
                // given, the last one counts. A malformed one such as "play=0" goes on to
                // AdOutcome::parse() and is reported as a bad outcome.
                script.playSeconds[network] = *seconds;
                continue;
            }
        auto outcome = item.isString() ? AdOutcome::parse(*item.string()) : std::nullopt;
        if (!outcome)
            return network +
                   " has an outcome that is none of fill@S, nofill@S, nofill, silent, fill-at=T, play=S";
        outcomes.push_back(*outcome);
    }
    return {};
}

// An entry is either a bare list of outcomes or an object with "outcomes" and "html". Unknown keys
// are refused, so a misspelt one is reported instead of ignored.
std::string readNetwork(const std::string& network, const Value& entry, AdSimulator::Script& script) {
    const auto* fields = entry.dictionary();
    if (!fields)
        return readNetworkList(network, entry, script);
    for (const auto& [key, field] : *fields) {
        if (key == "outcomes") {
            if (auto problem = readNetworkList(network, field, script); !problem.empty())
                return problem;
        } else if (key == "html") {
            if (!field.isString())
                return network + " html must be a string";
            script.creatives[network] = *field.string();
        } else {
            return network + " has an unknown key '" + key + "' (outcomes, html)";
        }
    }
    return {};
}

} // namespace

// All or nothing: the first problem fills `error` and discards what was read so far. `error` is
// left untouched on success.
std::optional<AdSimulator::Script> AdSimulator::readScript(const std::string& path, std::string& error) {
    const auto text = FileSystem::isDirectory(path) ? std::nullopt : FileSystem::readText(path);
    if (!text) {
        error = "cannot read ad simulator file '" + path + "'";
        return std::nullopt;
    }
    const auto value = Json::parse(*text);
    if (!value || !value->dictionary()) {
        error = "ad simulator file '" + path + "' is not a JSON object";
        return std::nullopt;
    }
    Script script;
    for (const auto& [key, entry] : *value->dictionary()) {
        // This key is reserved at the top level; all others are taken as network names, or as
        // "network/unit", which nextOutcome() looks up too.
        if (key == "reachability") {
            const std::string name = entry.asString();
            if (!entry.isString() || (name != "wifi" && name != "cellular" && name != "none")) {
                error = "ad simulator file '" + path + "': reachability must be wifi, cellular or none";
                return std::nullopt;
            }
            script.reachability = name;
            continue;
        }
        if (auto problem = readNetwork(key, entry, script); !problem.empty()) {
            error = "ad simulator file '" + path + "': " + problem;
            return std::nullopt;
        }
    }
    return script;
}

// Replaces the queues of the networks named in the script and leaves those of others as they were.
// The reachability value is not used here.
void AdSimulator::applyScript(const Script& script) {
    for (const auto& [network, outcomes] : script.outcomes)
        setOutcomes(network, outcomes);
    // Gives networks without a "play=S" a length too, so their videos end by themselves instead of
    // waiting for Close.
    setDefaultPlayLength(kScriptPlaySeconds);
    for (const auto& [network, seconds] : script.playSeconds)
        setPlayLength(network, seconds);
    for (const auto& [network, html] : script.creatives)
        setCreative(network, html);
}

// The network's own length, else the default. Nothing means no length at all, and AdScreen then
// plays until closed.
std::optional<double> AdSimulator::playLength(const std::string& network) const {
    auto found = playLengths_.find(network);
    return found != playLengths_.end() ? std::optional<double>(found->second) : defaultPlayLength_;
}

std::optional<std::string> AdSimulator::creative(const std::string& network) const {
    auto found = creatives_.find(network);
    return found != creatives_.end() ? std::optional<std::string>(found->second) : richMediaHtml_;
}

// Names every position of the kitten's scene, so a filled premium ad may show at any of them.
const char* const AdSimulator::kDefaultCreative =
    "<html><body><h1>TEST PREMIUM AD</h1><p>qz_ad_pos_shower</p><p>qz_ad_pos_hairdryer</p>"
    "<p>qz_ad_pos_toothbrush</p><p>qz_ad_pos_aftertoilet</p><p>qz_ad_pos_idle_anims</p></body></html>";

// Replaces what was still queued rather than adding to it.
void AdSimulator::setOutcomes(const std::string& network, std::vector<AdOutcome> outcomes) {
    outcomes_[network] = std::deque<AdOutcome>(outcomes.begin(), outcomes.end());
}

void AdSimulator::setDefaultOutcome(const std::string& network, AdOutcome outcome) {
    defaults_[network] = std::move(outcome);
}

// Looks under "network/unit" first, then under the network alone, and at each step takes the queue
// before the default. With "n/u" queued as fill@1 and "n" as silent, and no defaults, three
// requests for u get fill@1, silent and an immediate no fill. A default set for the unit is
// returned once its queue is empty, so the network's own queue is then not reached for that unit.
AdOutcome AdSimulator::nextOutcome(const std::string& network, const std::string& unit) {
    for (const std::string& key : {network + "/" + unit, network}) {
        auto queued = outcomes_.find(key);
        if (queued != outcomes_.end() && !queued->second.empty()) {
            AdOutcome next = queued->second.front();
            queued->second.pop_front();
            return next;
        }
        if (auto fallback = defaults_.find(key); fallback != defaults_.end())
            return fallback->second;
    }
    return AdOutcome::noFill(0, kNoFillError);
}

double AdSimulator::elapsed() const {
    return Clock::shared().now() - start_;
}

// The outcome is taken when the request is made, so queued outcomes are used in the order of
// asking, even if a later request is answered sooner.
void AdSimulator::requestAd(const std::string& network, const std::string& unit, Answer answer) {
    const AdOutcome outcome = nextOutcome(network, unit);
    noteEvent(network, "request " + outcome.description());
    // The request is in the timeline, but `answer` is dropped without being called.
    if (outcome.kind == AdOutcome::Kind::silent)
        return;
    const bool filled = outcome.kind != AdOutcome::Kind::noFill;
    double delay = outcome.seconds;
    // Turns a time since the start into a wait from now. With start_ at 100 and fill-at=30 the ad
    // is due at 130: asked at 110 it waits 20 seconds, asked at 150 the wait is 0.
    if (outcome.kind == AdOutcome::Kind::fillAt)
        delay = std::max(0.0, start_ + outcome.seconds - Clock::shared().now());
    // Keeps the simulator alive until the answer has been given.
    auto self = std::static_pointer_cast<AdSimulator>(shared_from_this());
    RunLoop::main().performAfterDelay(
        self, delay,
        [self, network, filled, error = outcome.error, answer = std::move(answer)] {
            self->noteEvent(network, filled ? "fill" : "nofill");
            answer(filled, filled ? std::nullopt : error);
        },
        "answer");
}

// Either switch is enough, so a network set to false still uses the worker when workerCallbacks_
// is on.
bool AdSimulator::callbacksFromWorkerThread(const std::string& network) const {
    auto found = workerNetworks_.find(network);
    return workerCallbacks_ || (found != workerNetworks_.end() && found->second);
}

AdSimulator::VideoPlay AdSimulator::videoPlay(const std::string& network) const {
    auto found = videoPlays_.find(network);
    return found == videoPlays_.end() ? VideoPlay::full : found->second;
}

// Inline, `fn` has finished when this returns; on the worker it may not have started yet.
void AdSimulator::deliver(const std::string& network, std::function<void()> fn) {
    if (!callbacksFromWorkerThread(network)) {
        fn();
        return;
    }
    postToWorker(std::move(fn));
}

// Without a network to look up, only the simulator-wide switch counts.
void AdSimulator::deliver(std::function<void()> fn) {
    if (!workerCallbacks_) {
        fn();
        return;
    }
    postToWorker(std::move(fn));
}

void AdSimulator::postToWorker(std::function<void()> fn) {
    {
        std::lock_guard lock(workerMutex_);
        // The thread starts with the first posted call, so a simulator that delivers inline has
        // none.
        if (!worker_.joinable())
            worker_ = std::thread([this] { workerLoop(); });
        // Counted until the call has run, so a manual-clock driver waits for what it posts.
        BackgroundActivity::retain();
        // Queued after the retain and under the same lock, so the worker cannot release the
        // activity before it was counted.
        workerQueue_.push_back(std::move(fn));
    }
    workerWake_.notify_one();
}

// One thread takes the calls from the front, so they run in the order they were posted.
void AdSimulator::workerLoop() {
    std::unique_lock lock(workerMutex_);
    while (true) {
        workerWake_.wait(lock, [this] { return workerStop_ || !workerQueue_.empty(); });
        // Tested instead of the stop flag, so calls queued before the stop still run; the wait
        // ends with an empty queue only when stopping.
        if (workerQueue_.empty())
            return;
        auto fn = std::move(workerQueue_.front());
        workerQueue_.pop_front();
        // The call runs unlocked because it may post another, and locking this mutex twice on one
        // thread would deadlock.
        lock.unlock();
        fn();
        // Destroys the call's captured references before the release, so their clean-up is still
        // counted as background activity.
        fn = nullptr;
        BackgroundActivity::release();
        lock.lock();
    }
}

void AdSimulator::recordCall(const std::string& network, const std::string& call) {
    sdkCalls_[network].push_back(call);
}

std::vector<std::string> AdSimulator::sdkCalls(const std::string& network) const {
    auto found = sdkCalls_.find(network);
    return found == sdkCalls_.end() ? std::vector<std::string>{} : found->second;
}

void AdSimulator::noteEvent(const std::string& network, const std::string& event) {
    timeline_.push_back({elapsed(), network, event});
}

// Holds one front per network, weakly: a newer one takes the older one's place, and the user
// actions below return false once it is gone.
void AdSimulator::registerFront(const std::string& network, const std::weak_ptr<AdSimulatorFront>& front) {
    fronts_[network] = front;
}

void AdSimulator::registerBanner(const std::string& network, const std::shared_ptr<AdNetworkBanner>& banner) {
    registerFront(network, std::static_pointer_cast<AdSimulatorFront>(banner));
}

bool AdSimulator::tapBanner(const std::string& network) {
    auto found = fronts_.find(network);
    auto front = found == fronts_.end() ? nullptr : found->second.lock();
    return front && front->openFullScreen();
}

bool AdSimulator::closeFullScreen(const std::string& network) {
    auto found = fronts_.find(network);
    auto front = found == fronts_.end() ? nullptr : found->second.lock();
    return front && front->closeFullScreen();
}

bool AdSimulator::useCloseControl(const std::string& network) {
    auto found = fronts_.find(network);
    auto front = found == fronts_.end() ? nullptr : found->second.lock();
    return front && front->useCloseControl();
}

std::shared_ptr<Object> AdSimulator::keptObject(const std::string& key) const {
    auto found = kept_.find(key);
    return found == kept_.end() ? nullptr : found->second;
}

// Holds a strong reference, so the object lives on after its users let go, until it is dropped or
// replaced under the same key.
void AdSimulator::keepObject(const std::string& key, std::shared_ptr<Object> object) {
    kept_[key] = std::move(object);
}

// Returns copies, so a caller can drop objects while going through the list.
std::vector<std::string> AdSimulator::keptKeys(const std::string& prefix) const {
    std::vector<std::string> keys;
    for (const auto& [key, object] : kept_)
        if (key.starts_with(prefix))
            keys.push_back(key);
    return keys;
}

std::shared_ptr<AdService> AdService::current() {
    // Registered on first use rather than by a static initialiser, which a static library may
    // leave out of the program.
    static std::once_flag registered;
    // call_once keeps the registration to a single run even if several threads make the first call
    // together.
    std::call_once(registered, [] {
        Services::registerFactory<AdService>([] { return std::make_shared<AdSimulator>(); });
    });
    return Services::get<AdService>();
}

} // namespace platform
