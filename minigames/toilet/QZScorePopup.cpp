/*
 * Builds a score bubble with up to three centred text rows and bounces it into place from below.
 * Creation lays out the picture and labels, shifts the view down and starts the first leg; each
 * leg's completion starts the next, and after the last one the delegate is told. The leg heights
 * are translations from the shifted centre, not from the previous leg, so they do not add up.
 * Completions hold the popup weakly, so the chain ends if it is gone.
 */
#include "minigames/toilet/QZScorePopup.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

#include <array>
#include <cmath>

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

std::string localized(const std::string& key) {
    return platform::Bundle::main().localizedString(key);
}

// One leg of the entry: its seconds and its vertical translation on phone and tablet, negative
// being up. On a phone the turning points miss the final -400 by 50, 30, 15 and 5 points, so the
// bounce dies away.
struct Leg {
    double duration;
    double phoneY;
    double tabletY;
};
// Up past the resting place, then back and forth onto it.
constexpr std::array<Leg, 5> kLegs{{{0.5, -450, -650}, {0.2, -370, -570}, {0.15, -415, -615}, {0.1, -395, -595},
                                    {0.07, -400, -600}}};

// The bubble's body ends where its tail begins, at this share of the picture's height.
constexpr double kBubbleBodyShare = 0.82;

} // namespace

struct QZScorePopup::Private {};

std::shared_ptr<QZScorePopup> QZScorePopup::initWithFrame(const platform::Rect& frame, float time, int rank, float diff,
                                                          std::weak_ptr<QZScorePopupDelegate> delegate) {
    auto popup = std::make_shared<QZScorePopup>(Private{}, frame);
    popup->delegate_ = std::move(delegate);
    popup->build(time, rank, diff);
    // Comes after construction because it takes a weak reference to the popup, which needs a
    // shared_ptr that already owns it.
    popup->movePopupViewWithDuration(static_cast<float>(kLegs[0].duration), 0.2f);
    return popup;
}

QZScorePopup::QZScorePopup(const Private&, const platform::Rect& frame) : View(frame), tablet_(isTablet()) {}

void QZScorePopup::build(float time, int rank, float diff) {
    auto picture = imageNamed(tablet_ ? "general_popup_ipad.png" : "general_popup.png");
    const platform::Size size = picture ? picture->size() : platform::Size{};
    const double x = (bounds().size.width - size.width) / 2, y = (bounds().size.height - size.height) / 2;
    background_ = platform::ImageView::create(platform::Rect::make(x, y, size.width, size.height));
    background_->setImage(picture);
    addSubview(background_);

    // The rows sit on the bubble's body, centred on it: placed from its top at fixed offsets they
    // ran off its right edge and the last one onto its tail.
    const double inset = tablet_ ? 40 : 20, width = size.width - 2 * inset, height = tablet_ ? 80 : 32;
    const double step = tablet_ ? 85 : 40;
    // Centres the block of three rows on the body. For a phone picture 200 points high the body is
    // 164 and the rows take 2 * 40 + 32 = 112, so the first row starts at 26 and the last ends at
    // 138, above the tail.
    const double top = std::floor((std::floor(size.height * kBubbleBodyShare) - (2 * step + height)) / 2);
    const auto font = platform::Font::withName("GROBOLD", tablet_ ? 55 : 25);
    auto makeLabel = [&](int row, const std::string& text) {
        auto label = QZLabel::create(platform::Rect::make(x + inset, y + top + step * row, width, height));
        label->setFont(font);
        label->setTextColor(platform::Color::rgb255(12, 36, 53));
        label->setShadowColor(platform::Color::white());
        label->setShadowOffset(platform::Size{1, 2});
        label->setBackgroundColor(platform::Color::clear());
        label->setTextAlignment(platform::TextAlignment::center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(platform::LineBreakMode::wordWrap);
        label->setText(text);
        // Comes after the font and the text, since the fit depends on both.
        label->adjustFontSizeToFit();
        addSubview(label);
        return label;
    };
    timeLabel_ = makeLabel(0, platform::format("%@ %.1fs", platform::Value(localized("Time:")), time));
    // Without a rank the popup shows the time alone, and the other two labels stay null.
    if (rank > 0) {
        placeLabel_ = makeLabel(1, platform::format("%@ #%d", platform::Value(localized("Place:")), rank));
        std::string third;
        // A difference under 0.09 leaves the third row empty, though its label is still made.
        // Before translation, rank 1 with 0.52 reads "0.5s faster" and rank 3 with 1.24 reads
        // "1.2s behind #1".
        if (rank == 1 && diff >= 0.09f)
            third = platform::format("%.1fs %@", diff, platform::Value(localized("faster")));
        else if (rank >= 2 && diff >= 0.09f)
            third = platform::format("%.1fs %@ #1", diff, platform::Value(localized("behind")));
        diffLabel_ = makeLabel(2, third);
    }
}

std::vector<std::shared_ptr<QZLabel>> QZScorePopup::labels() const {
    std::vector<std::shared_ptr<QZLabel>> made;
    for (const auto& label : {timeLabel_, placeLabel_, diffLabel_})
        if (label)
            made.push_back(label);
    return made;
}

void QZScorePopup::movePopupViewWithDuration(float duration, float delay) {
    const platform::Point start = center();
    // On a phone the view starts 500 below its frame's centre and settles at -400, so it rests 100
    // below and 25 left of that centre; on a tablet it rests 200 below and 110 left.
    setCenter(platform::Point{start.x - (tablet_ ? 110 : 25), start.y + (tablet_ ? 800 : 500)});
    std::weak_ptr<Object> weak = shared_from_this();
    const double firstY = tablet_ ? kLegs[0].tabletY : kLegs[0].phoneY;
    // The rise slows into its top; the bounces after it keep the default curve.
    platform::View::animate(
        duration, delay, platform::View::kAnimationCurveEaseOut,
        [this, firstY] { setTransform(platform::AffineTransform::translation(0, firstY)); },
        [weak](bool) {
            if (auto self = weak.lock())
                static_cast<QZScorePopup&>(*self).runLeg(1);
        });
}

void QZScorePopup::runLeg(std::size_t leg) {
    // Index 5 is past the table, so the bounce is over, about 1.22 s after the start with the 0.2
    // s delay counted in. A delegate that has gone by then is simply not told.
    if (leg >= kLegs.size()) {
        if (auto delegate = delegate_.lock())
            delegate->animationScorePopupFinished();
        return;
    }
    const double y = tablet_ ? kLegs[leg].tabletY : kLegs[leg].phoneY;
    std::weak_ptr<Object> weak = shared_from_this();
    platform::View::animate(
        kLegs[leg].duration, [this, y] { setTransform(platform::AffineTransform::translation(0, y)); },
        [weak, leg](bool) {
            // The completion's bool is ignored, so the next leg runs whatever it says.
            if (auto self = weak.lock())
                static_cast<QZScorePopup&>(*self).runLeg(leg + 1);
        });
}

std::string QZScorePopup::timeText() const {
    return timeLabel_ ? timeLabel_->text() : "";
}

// Empty when the popup was built without a rank, as is diffText().
std::string QZScorePopup::placeText() const {
    return placeLabel_ ? placeLabel_->text() : "";
}

std::string QZScorePopup::diffText() const {
    return diffLabel_ ? diffLabel_->text() : "";
}
