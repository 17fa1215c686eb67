#pragma once

// ImageView: shows an image under its content mode, or plays a list of images.
//
// Animation: startAnimating() shows animationImages() in turn, each for animationDuration / count
// seconds on a main run loop timer (the clock's time, so tests step it), repeatCount times
// (0: until stopped); then, or on stopAnimating(), the view shows image() again. A duration of 0
// means 1/30 s a frame. Interaction is off by default.

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {

class Image;
class Timer;

class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    ~ImageView() override;
    static std::shared_ptr<ImageView> create(const Rect& frame = {});
    // Framed at the origin with the image's size.
    static std::shared_ptr<ImageView> createWithImage(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
    // Stops a running animation.
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    // The picture drawn now: the animation frame while animating, else the (highlighted) image.
    std::shared_ptr<Image> displayedImage() const;

    void draw(Context& context, const Rect& rect) override;
    Size sizeThatFits(Size size) const override;

private:
    void advanceFrame();

    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
    std::vector<std::shared_ptr<Image>> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    std::shared_ptr<Timer> timer_;
    std::size_t frameIndex_ = 0;
    std::size_t framesShown_ = 0;
};

} // namespace platform
