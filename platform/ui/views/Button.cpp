/*
 * Implements a button whose title, colours and images are stored per control state and looked up
 * with fallbacks. Setters and state changes lead to updateContent(), which copies the current
 * values into a label and an image view made on first need, then asks for layout. layoutSubviews()
 * takes both frames from place(), the one spot where alignment and insets are worked out.
 * Background images and the round glyph types have no subview and are painted in draw(). A
 * highlighted custom button without artwork for its exact state shows a darkened copy, kept in a
 * small cache.
 */
#include "platform/ui/views/Button.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/UiState.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr Color kSystemTint = Color::rgba(0, 0.478, 1);

std::uint32_t bits(ControlState state) {
    return static_cast<std::uint32_t>(state);
}

} // namespace

Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) {
    if (type_ == ButtonType::custom) {
        titleColors_[bits(ControlState::normal)] = Color::white();
    } else {
        titleColors_[bits(ControlState::normal)] = kSystemTint;
        titleColors_[bits(ControlState::highlighted)] = kSystemTint.withAlpha(0.3);
        titleColors_[bits(ControlState::disabled)] = Color::grey(0.6);
    }
    // Types other than custom and roundedRect get a 22 by 22 frame at the given origin when the
    // caller passes an empty one.
    if (type_ != ButtonType::custom && type_ != ButtonType::roundedRect && frame.isEmpty())
        setFrame(Rect::make(frame.origin.x, frame.origin.y, 22, 22));
}

std::shared_ptr<Button> Button::create(ButtonType type, const Rect& frame) {
    return std::make_shared<Button>(type, frame);
}

// For highlighted plus selected, with entries only for highlighted and normal, the exact key
// misses, disabled is not part of the state, selected has no entry, and highlighted is returned.
// The result is nullopt only when normal has no entry either.
template <class T> std::optional<T> Button::lookup(const PerState<T>& table, ControlState state) {
    if (auto it = table.find(bits(state)); it != table.end())
        return it->second;
    // A combined state falls back to its single bits (disabled, then selected, then highlighted),
    // then to normal.
    for (ControlState single : {ControlState::disabled, ControlState::selected, ControlState::highlighted}) {
        if ((bits(state) & bits(single)) == 0)
            continue;
        if (auto it = table.find(bits(single)); it != table.end())
            return it->second;
    }
    if (auto it = table.find(bits(ControlState::normal)); it != table.end())
        return it->second;
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    // No title erases the entry, so the state falls back again. An empty string is stored as an
    // entry and stops the fallback, leaving the state without a title.
    if (title)
        titles_[bits(state)] = std::move(*title);
    else
        titles_.erase(bits(state));
    updateContent();
}

std::optional<std::string> Button::titleForState(ControlState state) const {
    return lookup(titles_, state);
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    if (color)
        titleColors_[bits(state)] = *color;
    else
        titleColors_.erase(bits(state));
    updateContent();
}

Color Button::titleColorForState(ControlState state) const {
    return lookup(titleColors_, state).value_or(Color::white());
}

void Button::setTitleShadowColor(std::optional<Color> color, ControlState state) {
    if (color)
        titleShadowColors_[bits(state)] = *color;
    else
        titleShadowColors_.erase(bits(state));
    updateContent();
}

Color Button::titleShadowColorForState(ControlState state) const {
    return lookup(titleShadowColors_, state).value_or(Color::clear());
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    // Null is never stored, since lookup() would return it as a found entry instead of falling
    // back.
    if (image)
        images_[bits(state)] = std::move(image);
    else
        images_.erase(bits(state));
    updateContent();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
    return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    if (image)
        backgroundImages_[bits(state)] = std::move(image);
    else
        backgroundImages_.erase(bits(state));
    // The background is painted by draw() and plays no part in place(), so a redraw is enough and
    // no layout is requested.
    setNeedsDisplay();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

std::string Button::currentTitle() const {
    return titleForState(state()).value_or("");
}

Color Button::currentTitleColor() const {
    return titleColorForState(state());
}

std::shared_ptr<Image> Button::currentImage() const {
    return imageForState(state());
}

std::shared_ptr<Image> Button::currentBackgroundImage() const {
    return backgroundImageForState(state());
}

std::shared_ptr<Label> Button::titleLabel() {
    // updateContent() makes a label only for a title that isn't empty, so a caller asking for the
    // label early needs it made here first.
    if (!titleLabel_) {
        makeTitleLabel();
        updateContent();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!imageView_) {
        makeImageView();
        updateContent();
    }
    return imageView_;
}

void Button::makeTitleLabel() {
    titleLabel_ = Label::create();
    // place() repeats this choice of font for the time before the label exists; the two must stay
    // the same.
    titleLabel_->setFont(type_ == ButtonType::custom ? Font::boldSystemFont(15) : Font::systemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::center);
    titleLabel_->setLineBreakMode(LineBreakMode::tailTruncation);
    addSubview(titleLabel_);
}

void Button::makeImageView() {
    imageView_ = ImageView::create();
    imageView_->setContentMode(ContentMode::center);
    // Below the title.
    insertSubview(imageView_, 0);
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::setEnabled(bool enabled) {
    // The base class goes first, because updateContent() picks its content by state(), which must
    // already include the change. The same holds for the two setters below.
    Control::setEnabled(enabled);
    updateContent();
}

void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    updateContent();
}

void Button::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    updateContent();
}

// ---- layout

Rect Button::contentRectForBounds(const Rect& bounds) const {
    return bounds.inset(contentInsets_);
}

// Image and title form one group, image on the left. In content 100 wide at x 0, with an image of
// 20, a title of 40 and no insets, the centred group of 60 starts at 20, putting the image at 20
// and the title at 40.
Button::Placement Button::place(const Rect& content) const {
    const auto image = currentImage();
    const Size imageSize = image ? image->size() : Size{};
    const std::string title = currentTitle();
    // The title's frame comes from its own font, clamped to the title area; a label that shrinks
    // its text then fits it into that frame. Measuring with the fitted font would feed the label's
    // previous (at first empty) width back into its size.
    const Font font = titleLabel_
                          ? titleLabel_->font()
                          : (type_ == ButtonType::custom ? Font::boldSystemFont(15) : Font::systemFont(15));
    // Insets larger than the content leave no rectangle; an empty one at the centre stands in, and
    // the title's width then becomes 0.
    const Rect titleArea =
        content.inset(titleInsets_).isNull() ? Rect{content.center(), {}} : content.inset(titleInsets_);
    Size text = title.empty() ? Size{} : TextLayout::measureLine(title, font, uiTextMeasurer());
    // The image keeps its full width and the title gets what is left: in an area of 100 with an
    // image of 20, a title of 200 is cut to 80. The outer max keeps the width from going negative
    // when the image is wider than the area.
    text.width = std::max(0.0, std::min(text.width, titleArea.size.width - imageSize.width));
    const double group = imageSize.width + text.width;

    double start = 0;
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::left:
        start = content.minX();
        break;
    case ContentHorizontalAlignment::right:
        start = content.maxX() - group;
        break;
    case ContentHorizontalAlignment::center:
    case ContentHorizontalAlignment::fill:
        start = content.minX() + (content.size.width - group) / 2;
        break;
    }
    // The area is a parameter because the image is aligned within the whole content and the title
    // within its own inset area.
    auto vertical = [&](double height, const Rect& area) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::top:
            return area.minY();
        case ContentVerticalAlignment::bottom:
            return area.maxY() - height;
        case ContentVerticalAlignment::center:
        case ContentVerticalAlignment::fill:
            break;
        }
        return area.minY() + (area.size.height - height) / 2;
    };

    Placement p;
    p.image = Rect::make(start + imageInsets_.left - imageInsets_.right,
                         vertical(imageSize.height, content) + imageInsets_.top - imageInsets_.bottom,
                         imageSize.width, imageSize.height);
    // With fill the title spans all the width beside the image, so the label's own text alignment
    // decides where the words sit.
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::fill) {
        p.title = Rect::make(titleArea.minX() + imageSize.width, vertical(text.height, titleArea),
                             std::max(0.0, titleArea.size.width - imageSize.width), text.height);
    } else {
        // Half the inset difference matches centring in the inset area: a left inset of 10 moves
        // that area's centre by 5. The vertical insets are already part of titleArea.
        p.title = Rect::make(start + imageSize.width + (titleInsets_.left - titleInsets_.right) / 2,
                             vertical(text.height, titleArea), text.width, text.height);
    }
    p.image = Rect::make(std::round(p.image.origin.x), std::round(p.image.origin.y), p.image.size.width,
                         p.image.size.height);
    // The title's size is rounded up, so a width of 40.2 becomes 41 and the text isn't cut short
    // by a fraction. The image keeps its exact size so that it isn't rescaled.
    p.title = Rect::make(std::round(p.title.origin.x), std::round(p.title.origin.y),
                         std::ceil(p.title.size.width), std::ceil(p.title.size.height));
    return p;
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
    return place(contentRect).title;
}

Rect Button::imageRectForContentRect(const Rect& contentRect) const {
    return place(contentRect).image;
}

// Only an entry for the exact state counts as the caller's own highlighted artwork. One image set
// for normal is dimmed while pressed; adding one for highlighted turns the dimming off for that
// state.
bool Button::dims(const PerState<std::shared_ptr<Image>>& table) const {
    return isHighlighted() && adjustsImageWhenHighlighted_ && type_ == ButtonType::custom &&
           !table.contains(bits(state()));
}

std::shared_ptr<Image> Button::dimmed(const std::shared_ptr<Image>& image) const {
    if (!image)
        return image;
    // Two results are kept, enough for an image and a background image together. Entries are
    // matched by pointer, not by pixels, and overwritten in turn.
    for (const Dimmed& d : dimmed_) {
        if (d.source == image)
            return d.image;
    }
    Context cg(image->size(), image->scale());
    const Rect all{{0, 0}, image->size()};
    cg.drawImage(*image, all);
    // Limits the dark fill to the image's own shape; without the clip its transparent parts would
    // turn grey too.
    cg.clipToMask(*image, all);
    cg.setFillColor(Color::black().withAlpha(0.35));
    cg.fillRect(all);
    auto made = cg.makeImage();
    // The drawn copy lacks the cap sizes, and a background stretched to the button's size would
    // distort at its corners without them.
    if (image->isStretchable())
        made = made->stretchable(image->leftCapWidth(), image->topCapHeight());
    dimmed_[nextDimmed_] = {image, made};
    nextDimmed_ = (nextDimmed_ + 1) % 2;
    return made;
}

void Button::updateContent() {
    const std::string title = currentTitle();
    if (!titleLabel_ && !title.empty())
        makeTitleLabel();
    if (titleLabel_) {
        titleLabel_->setText(title);
        titleLabel_->setTextColor(currentTitleColor());
        titleLabel_->setShadowColor(titleShadowColorForState(state()));
        // A label once made is hidden, not removed, when the state has no title, so pointers from
        // titleLabel() stay valid and its font is kept.
        titleLabel_->setHidden(title.empty());
    }
    const auto image = currentImage();
    if (!imageView_ && image)
        makeImageView();
    if (imageView_) {
        imageView_->setImage(dims(images_) ? dimmed(image) : image);
        imageView_->setHidden(!image);
    }
    setNeedsLayout();
}

void Button::layoutSubviews() {
    const Placement p = place(contentRectForBounds(bounds()));
    if (imageView_)
        imageView_->setFrame(p.image);
    if (titleLabel_)
        titleLabel_->setFrame(p.title);
}

void Button::draw(Context& context, const Rect& rect) {
    if (auto background = currentBackgroundImage()) {
        context.drawImage(*(dims(backgroundImages_) ? dimmed(background) : background), rect);
        // A background image replaces the glyph drawing below altogether.
        return;
    }
    if (type_ == ButtonType::infoLight || type_ == ButtonType::infoDark ||
        type_ == ButtonType::detailDisclosure || type_ == ButtonType::contactAdd) {
        const Color tint = type_ == ButtonType::infoLight ? Color::white() : kSystemTint;
        // In a 22 by 22 button the circle is 20 across with a margin of 1, which leaves room for
        // the 0.75 that a line of 1.5 reaches outside it. The glyph's font size is then 14.
        const double d = std::min(rect.size.width, rect.size.height) - 2;
        const Rect circle = Rect::make(rect.midX() - d / 2, rect.midY() - d / 2, d, d);
        context.setStrokeColor(tint.withAlpha(isHighlighted() ? 0.3 : 1));
        context.setLineWidth(1.5);
        context.beginPath();
        context.addEllipse(circle);
        context.strokePath();
        TextStyle style;
        style.font = Font::boldSystemFont(d * 0.7);
        style.color = tint;
        style.alignment = TextAlignment::center;
        const char* glyph = type_ == ButtonType::contactAdd ? "+" : "i";
        const double h = TextLayout::measureLine(glyph, style.font).height;
        context.drawText(glyph, Rect::make(circle.minX(), circle.midY() - h / 2, d, h), style);
    }
}

Size Button::sizeThatFits(Size) const {
    const auto image = currentImage();
    const Size imageSize = image ? image->size() : Size{};
    const std::string title = currentTitle();
    const Font font = titleLabel_ ? titleLabel_->font() : Font::boldSystemFont(15);
    const Size text = title.empty() ? Size{} : TextLayout::measureLine(title, font, uiTextMeasurer());
    // The offered size is ignored, and the title and image insets aren't counted. An image of 20
    // by 20, text of 40 by 18 and content insets of 8 left and right give 76 by 20.
    Size size{imageSize.width + text.width + contentInsets_.left + contentInsets_.right,
              std::max(imageSize.height, text.height) + contentInsets_.top + contentInsets_.bottom};
    // The background's natural size acts as a minimum, so it is never asked to shrink.
    if (auto background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return {std::ceil(size.width), std::ceil(size.height)};
}

} // namespace platform
