/*
 * Loads, draws and reports one rich-media ad as a view. loadAd asks the simulator for an ad; a
 * filled answer tells the delegate the response, draws the creative, marks the view loaded and
 * then tells of the load. The loaded flag gates both the full-screen view and the close control,
 * and a second flag pairs each opening with one closing. Notices pass through tell, which needs
 * the view to be owned by a shared pointer.
 */
#include "platform/ads/RichMediaAdView.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/Format.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

namespace platform {

namespace {

constexpr double kCardWidthShare = 0.8;
constexpr double kCardHeightShare = 0.45;
constexpr double kMargin = 10;
constexpr double kCloseWidth = AdScreen::kCloseWidth;
constexpr double kCloseHeight = AdScreen::kCloseHeight;

// What a creative shows as text: its markup taken out, one line per run of text between tags.
std::string visibleText(const std::string& html) {
    // Text is gathered in line and flushed at each tag and at the end. For example "<b>Win</b>
    // big<br>now" gives the three lines "Win", "big" and "now".
    std::string lines;
    std::string line;
    bool inTag = false;
    auto endLine = [&] {
        const auto first = line.find_first_not_of(" \t\r\n");
        // A run of nothing but blanks adds no line, so neighbouring tags leave no gaps.
        if (first != std::string::npos) {
            const auto last = line.find_last_not_of(" \t\r\n");
            lines += (lines.empty() ? "" : "\n") + line.substr(first, last - first + 1);
        }
        line.clear();
    };
    for (char c : html) {
        if (c == '<') {
            inTag = true;
            endLine();
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            // Line breaks in the source become spaces, as in HTML, so only tags start a new line.
            line += c == '\n' || c == '\t' || c == '\r' ? ' ' : c;
        }
    }
    endLine();
    return lines;
}

} // namespace

RichMediaAdView::RichMediaAdView(std::string adUnitId, Size size)
    : adUnitId_(std::move(adUnitId)), size_(size) {
    simulator_ = std::dynamic_pointer_cast<AdSimulator>(AdService::current());
    // A private simulator stands in when the current service is of another kind, so the methods
    // below can use simulator_ without a null check.
    if (!simulator_)
        simulator_ = std::make_shared<AdSimulator>();
    setFrame(Rect::make(0, 0, size.width, size.height));
    simulator_->recordCall(kNetwork, format("create %@ %gx%g", adUnitId_, size.width, size.height));
}

void RichMediaAdView::setKeywords(const std::string& keywords) {
    simulator_->recordCall(kNetwork, "keywords " + keywords);
}

void RichMediaAdView::setIgnoresAutorefresh(bool ignores) {
    simulator_->recordCall(kNetwork, std::string("ignoresAutorefresh ") + (ignores ? "YES" : "NO"));
}

template <typename Fn> void RichMediaAdView::tell(Fn fn) {
    // The listener is read here, on the main thread, not where the call runs.
    auto self = std::static_pointer_cast<RichMediaAdView>(shared_from_this());
    // The strong self keeps the view alive until the notice has run, while the listener stays weak
    // and may be gone by then.
    simulator_->deliver([self, listener = delegate_, fn = std::move(fn)] {
        if (auto l = listener.lock())
            fn(*l, *self);
    });
}

void RichMediaAdView::loadAd() {
    auto self = std::static_pointer_cast<RichMediaAdView>(shared_from_this());
    // Registered at each load, so the simulated user's actions for this network go to the view
    // that loaded last.
    simulator_->registerFront(kNetwork, std::static_pointer_cast<AdSimulatorFront>(self));
    simulator_->recordCall(kNetwork, "loadAd " + adUnitId_);
    // A reload closes the gate again: until the new answer arrives, taps and the close control do
    // nothing, though the old drawing stays up.
    loaded_ = false;
    auto weak = std::weak_ptr<RichMediaAdView>(self);
    simulator_->requestAd(kNetwork, adUnitId_, [weak](bool filled, const std::optional<std::string>&) {
        if (auto view = weak.lock())
            view->answer(filled);
    });
}

void RichMediaAdView::answer(bool filled) {
    if (!filled) {
        tell([](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.adViewDidFailToLoadAd(v); });
        return;
    }
    const auto html = simulator_->creative(kNetwork);
    // Sent ahead of render, so the delegate's notices go out in the order response, then load.
    tell([html](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.adViewDidReceiveResponse(v, html); });
    render(html);
    // Set before the load notice, so a delegate that checks hasLoadedAd on hearing it gets true.
    loaded_ = true;
    tell([](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.adViewDidLoadAd(v); });
}

void RichMediaAdView::render(const std::optional<std::string>& html) {
    // Walks a copy, because removing a subview changes the list. Clearing first keeps a second
    // load from stacking its card and button on the old ones.
    for (const auto& subview : std::vector<std::shared_ptr<View>>(subviews()))
        subview->removeFromSuperview();
    closeControl_.reset();
    Rect closeArea = bounds();
    if (auto content = simulator_->richMediaContent()) {
        setLayerContents(content);
    } else {
        // The creative drawn as a card, clear around it, so a floater leaves the screen usable.
        setLayerContents(nullptr);
        const Size size = bounds().size;
        // In a 320 by 480 view the card is 256 by 216, placed at 32, 132.
        const double width = std::round(size.width * kCardWidthShare);
        const double height = std::round(size.height * kCardHeightShare);
        auto card = View::create(Rect::make(std::round((size.width - width) / 2),
                                            std::round((size.height - height) / 2), width, height));
        card->setBackgroundColor(AdNetworkBanner::patternColor(kNetwork));
        // The card takes no touches itself, leaving taps to this view's touchesBegan.
        card->setUserInteractionEnabled(false);
        // Starts below the close button with a margin above and below that button, and ends one
        // margin short of the card's bottom.
        auto label = Label::create(Rect::make(kMargin, kCloseHeight + 2 * kMargin, width - 2 * kMargin,
                                              height - kCloseHeight - 3 * kMargin));
        label->setText(html ? visibleText(*html) : std::string("TEST PREMIUM AD"));
        label->setTextColor(Color::rgb255(255, 255, 255));
        label->setFont(Font::boldSystemFont(15));
        label->setTextAlignment(TextAlignment::center);
        label->setNumberOfLines(0);
        label->setAdjustsFontSizeToFitWidth(true);
        card->addSubview(label);
        addSubview(card);
        closeArea = card->frame();
    }
    // The ad's own close control, in the top right corner of what it draws.
    closeControl_ = AdScreen::makeCloseButton(
        Rect::make(closeArea.origin.x + closeArea.size.width - kCloseWidth - kMargin,
                   closeArea.origin.y + kMargin, kCloseWidth, kCloseHeight),
        [weak = weakAs<RichMediaAdView>()] {
            if (auto self = weak.lock())
                self->useCloseControl();
        });
    // Added to the view rather than the card, whose disabled interaction would block it, and after
    // the card so that it lies on top.
    addSubview(closeControl_);
}

bool RichMediaAdView::openFullScreen() {
    // Refuses before a load and while already open, so touchesBegan can call this for every touch.
    if (!loaded_ || fullScreenOpen_)
        return false;
    fullScreenOpen_ = true;
    simulator_->noteEvent(kNetwork, "full-screen open");
    // The expanded ad covers the window, with a Close of its own.
    auto window = Application::shared().keyWindow();
    // Without a key window the screen takes this view's size and is not added anywhere, but the
    // open state and the notice are the same.
    expanded_ = AdScreen::create(kNetwork, window ? window->bounds() : bounds(), "TEST PREMIUM AD PAGE");
    expanded_->setCloseAction([weak = weakAs<RichMediaAdView>()] {
        if (auto self = weak.lock())
            self->closeFullScreen();
    });
    if (window)
        window->addSubview(expanded_);
    tell([](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.willPresentModalViewForAd(v); });
    return true;
}

bool RichMediaAdView::closeFullScreen() {
    // The expanded ad's Close and the simulated user both end here; whichever comes second gets
    // false and sends no notice.
    if (!fullScreenOpen_)
        return false;
    fullScreenOpen_ = false;
    AdScreen::takeDown(expanded_);
    simulator_->noteEvent(kNetwork, "full-screen closed");
    tell([](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.didDismissModalViewForAd(v); });
    return true;
}

// Only passes the wish on: the view stays loaded and in place until the delegate acts.
bool RichMediaAdView::useCloseControl() {
    if (!loaded_)
        return false;
    simulator_->noteEvent(kNetwork, "close control");
    tell([](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.adViewDidRequestClose(v); });
    return true;
}

void RichMediaAdView::touchesBegan(const TouchSet&, const Event&) {
    openFullScreen();
}

} // namespace platform
