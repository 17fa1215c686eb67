#pragma once

// Button: a control showing, per state, a background image (stretched over the bounds), an image
// and a title in a title colour. A state without its own value uses the normal state's. Title
// and image sit side by side in the bounds less contentEdgeInsets, placed by the content
// alignment; titleLabel() and imageView() are the subviews that show them (they take no touches:
// the button answers for them). A highlighted custom button without highlighted art draws its
// images darkened.
//
//   auto close = Button::create(ButtonType::custom);
//   close->setFrame(Rect::make(10, 10, 44, 44));
//   close->setImage(Image::fromFile(path), ControlState::normal);
//   close->addAction(ControlEvent::touchUpInside, [weak] { if (auto s = weak.lock()) s->close(); });

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/views/Control.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Image;
class ImageView;
class Label;

enum class ButtonType {
    custom = 0,
    roundedRect = 1, // the system button: tinted title, no art
    detailDisclosure = 2,
    infoLight = 3,
    infoDark = 4,
    contactAdd = 5,
};

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::custom, const Rect& frame = {});
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::custom, const Rect& frame = {});

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<std::string> titleForState(ControlState state) const;
    void setTitleColor(std::optional<Color> color, ControlState state);
    Color titleColorForState(ControlState state) const;
    void setTitleShadowColor(std::optional<Color> color, ControlState state);
    Color titleShadowColorForState(ControlState state) const;
    void setImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> imageForState(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

    // For the current state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    std::shared_ptr<Image> currentImage() const;
    std::shared_ptr<Image> currentBackgroundImage() const;

    // Made on first use.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }

    // Where title and image go in bounds (layoutSubviews places the subviews there).
    Rect titleRectForContentRect(const Rect& contentRect) const;
    Rect imageRectForContentRect(const Rect& contentRect) const;
    Rect contentRectForBounds(const Rect& bounds) const;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    void draw(Context& context, const Rect& rect) override;
    Size sizeThatFits(Size size) const override;

private:
    template <class T> using PerState = std::map<std::uint32_t, T>;
    template <class T> static std::optional<T> lookup(const PerState<T>& table, ControlState state);
    struct Placement {
        Rect image;
        Rect title;
    };
    Placement place(const Rect& contentRect) const;
    void makeTitleLabel();
    void makeImageView();
    // Shows the current state's title, colours and image in the subviews.
    void updateContent();
    bool dims(const PerState<std::shared_ptr<Image>>& table) const;
    std::shared_ptr<Image> dimmed(const std::shared_ptr<Image>& image) const;

    ButtonType type_;
    PerState<std::string> titles_;
    PerState<Color> titleColors_;
    PerState<Color> titleShadowColors_;
    PerState<std::shared_ptr<Image>> images_;
    PerState<std::shared_ptr<Image>> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    // The last darkened pictures (image and background), so a held button does not darken its
    // art every frame.
    struct Dimmed {
        std::shared_ptr<Image> source;
        std::shared_ptr<Image> image;
    };
    mutable Dimmed dimmed_[2];
    mutable int nextDimmed_ = 0;
};

} // namespace platform
