#pragma once

// QZPageOfControl: the "n / m" page counter of the puzzle gallery, three shadowed labels in a box
// of fixed size (200 x 50, 400 x 100 on a tablet) at the given origin. Main thread only.

#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZShadowLabel;

class QZPageOfControl : public platform::View {
public:
    // Only the origin of the frame is used.
    static std::shared_ptr<QZPageOfControl> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "QZPageOfControl"; }

    // Zero-based page of a count: shows page + 1 / count.
    void setPage(int page, int pages);

    const std::shared_ptr<QZShadowLabel>& currentPageLabel() const { return currentPageLabel_; }
    const std::shared_ptr<QZShadowLabel>& slashLabel() const { return slashLabel_; }
    const std::shared_ptr<QZShadowLabel>& allPagesLabel() const { return allPagesLabel_; }
    // "n / m" as shown.
    std::string text() const;

private:
    std::shared_ptr<QZShadowLabel> currentPageLabel_;
    std::shared_ptr<QZShadowLabel> slashLabel_;
    std::shared_ptr<QZShadowLabel> allPagesLabel_;
};
