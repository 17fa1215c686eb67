/*
 * Builds a screen in code, without the scene: loadView lays out a title, a status line, a button
 * and a draggable square, all sized from the screen's width. Taps go from the button's action to
 * tapped(), which rewrites the status line. The square handles its own touches and reports nothing
 * back, so dragging it leaves the controller's state alone.
 */
#include "app/PlaceholderViewController.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <string>

using namespace platform;

namespace {

// A square that follows the finger dragging it.
class DragSquare final : public View {
public:
    using View::View;
    // Only the first touch moves the square. Both points are taken in the parent's coordinates,
    // since the square's own move with it. Adding the difference keeps the finger where it took
    // hold: from (100, 200) to (110, 195), a centre of (160, 300) becomes (170, 295).
    void touchesMoved(const TouchSet& touches, const Event&) override {
        const auto parent = superview();
        if (touches.empty() || !parent)
            return;
        const Point now = touches.front()->locationInView(parent.get());
        const Point before = touches.front()->previousLocationInView(parent.get());
        setCenter(center() + (now - before));
    }
    void draw(Context& context, const Rect& rect) override {
        context.setFillColor(Color::rgb255(255, 170, 60));
        context.beginPath();
        context.addRoundedRect(rect.insetBy(2, 2), rect.size.width / 5);
        context.fillPath();
    }
};

// A rounded plate with a light rim, stretchable so any button width keeps its corners.
std::shared_ptr<Image> plateImage(Color color, double scale) {
    Context cg({40, 40}, scale);
    cg.setFillColor(color);
    cg.beginPath();
    cg.addRoundedRect(Rect::make(1, 1, 38, 38), 12);
    cg.fillPath();
    cg.setStrokeColor(Color::white().withAlpha(0.8));
    cg.setLineWidth(2);
    cg.beginPath();
    cg.addRoundedRect(Rect::make(2, 2, 36, 36), 11);
    cg.strokePath();
    // A corner ends 13 in from the edge (1 + 12), so caps of 19 hold it whole and only the
    // straight middle stretches.
    return cg.makeImage()->stretchable(19, 19);
}

} // namespace

void PlaceholderViewController::loadView() {
    const Rect screen = Screen::mainScreen().bounds();
    const double scale = Screen::mainScreen().scale();
    const double w = screen.size.width;
    const double h = screen.size.height;
    // Type and controls grow with the screen (twice as large on a tablet).
    const double unit = std::max(1.0, w / 320);

    auto root = View::create(screen);
    root->setBackgroundColor(Color::rgb255(40, 120, 140));

    title_ = Label::create(Rect::make(0, h * 0.12, w, 60 * unit));
    title_->setText("Tuftin");
    title_->setFont(Font::boldSystemFont(44 * unit));
    title_->setTextColor(Color::white());
    title_->setTextAlignment(TextAlignment::center);
    title_->setShadowColor(Color::black().withAlpha(0.5));
    title_->setShadowOffset({0, 2});
    root->addSubview(title_);

    // The title starts at the same 12% of the height and is 60 units tall, so 64 leaves a gap of 4
    // units on any screen.
    status_ = Label::create(Rect::make(20, h * 0.12 + 64 * unit, w - 40, 30 * unit));
    status_->setText("Tap the button, drag the square");
    status_->setFont(Font::systemFont(16 * unit));
    status_->setTextColor(Color::white());
    status_->setTextAlignment(TextAlignment::center);
    status_->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(status_);

    button_ =
        Button::create(ButtonType::custom, Rect::make(w / 2 - 80 * unit, h * 0.45, 160 * unit, 50 * unit));
    button_->setBackgroundImage(plateImage(Color::rgb255(230, 90, 80), scale), ControlState::normal);
    button_->setTitle(kButtonTitle, ControlState::normal);
    button_->titleLabel()->setFont(Font::boldSystemFont(20 * unit));
    // The controller owns the button, which holds this action: a strong capture would keep both
    // alive for ever.
    button_->addAction(ControlEvent::touchUpInside, [weak = weakAs<PlaceholderViewController>()] {
        if (auto self = weak.lock())
            self->tapped();
    });
    root->addSubview(button_);

    draggable_ = std::make_shared<DragSquare>(Rect::make(w / 2 - 30 * unit, h * 0.7, 60 * unit, 60 * unit));
    root->addSubview(draggable_);

    setView(root);
}

void PlaceholderViewController::tapped() {
    ++taps_;
    status_->setText("Tapped " + std::to_string(taps_) + (taps_ == 1 ? " time" : " times"));
}
