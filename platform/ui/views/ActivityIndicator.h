#pragma once

// ActivityIndicator: a spinning wheel of twelve spokes, turned one spoke every 1/12 s by a main
// run loop timer while animating. Hidden while stopped unless hidesWhenStopped is off.

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {

class Timer;

enum class ActivityIndicatorStyle { whiteLarge = 0, white = 1, gray = 2 };

class ActivityIndicator : public View {
public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::white);
    ~ActivityIndicator() override;
    static std::shared_ptr<ActivityIndicator>
    create(ActivityIndicatorStyle style = ActivityIndicatorStyle::white);

    ActivityIndicatorStyle style() const { return style_; }
    Color color() const { return color_; }
    void setColor(Color color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    // 0..11: the spoke drawn brightest.
    int step() const { return step_; }

    void draw(Context& context, const Rect& rect) override;

private:
    ActivityIndicatorStyle style_;
    Color color_;
    bool hidesWhenStopped_ = true;
    std::shared_ptr<Timer> timer_;
    int step_ = 0;
};

} // namespace platform
