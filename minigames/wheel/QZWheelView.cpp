/*
 * Turns a prize list into twelve slot values, draws one slice per slot and works out which slot a
 * given rotation puts under the marker. The factory stores the settings, fills the slots and then
 * draws, in that order, because the slice pictures are chosen from the filled values; drawing ends
 * by building the angle ranges. While the container turns, highlightRotationEnd compares its angle
 * with those ranges. The slot values and the prize texts are parallel records by slot number and
 * have to change together.
 */
#include "minigames/wheel/QZWheelView.h"

#include "minigames/MinigameStatus.h"
#include "scene/animation/SoundAnimation.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/audio/SoundEffects.h"
#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

// The losing slots (0) of one to five zero entries; -1 stays free.
constexpr int kZeroRows[5][QZWheelView::kSlots] = {
    {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1},
    {0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1},
    {0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1},
    {0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1, 0},
};

// Sign, digits with at most one point, an optional exponent: what a plain number formatter takes.
bool parseNumber(const std::string& text, double& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    // Rejects an empty text, a lone sign and a lone point, while "5." and ".5" pass.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '-' || text[j] == '+'))
            ++j;
        std::size_t exponentDigits = 0;
        while (j < n && std::isdigit(static_cast<unsigned char>(text[j])))
            ++j, ++exponentDigits;
        // An exponent mark needs digits after it, so "1e" and "1e+" are not numbers.
        if (exponentDigits == 0)
            return false;
        i = j;
    }
    // The scan has to reach the end of the text, so trailing spaces or letters, as in "5 x", make
    // it fail.
    if (i != n)
        return false;
    out = std::strtod(text.c_str(), nullptr);
    // A well-formed text can still overflow: "1e999" becomes infinity and is refused, although out
    // has been written by then.
    return std::isfinite(out);
}

// The number's integer part, held within int.
int intValue(const std::string& text) {
    // A text that is not a number also gives 0, so callers test isNumeric first to tell it from a
    // real zero.
    double v = 0;
    if (!parseNumber(text, v))
        return 0;
    v = std::trunc(v);
    // The limits are applied before the cast, because converting a double outside the range of int
    // is undefined.
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The position is where the anchor lands: {0.5, 0.5} centres the picture there, while {0.5, 1.0}
// puts the middle of its bottom edge there.
std::shared_ptr<platform::ImageView> pictureView(const std::string& name, platform::Point anchor,
                                                 platform::Point position) {
    auto view = platform::ImageView::createWithImage(imageNamed(name));
    view->setAnchorPoint(anchor);
    view->setCenter(position);
    return view;
}

} // namespace

struct QZWheelView::Private {};

QZWheelView::QZWheelView(const Private&, const platform::Rect& frame) : View(frame) {}

std::shared_ptr<QZWheelView> QZWheelView::initWithFrame(const platform::Rect& frame,
                                                        std::weak_ptr<QZWheelViewDelegate> delegate, int segments,
                                                        bool pushMode, float detectionAngle,
                                                        platform::Point middleOffset) {
    auto wheel = std::make_shared<QZWheelView>(Private{}, frame);
    wheel->delegate_ = std::move(delegate);
    wheel->numberOfSegments_ = segments;
    wheel->isPushMode_ = pushMode;
    wheel->detectionAngle_ = detectionAngle;
    wheel->middleOffset_ = middleOffset;
    wheel->tablet_ =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    wheel->soundPathWheelStep_ = SoundAnimation::getSoundPath("wheel_click");
    wheel->soundPathWheelWin_ = SoundAnimation::getSoundPath("roulette_win");
    wheel->soundPathWheelMegaWin_ = SoundAnimation::getSoundPath("roulette_megawin");
    auto effects = platform::SoundEffects::shared();
    for (const auto* path : {&wheel->soundPathWheelStep_, &wheel->soundPathWheelWin_, &wheel->soundPathWheelMegaWin_})
        effects->preload(*path);
    // Has to precede drawWheel, which picks each slice picture from the filled values.
    wheel->fillSegmentsFromGrid(pushMode);
    wheel->drawWheel();
    return wheel;
}

// Delayed calls and the spin timer could otherwise still fire for a wheel that no longer exists.
QZWheelView::~QZWheelView() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    if (rotationTimer_)
        rotationTimer_->invalidate();
}

std::shared_ptr<QZWheelView> QZWheelView::self() {
    return std::static_pointer_cast<QZWheelView>(shared_from_this());
}

// ---- the prize fill

bool QZWheelView::isNumeric(const std::string& text) {
    double v = 0;
    return parseNumber(text, v);
}

// Returns exactly as many slots as there are zeros for 0 to 12, which the fill relies on to have
// room for the other prizes. One to five come from the table, six to eight from fixed lists, nine
// to eleven from the slots left out; zero or less gives none, and more than twelve gives all
// twelve.
std::vector<int> QZWheelView::zeroPattern(int zeros) {
    std::vector<int> slots;
    // Collects the slots not named: keeping {5, 11} gives 0 to 4 and 6 to 10.
    auto allBut = [&](std::initializer_list<int> kept) {
        for (int i = 0; i < kSlots; ++i)
            if (std::find(kept.begin(), kept.end(), i) == kept.end())
                slots.push_back(i);
    };
    if (zeros >= 1 && zeros <= 5) {
        for (int i = 0; i < kSlots; ++i)
            if (kZeroRows[zeros - 1][i] == 0)
                slots.push_back(i);
        return slots;
    }
    switch (zeros) {
    case 6:
        return {0, 2, 4, 6, 8, 10};
    case 7:
        return {0, 2, 3, 5, 7, 8, 10};
    case 8:
        return {0, 2, 3, 5, 6, 8, 9, 11};
    case 9:
        allBut({2, 6, 10});
        break;
    case 10:
        allBut({5, 11});
        break;
    case 11:
        allBut({11});
        break;
    default:
        if (zeros >= kSlots)
            allBut({});
        break;
    }
    return slots;
}

// Marks the slots as free with -1 but leaves the prize texts alone; fillSegmentsFromGrid clears
// those itself.
void QZWheelView::clearFilledSegments() {
    filledSegments_.fill(-1);
}

// Writes just the losing slots; for another pattern entry the slot keeps what it held.
void QZWheelView::fillWithArray(const std::array<int, kSlots>& pattern) {
    for (int i = 0; i < kSlots; ++i)
        if (pattern[static_cast<std::size_t>(i)] == 0) {
            filledSegments_[static_cast<std::size_t>(i)] = 0;
            segmentsByKeys_[i] = "0";
        }
}

void QZWheelView::fillWithZeros(int count) {
    std::array<int, kSlots> pattern;
    pattern.fill(-1);
    for (int slot : zeroPattern(count))
        pattern[static_cast<std::size_t>(slot)] = 0;
    fillWithArray(pattern);
}

// Rotates both records one place to the left: slot 1 moves to slot 0, and the old slot 0 wraps
// round to slot 11.
void QZWheelView::shiftSegmentsByOne() {
    const int firstValue = filledSegments_[0];
    const std::string firstKey = segmentsByKeys_[0];
    for (int i = 0; i + 1 < kSlots; ++i) {
        filledSegments_[static_cast<std::size_t>(i)] = filledSegments_[static_cast<std::size_t>(i + 1)];
        segmentsByKeys_[i] = segmentsByKeys_[i + 1];
    }
    filledSegments_[kSlots - 1] = firstValue;
    segmentsByKeys_[kSlots - 1] = firstKey;
}

void QZWheelView::fillSegmentsFromGrid(bool pushMode) {
    // Without a current status or a list this stays empty, and the fill then ends with twelve
    // losing slots.
    filledSegmentsFromGrid_.clear();
    if (auto status = MinigameStatus::current()) {
        const auto& list = pushMode ? status->wheelOrderPush() : status->wheelOrderNormal();
        if (list)
            filledSegmentsFromGrid_ = *list;
    }
    // A short list fills only the slots it has entries for.
    const std::size_t count = std::min<std::size_t>(kSlots, filledSegmentsFromGrid_.size());
    clearFilledSegments();
    segmentsByKeys_.clear();

    // The zeros are counted before anything is placed because their layout depends on the total.
    // Values are truncated first, so "0.4" counts as a zero.
    int zeros = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (isNumeric(filledSegmentsFromGrid_[i]) && intValue(filledSegmentsFromGrid_[i]) == 0)
            ++zeros;
    fillWithZeros(zeros);

    auto& random = platform::Random::shared();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& entry = filledSegmentsFromGrid_[i];
        const bool numeric = isNumeric(entry);
        // Zeros already have their slots from the pattern; negative entries are passed over and
        // their slots turn into losing ones below.
        if (numeric && intValue(entry) < 1)
            continue;
        // Zeros and skipped entries take a slot each at most, so a free slot is always left.
        assert(std::count(filledSegments_.begin(), filledSegments_.end(), -1) > 0 && "no free wheel slot");
        // Draws again until it hits a free slot. With a single free slot left that takes about
        // twelve draws on average, and with none it would never end.
        int slot = 0;
        do {
            slot = static_cast<int>(random.next32() % kSlots);
        } while (filledSegments_[static_cast<std::size_t>(slot)] != -1);
        // An entry "7" stores 7, while a text such as "abc" stores 6666; the original text is kept
        // beside it in both cases.
        filledSegments_[static_cast<std::size_t>(slot)] = numeric ? intValue(entry) : kNotANumber;
        segmentsByKeys_[slot] = entry;
    }
    // A slot nobody took (a short list, a negative entry) loses.
    for (int i = 0; i < kSlots; ++i)
        if (filledSegments_[static_cast<std::size_t>(i)] == -1) {
            filledSegments_[static_cast<std::size_t>(i)] = 0;
            segmentsByKeys_[i] = "0";
        }
    // Apart from this shift the losing slots sit at fixed places, and slot 0 is among them for any
    // count from 1 to 12. Shifting half the time varies that: a single zero ends up in slot 0 or
    // slot 11.
    if (random.next32() % 2 == 1)
        shiftSegmentsByOne();
}

// ---- drawing

std::string QZWheelView::slicePictureName(int value) const {
    // The slot's value picks the picture, not its number. The 0 before the value is literal and
    // not padding, so 7 gives "_07" and 10 gives "_010".
    return platform::format(tablet_ ? "RouletteSliceIpad_0%i.png" : "RouletteSlice_0%i.png", value);
}

void QZWheelView::drawWheel() {
    // Truncated to whole points: a width of 321 gives a centre at 160.
    const platform::Point c{std::trunc(bounds().size.width / 2), std::trunc(bounds().size.height / 2)};
    container_ = platform::View::create(frame());
    // The slices take no touches themselves, leaving them to the wheel's own touch handlers.
    container_->setUserInteractionEnabled(false);
    addSubview(container_);

    wheelBg_ = pictureView(tablet_ ? "bgIpad.png" : "bg.png", {0.5, 0.5}, c);
    wheelBg_->setAlpha(1);
    container_->addSubview(wheelBg_);
    for (int i = 0; i < kSlots; ++i) {
        auto slice = pictureView(slicePictureName(filledSegments_[static_cast<std::size_t>(i)]), {0.5, 1.0}, c);
        // The slice turns about its bottom edge at the wheel centre, 30 degrees per slot, so slot
        // 3 is a quarter turn from slot 0.
        slice->setTransform(platform::AffineTransform::rotation(i * 2 * std::numbers::pi / kSlots));
        slice->setTag(kFirstSliceTag + i);
        // The unlit level; highlightRotationEnd returns the slices to the same 0.9 before it
        // lights one at 1.0.
        slice->setAlpha(0.9);
        container_->addSubview(slice);
    }

    // The shadow, marker and shine are added to the wheel and not to the container, so they stay
    // still above the turning slices.
    imShadow_ = pictureView(tablet_ ? "Roulette_ShadowIpad.png" : "Roulette_Shadow.png", {0.5, 0.5}, c);
    addSubview(imShadow_);
    marker_ = pictureView(tablet_ ? "RouletteSliceIpad_Middle.png" : "RouletteSlice_Middle.png", {0.5, 0.5},
                          c + middleOffset_);
    addSubview(marker_);
    markerShine_ = pictureView(tablet_ ? "RouletteSliceIpad_Middle_shine.png" : "RouletteSlice_Middle_shine.png",
                               {0.5, 0.5}, c + middleOffset_);
    markerShine_->setAlpha(0);
    markerShine_->setHidden(true);
    addSubview(markerShine_);

    if (numberOfSegments_ % 2 == 1)
        buildSegmentsOdd();
    else
        buildSegmentsEven();
}

// Expects the full tag, kFirstSliceTag plus the slot number, and gives null when nothing matches
// or before the wheel is drawn. With a repeated tag the last view wins.
std::shared_ptr<platform::View> QZWheelView::getCloveByValue(int tag) const {
    std::shared_ptr<platform::View> found;
    if (container_)
        for (const auto& view : container_->subviews())
            if (view->tag() == tag)
                found = view;
    return found;
}

void QZWheelView::buildSegmentsEven() {
    buildSegments(false);
}

void QZWheelView::buildSegmentsOdd() {
    buildSegments(true);
}

// Gives each slot the container angles that bring it under the marker. Slices are drawn clockwise,
// so the wheel must turn back one width to reach the next slot, and mid goes down by b. With
// twelve slots and a detection angle of 0, slot 0 covers -15 to 15 degrees and slot 1 covers -45
// to -15.
void QZWheelView::buildSegments(bool odd) {
    segments_.clear();
    const float pi = std::numbers::pi_v<float>;
    const float b = 2 * pi / static_cast<float>(numberOfSegments_);
    // The detection angle is in degrees and is the rotation at which slot 0 is centred; from here
    // on angles are in radians.
    float mid = detectionAngle_ * pi / 180;
    for (int i = 0; i < numberOfSegments_; ++i) {
        QZWheelSegment segment;
        segment.value = i;
        segment.midValue = mid;
        segment.minValue = mid - b / 2;
        segment.maxValue = mid + b / 2;
        const bool wrapped = segment.minValue < -pi;
        // With twelve slots from 0 degrees, slot 6 has its middle at -180 and its top end at -165.
        // Its lower end of -195 is out of atan2's range, so it is stored as min 165, max -165, the
        // form straddles() recognises, and slot 7 goes on from 180 to 150.
        if (segment.maxValue - b < -pi) {
            // The slot that straddles ±pi.
            segment.midValue = pi;
            segment.minValue = std::fabs(segment.maxValue);
            mid = pi;
        }
        segments_.push_back(segment);
        // An odd count continues past a wrapped slot from the other side.
        mid = odd && wrapped ? -(mid - b) - b : mid - b;
    }
}

float QZWheelView::containerAngle() const {
    const platform::AffineTransform& t = container_->transform();
    // For a rotation a is the cosine and b the sine, so a quarter turn (a 0, b 1) gives pi / 2.
    return static_cast<float>(std::atan2(t.b, t.a));
}

void QZWheelView::setSlicesAlpha(double alpha) {
    for (int i = 0; i < kSlots; ++i)
        if (auto slice = getCloveByValue(kFirstSliceTag + i))
            slice->setAlpha(alpha);
}

void QZWheelView::highlightRotationEnd(bool highlight, bool sound) {
    const float angle = containerAngle();
    // An angle exactly on a border matches no slot, and the previous slot then stays current.
    for (const QZWheelSegment& segment : segments_)
        if (segment.value != currentValue_ && segment.holds(angle))
            currentValue_ = segment.value;
    // Repeated calls within one slot stop here, so a slot change clicks once. Both values start at
    // 0, so a first call with slot 0 under the marker neither lights nor clicks.
    if (currentValue_ == lastCurrentValue_)
        return;
    lastCurrentValue_ = currentValue_;
    // Dims the slices first, so the slot just left does not stay lit; this happens even when no
    // highlight is asked for.
    setSlicesAlpha(0.9);
    if (highlight)
        if (auto slice = getCloveByValue(kFirstSliceTag + currentValue_))
            slice->setAlpha(1.0);
    if (sound)
        playSound();
}

// Plays the step sound at pitch 0.7, pan 0 and gain 0.8, using the path that initWithFrame looked
// up and preloaded.
void QZWheelView::playSound() {
    platform::SoundEffects::shared()->play(soundPathWheelStep_, 0.7f, 0, 0.8f);
}
