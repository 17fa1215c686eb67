#pragma once

// QZWheelView: the wheel of fortune itself: the prize fill of its 12 slots, the face with its
// slices (the only part that turns: the container), touches (a flick or drag on the ring, a
// press on the centre), the spin (a 0.006 s run-loop timer; a circular ease-out over a count of
// ticks), the result (credit, glow, popup) and the analytics event of the visit.
//
// Slot values: 0 = a losing slot, n > 0 = n toothpastes, 6666 = a prize that is not a number
// (it can win but credits nothing). A prize list shorter than 12 fills only as many slots as it
// has entries, and every slot left free after the fill (a short list, a negative entry) becomes a
// losing slot ("0"): no slot is ever drawn, scored or logged as free.
//
// The spin counts ticks, not time: a late timer makes it slower, never shorter. Every draw of
// chance comes from platform::Random::shared(). The daily reward counts as used as soon as a spin
// starts (the status's last-reward time is reset and saved). Main thread only; the delegate (the
// screen) is not retained and is cleared when the screen cleans up, after which the wheel calls
// nothing back.

#include "minigames/wheel/QZTuftinBadPopUpView.h"
#include "minigames/wheel/QZWheelSegment.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/View.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Timer;
} // namespace platform

// The wheel screen as the wheel sees it.
class QZWheelViewDelegate : public QZTuftinPopUpViewDelegate {
public:
    virtual void close() = 0;
};

class QZWheelView final : public platform::View {
public:
    static constexpr int kSlots = 12;
    static constexpr int kNotANumber = 6666;
    static constexpr int kGoodPopupTag = 2000;
    static constexpr int kBadPopupTag = 2001;
    static constexpr int kFirstSliceTag = 100;
    static constexpr double kTickInterval = 0.006;
    static constexpr double kAutoSpinDelay = 1.0;
    static constexpr double kAutoCloseDelay = 5.0;
    static constexpr float kFastVelocity = 0.175f;
    static constexpr float kSlowVelocity = 0.006f;
    static constexpr float kMinStep = 0.0001f;
    static constexpr const char* kAnalyticsEvent = "WheelOfFortune";

    enum State {
        kCentreHeld = 0,
        kCentreReleased = 1,
        kReady = 2,
        kDragging = 3,
        kSpinningPositive = 4,
        kSpinningNegative = 5,
        kStopped = 6,
        kPopupFinished = 7,
        kCleanedUp = 8,
    };

    // Fills, draws and builds the slot ranges at once.
    static std::shared_ptr<QZWheelView> initWithFrame(const platform::Rect& frame,
                                                      std::weak_ptr<QZWheelViewDelegate> delegate, int segments,
                                                      bool pushMode, float detectionAngle, platform::Point middleOffset);
    ~QZWheelView() override;
    std::string className() const override { return "QZWheelView"; }

    // ---- the prize fill
    void fillSegmentsFromGrid(bool pushMode);
    void fillWithArray(const std::array<int, kSlots>& pattern);
    void fillWithZeros(int count);
    void shiftSegmentsByOne();
    void clearFilledSegments();
    // The whole string reads as a number.
    static bool isNumeric(const std::string& text);
    // The losing slots of a number of zero entries (0..12).
    static std::vector<int> zeroPattern(int zeros);

    // ---- drawing and slot ranges
    void drawWheel();
    std::shared_ptr<platform::View> getCloveByValue(int tag) const;
    void buildSegmentsEven();
    void buildSegmentsOdd();
    // Finds the slot under the marker; on a change lights it and clicks as asked.
    void highlightRotationEnd(bool highlight, bool sound);
    void playSound();

    // ---- touches
    float calculateDistanceFromCenter(platform::Point point) const;
    void clearMomentums();
    // True off the ring.
    bool ignoreTouch(float distance) const;
    bool isOnCentre(float distance) const;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

    // ---- the spin
    void autoSpinEnd();
    void startRealRotation();
    void initWheelRotation();
    void rotateWheel();
    // The ease-out factor of tick t of a spin of T ticks at start velocity v (single precision).
    static float getVelocityWith(float velocity, float totalTime, float currentTime);
    void stopRotating();

    // ---- the result and the end
    void endShineAnimation();
    void updateAwardNumber(int n);
    void fadeInOutForView(const std::shared_ptr<platform::View>& view, float duration, float delay, int wheelValue);
    void fadeOutWheelWithDuration(float duration);
    void startEndingPopUp();
    void scheduleAutoClose();
    void animationFinished();
    void resetAnimationPopup();
    void writeAnalitics();
    void close();

    // ---- state, for the screen, tests and tools
    std::shared_ptr<QZWheelViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZWheelViewDelegate> delegate) { delegate_ = std::move(delegate); }
    int wheelState() const { return wheelState_; }
    int currentValue() const { return currentValue_; }
    const std::array<int, kSlots>& filledSegments() const { return filledSegments_; }
    // Slot number -> the prize list entry placed there ("0" for a losing slot).
    const std::map<int, std::string>& segmentsByKeys() const { return segmentsByKeys_; }
    const std::vector<QZWheelSegment>& segments() const { return segments_; }
    bool isPushMode() const { return isPushMode_; }
    float weightedVel() const { return weightedVel_; }
    // The spin's speed s (twice the step scale) and its length in ticks.
    float speed() const { return kR_ * 2; }
    float totalTicks() const { return deltaTime_ + 3000; }
    float currentTime() const { return currentTime_; }
    bool isSpinning() const { return rotationTimer_ != nullptr; }
    // The container's rotation angle (-pi..pi).
    float containerAngle() const;
    const std::shared_ptr<platform::View>& container() const { return container_; }
    const std::shared_ptr<platform::ImageView>& marker() const { return marker_; }
    const std::shared_ptr<platform::ImageView>& markerShine() const { return markerShine_; }
    const std::shared_ptr<platform::ImageView>& wheelBackground() const { return wheelBg_; }
    const std::shared_ptr<platform::ImageView>& shadow() const { return imShadow_; }
    // The popup shown, or null.
    std::shared_ptr<platform::View> popup() const;
    // The slice picture name of a slot value on this device.
    std::string slicePictureName(int value) const;

    struct Private;
    QZWheelView(const Private&, const platform::Rect& frame);

private:
    std::shared_ptr<QZWheelView> self();
    void after(double delay, const char* key, void (QZWheelView::*action)());
    void setSlicesAlpha(double alpha);
    void rotateContainer(double angle);
    float fingerAngle(platform::Point point, float& dx, float& dy) const;
    void handleMove(platform::Point point);
    void buildSegments(bool odd);

    std::shared_ptr<platform::View> container_;
    std::vector<QZWheelSegment> segments_;
    int currentValue_ = 0;
    int lastCurrentValue_ = 0;
    int numberOfSegments_ = kSlots;
    std::weak_ptr<QZWheelViewDelegate> delegate_;
    std::array<int, kSlots> filledSegments_{};
    std::vector<std::string> filledSegmentsFromGrid_;
    std::array<float, 5> prevMomentums_{};
    float weightedVel_ = 0;
    float lastVel_ = 0;
    float prevDy_ = 0;
    float angleDeltaFromLast_ = 0;
    float currentTime_ = 0;
    float kR_ = 0;
    float deltaTime_ = 0;
    int nextVel_ = 0;
    int wheelState_ = kReady;
    float rotationStep_ = 0;
    std::shared_ptr<platform::Timer> rotationTimer_;
    platform::AffineTransform startTransform_;
    std::string soundPathWheelStep_;
    std::string soundPathWheelWin_;
    std::string soundPathWheelMegaWin_;
    platform::Point lastMovedPt_;
    platform::Point middleOffset_;
    std::shared_ptr<platform::ImageView> markerShine_;
    std::shared_ptr<platform::ImageView> marker_;
    std::shared_ptr<platform::ImageView> wheelBg_;
    std::shared_ptr<platform::ImageView> imShadow_;
    double autoSpinStart_ = 0;
    bool isPushMode_ = false;
    float detectionAngle_ = 0;
    std::map<int, std::string> segmentsByKeys_;
    bool tablet_ = false;
    float startAngle_ = 0;
};
