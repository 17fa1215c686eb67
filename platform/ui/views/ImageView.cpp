/*
 * Picks one picture out of three sources (the animation frame, the highlighted image or the plain
 * image) and draws it under the content mode. A live timer_ is what marks the view as animating:
 * displayedImage() reads frames while it is set, and stopAnimating() falls back to the still
 * images by clearing it. Each timer tick goes through advanceFrame(), which moves to the next
 * frame or ends the run, then asks for a redraw.
 */
#include "platform/ui/views/ImageView.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

namespace platform {

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::~ImageView() {
    if (timer_)
        timer_->invalidate();
}

std::shared_ptr<ImageView> ImageView::create(const Rect& frame) {
    return std::make_shared<ImageView>(frame);
}

std::shared_ptr<ImageView> ImageView::createWithImage(std::shared_ptr<Image> image) {
    // The size is read here, before the pointer is moved into the view; a null image gives an
    // empty frame.
    auto view = create(image ? Rect{{0, 0}, image->size()} : Rect{});
    view->setImage(std::move(image));
    return view;
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images) {
    // Stopped before the list is swapped, so a running timer never steps through a list its frame
    // index and count were not started for.
    stopAnimating();
    animationImages_ = std::move(images);
}

void ImageView::startAnimating() {
    if (animationImages_.empty())
        return;
    // A restart drops the old timer first; otherwise two timers would advance the same frame
    // index.
    stopAnimating();
    // Four images over 2 s give 0.5 s a frame. The interval is fixed here, so a new duration takes
    // effect at the next start, while the repeat count is read again at each tick.
    const double perFrame =
        animationDuration_ > 0 ? animationDuration_ / static_cast<double>(animationImages_.size()) : 1.0 / 30;
    frameIndex_ = 0;
    // The first frame is on screen at once, before any tick, so it is already counted.
    framesShown_ = 1;
    // The callback holds the view weakly, so the timer does not keep it alive; a tick that finds
    // the view gone ends the timer itself.
    timer_ = RunLoop::main().scheduleTimer(perFrame, Timer::Repeats::Yes,
                                           [weak = weakAs<ImageView>()](Timer& timer) {
                                               if (auto self = weak.lock())
                                                   self->advanceFrame();
                                               else
                                                   timer.invalidate();
                                           });
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    if (!timer_)
        return;
    timer_->invalidate();
    timer_.reset();
    setNeedsDisplay();
}

void ImageView::advanceFrame() {
    const std::size_t count = animationImages_.size();
    // Also keeps the modulo below from dividing by zero.
    if (count == 0) {
        stopAnimating();
        return;
    }
    // Tested before advancing, so the last frame stays for its full interval: with 3 images and 2
    // repeats, five ticks raise framesShown_ from 1 to 6 and the sixth stops.
    if (animationRepeatCount_ > 0 &&
        framesShown_ >= count * static_cast<std::size_t>(animationRepeatCount_)) {
        stopAnimating();
        return;
    }
    frameIndex_ = (frameIndex_ + 1) % count;
    ++framesShown_;
    setNeedsDisplay();
}

std::shared_ptr<Image> ImageView::displayedImage() const {
    if (timer_ && frameIndex_ < animationImages_.size())
        return animationImages_[frameIndex_];
    // A highlighted view without a highlighted image goes on showing the plain one.
    if (highlighted_ && highlightedImage_)
        return highlightedImage_;
    return image_;
}

void ImageView::draw(Context& context, const Rect& rect) {
    const auto image = displayedImage();
    if (!image)
        return;
    context.drawImage(*image, contentModeRect(contentMode(), image->size(), rect));
}

// Measures the plain image alone; the highlighted image and the animation frames do not affect the
// size.
Size ImageView::sizeThatFits(Size) const {
    return image_ ? image_->size() : Size{};
}

} // namespace platform
