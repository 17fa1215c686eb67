#pragma once

// QZScorePopup: the result popup of a won toilet game: the time, the place in the score list and
// the distance to the best time, over the general popup picture. It slides in from below after
// 0.2 s and settles with a small bounce, 100 (tablet 200) points below and 25 (110) left of its
// centre; then its delegate, if still set, gets animationScorePopupFinished once.
//
// Main thread only; the delegate is not retained.

#include "shell/widgets/QZLabel.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class QZScorePopupDelegate {
public:
    virtual ~QZScorePopupDelegate() = default;
    virtual void animationScorePopupFinished() = 0;
};

class QZScorePopup final : public platform::View {
public:
    // Builds the popup over `frame` and starts its entrance.
    static std::shared_ptr<QZScorePopup> initWithFrame(const platform::Rect& frame, float time, int rank, float diff,
                                                       std::weak_ptr<QZScorePopupDelegate> delegate);
    std::string className() const override { return "QZScorePopup"; }

    void setDelegate(std::weak_ptr<QZScorePopupDelegate> delegate) { delegate_ = std::move(delegate); }
    // The entrance's first leg takes `duration` after `delay`; the bounces follow.
    void movePopupViewWithDuration(float duration, float delay);

    // The labels' texts ("" for a label not made).
    std::string timeText() const;
    std::string placeText() const;
    std::string diffText() const;
    // The labels made: the time, then the place and the gap when ranked.
    std::vector<std::shared_ptr<QZLabel>> labels() const;

    struct Private;
    QZScorePopup(const Private&, const platform::Rect& frame);

private:
    void build(float time, int rank, float diff);
    void runLeg(std::size_t leg);

    bool tablet_;
    std::weak_ptr<QZScorePopupDelegate> delegate_;
    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<QZLabel> timeLabel_;
    std::shared_ptr<QZLabel> placeLabel_;
    std::shared_ptr<QZLabel> diffLabel_;
};
