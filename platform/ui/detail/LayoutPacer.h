#pragma once

// LayoutPacer: how often a page whose pictures keep changing its sizes is laid out again. A
// relayout of a long page costs more than a frame, so while pictures arrive it runs at most once
// per kInterval: the first change is laid out at once, later ones wait for the interval to pass
// (the kept layout is drawn with the new pictures meanwhile), and the owner lays out once more when
// the pictures stop. Times are monotonic seconds. A plain value; its owner's thread only.

namespace platform::detail {

class LayoutPacer {
public:
    static constexpr double kInterval = 0.2;
    static constexpr double kSlack = 1e-6;

    // Seconds to wait before laying out again at `now`: 0 to lay out at once.
    double delayAt(double now) const;
    // A layout ran at `now`.
    void laidOut(double now) { last_ = now; hasLast_ = true; }
    // A new page starts unpaced.
    void reset() { hasLast_ = false; }

private:
    double last_ = 0;
    bool hasLast_ = false;
};

} // namespace platform::detail
