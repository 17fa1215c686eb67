/*
 * Scales a finished sound to a chosen peak, and filters a signal one sample per call with the
 * history kept in the object.
 */
#include "resources/detail/sounds/SoundBuffer.h"

#include <algorithm>
#include <cmath>

namespace resgen {

void SoundBuffer::normalise(double peak)
{
    float most = 0;
    for (float s : samples)
        most = std::max(most, std::abs(s));
    // An empty or all-zero buffer stays as it is, which avoids dividing by zero.
    if (most <= 0)
        return;
    float k = static_cast<float>(peak / most);
    for (float& s : samples)
        s *= k;
}

BandPass::BandPass(double centreHz, double q, double sampleRate)
{
    double w0 = 2 * M_PI * centreHz / sampleRate;
    double alpha = std::sin(w0) / (2 * q);
    double a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w0) / a0;
    a2_ = (1 - alpha) / a0;
}

float BandPass::operator()(float x)
{
    // There is no x1_ term because its coefficient is zero in this filter; x1_ is kept only to
    // become x2_.
    double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

} // namespace resgen
