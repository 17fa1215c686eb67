/*
 * Builds and updates the toothbrush timer panel: a shaded header with title and close button, and
 * a meter with fill bar, digits and spinner at the bottom. The factory creates the panel, builds
 * the views and then attaches the meter, an order the later steps rely on because they use those
 * views unchecked. Each update goes through setProgressAndTimeRemaining, which limits and rounds
 * the values, then redraws the bar, picks a spinner frame and writes the time. Closing is left to
 * the delegate.
 */
#include "character/QZTuftinMeterProgressBar.h"

#include "shell/widgets/WidgetArt.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

using namespace shell::art;
using platform::Rect;

// Spinner frames: the picture turned by these angles, shown one a second.
constexpr int kSpinnerAngles[] = {270, 180, 90, 0};
// Far beyond any brushing time, small enough for an int.
constexpr float kLongestTime = 1e8f;

// From system 7 the title font answers the font-descriptor query and the time sits lower.
bool fontDescriptorsAvailable() {
    // atoi reads up to the first dot, so "7.1.2" gives 7 and "10.3" gives 10. Text without a
    // leading number gives 0 and counts as older.
    return std::atoi(platform::DeviceProfile::current().systemVersion().c_str()) >= 7;
}

std::shared_ptr<platform::ImageView> imageViewAt(std::shared_ptr<platform::Image> image, double x, double y) {
    // The size is read first because the next line moves the image away.
    const platform::Size size = sizeOf(image);
    auto view = platform::ImageView::createWithImage(std::move(image));
    view->setFrame(Rect::make(x, y, size.width, size.height));
    return view;
}

} // namespace

// The passed frame is ignored; build sizes the panel from the screen. Building waits until the
// shared_ptr exists, since the close button's action takes a weak pointer to the panel.
std::shared_ptr<QZTuftinMeterProgressBar>
QZTuftinMeterProgressBar::initWithFrameAndDelegate(const platform::Rect&,
                                                   std::weak_ptr<QZTuftinMeterProgressBarDelegate> delegate) {
    auto panel = std::make_shared<QZTuftinMeterProgressBar>();
    panel->setDelegate(std::move(delegate));
    panel->build();
    panel->toggleTimer(true);
    return panel;
}

void QZTuftinMeterProgressBar::build() {
    const platform::Size screen = fullScreenSize();
    setFrame(Rect::make(0, 0, screen.width, screen.height));
    buildHeader(screen.width, screen.height);
    buildMeter(screen.width, screen.height);
}

void QZTuftinMeterProgressBar::buildHeader(double width, double height) {
    auto topShade = familyImage("top_darkness.png");
    auto bottomShade = familyImage("bottom_darkness.png");
    const double topHeight = sizeOf(topShade).height;
    const double bottomHeight = sizeOf(bottomShade).height;
    auto top = platform::ImageView::createWithImage(topShade ? topShade->stretchable(1, 1) : nullptr);
    top->setFrame(Rect::make(0, 0, width, topHeight));
    addSubview(top);
    auto bottom =
        platform::ImageView::createWithImage(bottomShade ? bottomShade->stretchable(1, 1) : nullptr);
    bottom->setFrame(Rect::make(0, height - bottomHeight, width, bottomHeight));
    addSubview(bottom);

    auto titleImage = familyImage("title_bg.png");
    const platform::Size titleSize = sizeOf(titleImage);
    // Centres the picture: 200 points wide on a 320-point screen, it starts at 60.
    auto titleBackground = imageViewAt(titleImage, (width - titleSize.width) / 2, 0);
    addSubview(titleBackground);
    const Rect titleFrame = titleBackground->frame();
    const double inset = byFamily(26.0, 13.0);
    // The inset applies on both sides, so at 13 points a 200-point background leaves 174 for the
    // text.
    titleLabel_ = platform::Label::create(Rect::make(titleFrame.origin.x + inset, titleFrame.origin.y,
                                                     titleFrame.size.width - 2 * inset,
                                                     titleFrame.size.height - byFamily(10.0, 5.0)));
    titleLabel_->setText(platform::Bundle::main().localizedString("Toothbrush Timer"));
    titleLabel_->setFont(platform::Font::withName("GROBOLD", byFamily(40.0, 20.0)));
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setBackgroundColor(platform::Color::clear());
    titleLabel_->setTextColor(platform::Color::grey(0.2));
    titleLabel_->setShadowColor(platform::Color::white());
    titleLabel_->setShadowOffset({0, 1});
    titleLabel_->setTextAlignment(platform::TextAlignment::center);
    addSubview(titleLabel_);

    auto closeImage =
        imageNamed(byFamily<std::string_view>("ButtonCloseIpad.png", "QZResources.bundle/images/close.png"));
    const platform::Size closeSize = sizeOf(closeImage);
    closeButton_ =
        platform::Button::create(platform::ButtonType::custom,
                                 Rect::make(width - closeSize.width, 0, closeSize.width, closeSize.height));
    closeButton_->setImage(closeImage, platform::ControlState::normal);
    // The panel owns the button and the button owns this action, so a strong pointer here would
    // keep the panel alive for good.
    closeButton_->addAction(platform::ControlEvent::touchDown, [weak = weakAs<QZTuftinMeterProgressBar>()] {
        if (auto self = weak.lock())
            self->close();
    });
    addSubview(closeButton_);
}

// Creates the meter views without attaching them; toggleTimer does that.
void QZTuftinMeterProgressBar::buildMeter(double width, double height) {
    auto background = familyImage("meter_bg.png");
    const platform::Size backgroundSize = sizeOf(background);
    // Truncating puts the meter on a whole point: 480 less a height of 100.5 gives 379, not 379.5.
    const double top = std::trunc(height - backgroundSize.height);
    const double left = (width - backgroundSize.width) / 2;
    layerBackground_ = imageViewAt(background, left, top);

    auto fill = familyImage("meter_progress.png");
    // The fill shares the background's right edge. With left at 10, a background of 300 and a fill
    // of 220, it starts at 90.
    layerProgress_ = imageViewAt(fill, left + backgroundSize.width - sizeOf(fill).width, top);

    const double side = byFamily(122.0, 61.0);
    const double drop = fontDescriptorsAvailable() ? byFamily(8.0, 4.0) : 0;
    timer_ = platform::Label::create(
        Rect::make(left + byFamily(28.0, 14.0), top + byFamily(22.0, 10.0) + drop, side, side));
    timer_->setFont(platform::Font::withName("DS-Digital", byFamily(53.0, 28.0)));
    // Our digital face is wider than the narrow clock face the window was sized for: "1:30"
    // shrinks rather than being cut to "1:...".
    timer_->setAdjustsFontSizeToFitWidth(true);
    timer_->setTextAlignment(platform::TextAlignment::center);
    timer_->setBackgroundColor(platform::Color::clear());
    timer_->setTextColor(platform::Color::rgba(0, 1, 0));
    timer_->setShadowColor(platform::Color::rgb255(0, 159, 45));
    timer_->setShadowOffset({1, 1});

    auto spinner = familyImage("meter_seconds_spinner.png");
    const platform::Size spinnerSize = sizeOf(spinner);
    tickAnimation_ = imageViewAt(spinner, left, top + backgroundSize.height - spinnerSize.height);
    if (spinner) {
        std::vector<std::shared_ptr<platform::Image>> frames;
        // The frames are only stored here and are not set running; updateBarAndTimeRemaining shows
        // one by its index. Without a spinner picture the list stays empty, which that method
        // allows for.
        for (int angle : kSpinnerAngles)
            frames.push_back(rotateImage(spinner, angle));
        tickAnimation_->setAnimationImages(std::move(frames));
    }

    // The panel shrinks to end at the meter's lower edge. This comes last because the meter's
    // position was worked out from the full screen height.
    Rect panel = frame();
    panel.size.height = top + backgroundSize.height;
    setFrame(panel);
}

// The list order is the stacking order, with the background at the back and the spinner in front.
// Switching off only detaches the views; the members keep them, so they can be attached again.
void QZTuftinMeterProgressBar::toggleTimer(bool on) {
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
             layerBackground_, layerProgress_, timer_, tickAnimation_}) {
        if (on)
            addSubview(view);
        else
            view->removeFromSuperview();
    }
}

// The panel does not remove itself. If the delegate is gone, the tap has no effect.
void QZTuftinMeterProgressBar::close() {
    if (auto delegate = delegate_.lock())
        delegate->autoToothBrush();
}

// Turns the picture about its centre by moving the origin there, rotating and moving back; without
// the last step the picture's corner would sit at the centre. The canvas keeps the original size,
// so a picture that is not square loses its ends at 90 degrees.
std::shared_ptr<platform::Image>
QZTuftinMeterProgressBar::rotateImage(const std::shared_ptr<platform::Image>& image, int degrees) {
    if (!image)
        return nullptr;
    const platform::Size size = image->size();
    platform::Context cg(size, image->scale());
    cg.translateBy(size.width / 2, size.height / 2);
    cg.rotateBy(degrees * std::numbers::pi / 180);
    cg.translateBy(-size.width / 2, -size.height / 2);
    cg.drawImage(*image, platform::Point{0, 0});
    return cg.makeImage();
}

bool QZTuftinMeterProgressBar::isRetinaImage(const std::shared_ptr<platform::Image>& image) {
    return QZUtils::isRetinaImage(image);
}

void QZTuftinMeterProgressBar::updateBarAndTimeRemaining(float percent, float seconds) {
    // A time past the end (or not a number) shows 0:00 and the first spinner frame instead of a
    // negative frame index and "0:-1".
    if (!(seconds > 0))
        seconds = 0;
    // The cap comes before the conversion because turning a float too large for an int into one is
    // undefined.
    const int whole = int(std::trunc(std::min(seconds, kLongestTime)));
    const auto& frames = tickAnimation_->animationImages();
    // The index falls with the time left, so a countdown walks the frames backwards: 7 seconds
    // gives index 3 (0 degrees), 6 gives 2 (90 degrees), and 4 gives 0 (270 degrees).
    if (!frames.empty())
        tickAnimation_->setImage(frames[std::size_t(whole) % frames.size()]);
    // At zero or below the bar has no picture at all, so drawMeter is called with positive values
    // only.
    layerProgress_->setImage(percent > 0 ? drawMeter(percent) : nullptr);
    // 95 seconds reads "1:35" and 5 reads "0:05". There is no hour part, so 3600 reads "60:00".
    timer_->setText(platform::format("%d:%02d", whole / 60, whole % 60));
}

// Draws the whole fill picture, then clears everything to the right of the filled part, leaving it
// transparent.
std::shared_ptr<platform::Image> QZTuftinMeterProgressBar::drawMeter(float percent) const {
    auto fill = familyImage("meter_progress.png");
    if (!fill)
        return nullptr;
    const platform::Size size = fill->size();
    platform::Context cg(size, fill->scale());
    cg.drawImage(*fill, platform::Point{0, 0});
    const double leftEnd = byFamily(20.0, 10.0);
    const double rightEnd = byFamily(34.0, 18.0);
    // The end margins are not part of the scale. With margins of 10 and 18, a 228-point picture
    // has 200 points to fill, so 25 percent fills 50 and clearing starts at 60.
    const double filled = percent * std::trunc(size.width - (leftEnd + rightEnd)) * 0.01;
    cg.clearRect(Rect::make(leftEnd + filled, 0, size.width - filled, size.height));
    return cg.makeImage();
}

void QZTuftinMeterProgressBar::setProgressAndTimeRemaining(float percent, float seconds) {
    // Adding 0.99 before the later truncation rounds a started second up: 4.2 becomes 5.19 and
    // shows 5, while exactly 0 becomes 0.99 and shows 0:00. The cap at 100 keeps the bar within
    // its scale; values at or below zero are handled in updateBarAndTimeRemaining.
    updateBarAndTimeRemaining(std::min(percent, 100.0f), seconds + 0.99f);
}
