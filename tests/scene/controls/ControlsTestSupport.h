#pragma once

// The scene-controls fixture: the base scene's fixture (manual clock, temporary home, generated
// bundle, listen and talk frames) with the outside services the controls ask replaced: the
// analytics simulator, the store simulator and a reachability whose status the test sets. The
// scene records the hooks the controls send.

#include "SceneTestSupport.h"

#include "app/hosts/TuftinSceneHost.h"
#include "scene/audio/SoundProcessing.h"

#include "sharing/gallery/MediaList.h"
#include "sharing/SharingGlobals.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/VessioAppDelegate.h"
#include "store/Settings.h"
#include "store/upgrade/UpgradePacket.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/Services.h"
#include "platform/graphics/Image.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/net/ReachabilityBackend.h"
#include "platform/store/StoreSimulator.h"
#include "platform/testing/ShownAlerts.h"
#include "platform/testing/media/TestSignals.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <functional>

namespace scene_test {

// The first view of type T in the tree under view (itself included), depth first; and how many.
template <class T> std::shared_ptr<T> findDescendant(const std::shared_ptr<platform::View>& view) {
    if (!view)
        return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(view))
        return found;
    for (const auto& sub : view->subviews())
        if (auto found = findDescendant<T>(sub))
            return found;
    return nullptr;
}
template <class T> int countDescendants(const std::shared_ptr<platform::View>& view) {
    if (!view)
        return 0;
    int count = std::dynamic_pointer_cast<T>(view) ? 1 : 0;
    for (const auto& sub : view->subviews())
        count += countDescendants<T>(sub);
    return count;
}

// The gallery's lists as a grid update gives them: one video (the gallery has data) or none.
inline void feedGalleryLists(bool oneVideo) {
    const platform::Dictionary video{{"title", "A kitten sings"},
                                     {"thumbnailUrl", "http://127.0.0.1:9/thumb/k1.jpg"},
                                     {"videoId", "k1"},
                                     {"videoUrl", "http://127.0.0.1:9/watch?v=k1"}};
    const platform::Array top = oneVideo ? platform::Array{video} : platform::Array{};
    MediaList::sharedMediaList()->updateListWithJson(
        platform::Value(platform::Dictionary{{"topList", top}, {"newList", platform::Array{}}}));
}

// Two pictures with the same pixels.
inline bool samePicture(const std::shared_ptr<platform::Image>& a,
                        const std::shared_ptr<platform::Image>& b) {
    if (!a || !b)
        return a == b;
    if (a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight())
        return false;
    return std::equal(a->pixels(), a->pixels() + std::size_t(a->pixelWidth()) * std::size_t(a->pixelHeight()),
                      b->pixels());
}

// A voice as the recorder hands it over: 0.3 s of silence, then `seconds` of a voiced burst, in
// the recorder's 2,206-sample buffers; no silence after, so the take has not ended.
inline void speakInto(SoundProcessing& processor, double seconds = 1.0) {
    std::vector<std::int16_t> input(std::size_t(0.3 * 22050), 0);
    const auto voice = platform::testing::harmonicBurst(150, 10, seconds, 22050, 8000);
    input.insert(input.end(), voice.begin(), voice.end());
    for (std::size_t off = 0; off < input.size(); off += 2206)
        processor.ProcessInputBuffer(input.data() + off,
                                     int(std::min<std::size_t>(2206, input.size() - off)));
}

// The base scene with the controls' hooks recorded and answered as the test says.
class ControlsScene : public TestScene {
public:
    void startCharacterAnimationRecording() override { hooks.push_back("startRecording"); }
    void stopCharacterAnimationRecording() override { hooks.push_back("stopRecording"); }
    void closeCharacterAboutBubble() override { hooks.push_back("closeBubble"); }
    void toggleCharacterControls(bool show) override {
        hooks.push_back(show ? "showControls" : "hideControls");
    }
    void childModeSelectedWithButtonIndex(int index) override { childModeAnswers.push_back(index); }
    void childModeBuyNoAdsSelectedWithButtonIndex(int index) override { buyNoAdsAnswers.push_back(index); }
    bool canPlaceInfoButtonOnGridButtonsPlaceIfGridButtonHidden() override { return placeInfoOnGrid; }
    bool areMediaAndInfoButtonBelowRecAndGridButton() override { return below; }
    void didShowMediaPreview(const std::shared_ptr<platform::ViewController>&) override {
        hooks.push_back("didShowMedia");
    }
    void reloadInterstitalAd() override { hooks.push_back("reloadInterstitial"); }
    bool hasBannerAd() const override { return bannerAd; }

    bool placeInfoOnGrid = true;
    bool below = false;
    bool bannerAd = false;
    std::vector<std::string> hooks;
    std::vector<int> childModeAnswers;
    std::vector<int> buyNoAdsAnswers;
};

class ControlsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        TuftinSceneHost::install();
        platform::Services::install<platform::AnalyticsService>(analytics);
        platform::Services::install<platform::StoreService>(store);
        platform::Services::install<platform::ReachabilityBackend>(reach);
        seedAnsweredPrompt();
        // The first-start question is the subject of its own tests.
        platform::UserDefaults::standard().setBool(VessioViewController::kDidAskForChildModeKey, true);
    }
    void TearDown() override {
        if (controls)
            controls->pauseAnimations();
        controls.reset();
        runUntilIdle();
        resetShellNetworkStateForTesting();
        SharingGlobals::resetForTesting();
        SceneTest::TearDown();
    }

    void useDevice(platform::DeviceProfile::Kind kind) {
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind));
        window()->setFrame(platform::Screen::mainScreen().bounds());
    }

    // The scene built and running, as the window's root (or a navigation controller's root).
    std::shared_ptr<ControlsScene> showControls(bool inNavigation = false) {
        controls = VessioViewController::create<ControlsScene>();
        configure(*controls);
        if (inNavigation)
            window()->setRootViewController(platform::NavigationController::create(controls));
        else
            window()->setRootViewController(controls);
        runFor(0.05);
        return controls;
    }
    // Settings that must be in place before the scene builds.
    std::function<void(ControlsScene&)> configure = [](ControlsScene&) {};

    // A replay animation that is not playing, so the record button works.
    void allowRecording() {
        controls->setRecAnimation(RecordingAnimation::initWithRecording(AnimRecording::sharedRecording()));
    }
    static std::shared_ptr<VessioAppDelegate> delegate() { return VessioAppDelegate::getDelegate(); }
    static void setUpgraded(bool upgraded) {
        delegate()->setSettings(std::make_shared<Settings>());
        if (upgraded)
            delegate()->settings()->addUpgradePacket(
                std::make_shared<UpgradePacket>(UpgradePacket::getUpgradeIdentifier(), std::nullopt));
    }

    std::vector<platform::AnalyticsSimulator::Event> eventsNamed(const std::string& name) const {
        std::vector<platform::AnalyticsSimulator::Event> found;
        for (auto& event : analytics->events())
            if (event.name == name)
                found.push_back(event);
        return found;
    }
    // The alerts the window shows now.
    std::vector<std::shared_ptr<platform::AlertView>> alerts() const {
        return platform::testing::shownAlerts(*window());
    }

    std::shared_ptr<platform::AnalyticsSimulator> analytics =
        std::make_shared<platform::AnalyticsSimulator>();
    std::shared_ptr<platform::StoreSimulator> store = std::make_shared<platform::StoreSimulator>();
    std::shared_ptr<platform::FakeReachabilityBackend> reach =
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi);
    std::shared_ptr<ControlsScene> controls;
};

} // namespace scene_test
