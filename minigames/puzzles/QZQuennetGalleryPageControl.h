#pragma once

// QZQuennetGalleryPageControl: the arrow page control over a tray picture; from page 40 on the
// counter and the tray give way to a star picture (1, 2 or 3 stars for pages 40, 41, 42, none
// after). Main thread only.

#include "minigames/puzzles/QZWardrobePageControl.h"

namespace platform {
class ImageView;
}

class QZQuennetGalleryPageControl : public QZWardrobePageControl {
public:
    static constexpr int kFirstStarPage = 40;

    static std::shared_ptr<QZQuennetGalleryPageControl>
    initWithFrame(const platform::Rect& frame, int pages, std::weak_ptr<QZWardrobePageControlDelegate> delegate);
    std::string className() const override { return "QZQuennetGalleryPageControl"; }

    void setPageNumber(int page) override;

    const std::shared_ptr<platform::ImageView>& starsView() const { return starsView_; }
    const std::shared_ptr<platform::ImageView>& plateView() const { return plateView_; }
    // The star picture's name shown now ("" for none).
    const std::string& starsName() const { return starsName_; }

private:
    std::shared_ptr<platform::ImageView> starsView_;
    std::shared_ptr<platform::ImageView> plateView_;
    std::string starsName_;
};
