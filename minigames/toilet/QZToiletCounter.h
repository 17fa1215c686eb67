#pragma once

// QZToiletCounter: the toilet game's display of the paper left on the roll, in metres or feet by
// the user's locale, and of the seconds left. A full roll reads 20.0m (65.0ft) on every device;
// a remainder is rounded up to the next tenth.
//
// Main thread only.

#include "shell/widgets/QZLabel.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZToiletCounter final : public platform::View {
public:
    static constexpr float kFullRollMeters = 20.0f;
    static constexpr float kFullRollFeet = 65.0f;

    // At the frame's origin, in the background picture's size; metric or not by Locale::current().
    static std::shared_ptr<QZToiletCounter> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "QZToiletCounter"; }

    // Remaining length in roll units, seconds left.
    void setMetersAndSeconds(float remaining, float seconds);

    // The length text of a remainder: "%.1fm" or "%.1fft" of the device's full roll.
    static std::string lengthText(float remaining, bool tablet, bool metric);
    static std::string secondsText(float seconds);

    bool useMetric() const { return useMetric_; }
    const std::shared_ptr<QZLabel>& metersLabel() const { return metersLabel_; }
    const std::shared_ptr<QZLabel>& secondsLabel() const { return secondsLabel_; }

    struct Private;
    QZToiletCounter(const Private&, const platform::Rect& frame);

private:
    void build();

    bool tablet_;
    bool useMetric_;
    std::shared_ptr<platform::ImageView> metersView_;
    std::shared_ptr<QZLabel> metersLabel_;
    std::shared_ptr<QZLabel> secondsLabel_;
};
