#pragma once

// QZMoPubTransparentAdView: MoPub's rich-media banner view whose touches fall through where a
// floater ad has no visible pixels. When isReallyTransparentAd, a point inside answers NO when the
// ad's pixel there is fully transparent; the view's rendering (RGBA bytes, alpha last,
// premultiplied) is made at most every 0.5 s and reused in between. Main thread only.

#include "platform/ads/RichMediaAdView.h"

#include <cstdint>
#include <string>
#include <vector>

class QZMoPubTransparentAdView final : public platform::RichMediaAdView {
public:
    static constexpr double kRenderingLifetime = 0.5;

    using RichMediaAdView::RichMediaAdView;

    bool isReallyTransparentAd() const { return reallyTransparent_; }
    void setIsReallyTransparentAd(bool transparent) { reallyTransparent_ = transparent; }

    bool pointInside(platform::Point point, const platform::Event* event) const override;

    // How many renderings were made (diagnostics).
    int renderingCount() const { return renderingCount_; }
    std::string className() const override { return "QZMoPubTransparentAdView"; }

private:
    void render() const;

    bool reallyTransparent_ = false;
    // The last rendering: 4 bytes a pixel, rows of the rendered width; and when it was made.
    mutable std::vector<std::uint8_t> rendering_;
    mutable bool hasRendering_ = false;
    mutable double renderedAt_ = 0;
    mutable int renderingCount_ = 0;
};
