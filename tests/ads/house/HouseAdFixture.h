/*
 * Lets a test load a house ad over real HTTP and check what its view reports. SetUp() registers
 * the routes, starts the server, makes it the primary host and puts a root view controller in the
 * window. A test then calls makeView() with a provider and waits with waitForEvents() for the
 * delegate to record the answers. The server's gate holds chosen replies back until a test opens
 * it, and TearDown() opens it and waits for pending requests before it lets the view go.
 */
#pragma once

// The house-ad tests: the ads fixture with a loopback server standing for the maker's primary
// host, serving ad replies, banner images and redirect chains ("/r/N" answers a redirect to
// "/r/N-1"; "/r/0" answers 200), and a delegate that records what the house-ad view tells it.

#include "AdsFixture.h"

#include "ads/banner/PelmoraAdView.h"
#include "ads/banner/QZAdProvider.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"

#include "platform/graphics/Image.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <atomic>
#include <string>
#include <vector>

namespace ads_test {

// What the house-ad view told its owner, in order: "ok", "fail", "default-tap", "app-link <url>",
// "will-present", "did-dismiss".
class RecordingHouseDelegate : public PelmoraAdViewDelegate {
public:
    bool PelmoraAdRequestSucceeded(PelmoraAdView&) override { return record("ok"); }
    bool PelmoraAdRequestFailed(PelmoraAdView&) override { return record("fail"); }
    // The answers here come from fields that a test may fill in. Left alone, they are nullopt, so
    // the delegate offers no default images and no extra parameters.
    std::optional<std::vector<std::string>> PelmoraAdDefaultImages(PelmoraAdView&) override {
        return defaultImages;
    }
    std::optional<platform::Dictionary> PelmoraAdRequestParameters() override { return extraParameters; }
    bool PelmoraAdClickOnDefaultAd(PelmoraAdView&) override { return record("default-tap"); }
    bool PelmoraAdClickWithAppLink(const std::string& url) override { return record("app-link " + url); }
    bool PelmoraAdWillPresentFullScreen(PelmoraAdView&) override { return record("will-present"); }
    bool PelmoraAdDidDismissFullScreen(PelmoraAdView&) override { return record("did-dismiss"); }
    std::shared_ptr<platform::ViewController> PelmoraAdRootViewController(PelmoraAdView&) override {
        return root;
    }

    std::vector<std::string> events;
    std::optional<std::vector<std::string>> defaultImages;
    std::optional<platform::Dictionary> extraParameters;
    std::shared_ptr<platform::ViewController> root;

private:
    // Each callback that reports an event returns this true to the view.
    bool record(std::string event) {
        events.push_back(std::move(event));
        return true;
    }
};

class HouseAdFixture : public AdsFixture {
protected:
    // Pixels are 32-bit values with alpha in the top byte, then red, green and blue.
    static constexpr std::uint32_t kRed = 0xFFFF0000;
    static constexpr std::uint32_t kBlue = 0xFF0000FF;

    void SetUp() override {
        AdsFixture::SetUp();
        // Called from here and not from a constructor, so a derived fixture's override takes
        // effect. An override that still wants the routes below must call this version too.
        addRoutes();
        // If the server does not start, the test body is skipped but TearDown() still runs, with
        // no view made.
        ASSERT_TRUE(server.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, server.hostAndPort());
        root = platform::ViewController::create();
        window()->setRootViewController(root);
        delegate->root = root;
    }
    void TearDown() override {
        // The gate opens first: a handler still waiting at it would keep its request registered,
        // and the wait on the next line would not see the count reach zero.
        server.gate().open();
        platform::testing::runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
        if (view)
            view->removeFromSuperview();
        view.reset();
        AdsFixture::TearDown();
    }

    // A reply with one ad.
    std::string adReply(const std::string& action, const std::string& imagePath) const {
        // The text is joined without JSON escaping, so the action must contain no quotes or
        // backslashes.
        return "{\"ad\": [{\"actionURL\": \"" + action + "\", \"imageURL\": \"" + server.url(imagePath) +
               "\"}]}";
    }
    // Takes a function and not a finished string, because routes are added before the server
    // starts. The body, with its server.url() addresses, is built when a request arrives.
    void json(const std::string& path, std::function<std::string()> body) {
        server.get(path, [body](const auto&, auto& res) { res.set_content(body(), "application/json"); });
    }

    virtual void addRoutes() {
        json("/ad/list", [this] { return adReply("http://example.invalid/app", "/img/wide.png"); });
        json("/ad/other", [this] { return adReply("http://example.invalid/other", "/img/wide.png"); });
        // Here "ad" is a single object and not an array. The next routes vary the reply further:
        // an empty array, a number where the URL belongs, JSON without an "ad" key, and an image
        // address that serves text.
        json("/ad/single", [this] {
            return "{\"ad\": {\"actionURL\": \"a\", \"imageURL\": \"" + server.url("/img/wide.png") + "\"}}";
        });
        json("/ad/empty", [] { return std::string("{\"ad\": []}"); });
        json("/ad/wrongtypes",
             [] { return std::string("{\"ad\": [{\"actionURL\": 5, \"imageURL\": \"x\"}]}"); });
        json("/ad/noad", [] { return std::string("[1, 2]"); });
        json("/ad/notimage", [this] { return adReply("http://example.invalid/app", "/img/text"); });
        json("/ad/jpeg", [this] { return adReply("http://example.invalid/app", "/img/small.jpg"); });
        json("/ad/sms", [this] { return adReply("qzmsg://Hello%20kitten", "/img/wide.png"); });
        json("/ad/applink", [this] { return adReply("qztuftin://open/shop", "/img/wide.png"); });
        // This chain answers three redirects, from /r/3 down to /r/0, before the final page; the
        // next one answers seven.
        json("/ad/r3", [this] { return adReply(server.url("/r/3"), "/img/wide.png"); });
        json("/ad/r7", [this] { return adReply(server.url("/r/7"), "/img/wide.png"); });
        // The same chain as /ad/r3, told apart only by the query, which does not change the route
        // that answers.
        json("/ad/direct",
             [this] { return adReply(server.url("/r/3?QZNoRedirectInApp=1"), "/img/wide.png"); });
        // The reply stays unsent until the gate opens, so a test can act while the request is
        // still under way.
        json("/ad/held", [this] {
            server.gate().wait();
            return adReply("http://example.invalid/late", "/img/wide.png");
        });
        server.get("/ad/fail", [](const auto&, auto& res) { res.status = 500; });
        server.post("/ad/post", [this](const auto&, auto& res) {
            res.set_content(adReply("http://example.invalid/app", "/img/wide.png"), "application/json");
        });
        // Twice the width and height of the JPEG below, with the same pattern.
        server.get("/img/wide.png", [](const auto&, auto& res) {
            const auto png = quadrantImage(640, 100)->encodePng();
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        // JPEG is lossy, so its decoded colours may differ slightly from kRed and kBlue.
        server.get("/img/small.jpg", [](const auto&, auto& res) {
            const auto jpeg = quadrantImage(320, 50)->encodeJpeg(0.9);
            res.set_content(std::string(jpeg.begin(), jpeg.end()), "image/jpeg");
        });
        server.get("/img/text",
                   [](const auto&, auto& res) { res.set_content("not a picture", "text/plain"); });
        for (int n = 0; n <= 9; ++n) {
            server.get("/r/" + std::to_string(n), [this, n](const auto&, auto& res) {
                // Holds the chain at its last redirect. A chain from /r/3 has by then passed 3 and
                // 2, and /r/0 is not yet asked for.
                if (n == 1 && holdChain)
                    server.gate().wait();
                if (n == 0) {
                    res.set_content("store page", "text/plain");
                } else {
                    res.status = 302;
                    res.set_header("Location", "/r/" + std::to_string(n - 1));
                }
            });
        }
    }

    // Red in the top-left half-width, half-height quarter; blue elsewhere.
    static std::shared_ptr<platform::Image> quadrantImage(int w, int h) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<std::size_t>(y) * w + x] = (x < w / 2 && y < h / 2) ? kRed : kBlue;
        return platform::Image::create(w, h, std::move(pixels));
    }

    // Keeps the provider and the view in the fixture, so that TearDown() can take the view off the
    // screen. A second call replaces both fields but leaves the earlier view under the root.
    std::shared_ptr<PelmoraAdView> makeView(const std::string& providerText) {
        provider = QZAdProvider::providerFromString(providerText);
        view = PelmoraAdView::initWithAdProvider(provider, PelmoraAdView::kFormatPhone, delegate);
        root->view()->addSubview(view);
        return view;
    }
    // Counts from the start of the test, as the fixture does not clear the events. To wait for one
    // more after "ok", ask for 2.
    bool waitForEvents(std::size_t count) {
        return platform::testing::runMainLoopUntil([&] { return delegate->events.size() >= count; });
    }

    platform::testing::LoopbackHttpServer server;
    // Atomic because the test sets it while the server's handlers read it.
    std::atomic<bool> holdChain{false};
    std::shared_ptr<RecordingHouseDelegate> delegate = std::make_shared<RecordingHouseDelegate>();
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<QZAdProvider> provider;
    std::shared_ptr<PelmoraAdView> view;
};

} // namespace ads_test
