/*
 * Turns a star's type and selection into a picture file name and sizes the button to the loaded
 * picture; creation and both setters go through updateImage(), so picture, size and state change
 * together.
 */
#include "marketing/rate/QZRateThisAppStarView.h"

#include "shell/foundation/QZUtils.h"

#include "platform/graphics/Image.h"

namespace {

std::string starImageName(int type, bool selected) {
    std::string name = selected ? "fullStar" : "emptyStar";
    // Plain and unknown types add no suffix: a selected sad star gives "fullStar_sad", a selected
    // plain one "fullStar".
    switch (type) {
    case QZRateThisAppStarView::kHappy: name += "_happy"; break;
    case QZRateThisAppStarView::kSad: name += "_sad"; break;
    case QZRateThisAppStarView::kNeutral: name += "_neutral"; break;
    default: break;
    }
    return "QZResources.bundle/rateapp/" + name + ".png";
}

} // namespace

std::shared_ptr<QZRateThisAppStarView> QZRateThisAppStarView::starWithType(int type, bool selected) {
    auto star = std::make_shared<QZRateThisAppStarView>();
    // The fields are set directly because the setters skip values equal to the defaults, and an
    // unselected plain star would then get no picture.
    star->starSelected_ = selected;
    star->starType_ = type;
    star->updateImage();
    return star;
}

void QZRateThisAppStarView::setStarSelected(bool selected) {
    if (starSelected_ == selected)
        return;
    starSelected_ = selected;
    updateImage();
}

void QZRateThisAppStarView::setStarType(int type) {
    if (starType_ == type)
        return;
    starType_ = type;
    updateImage();
}

void QZRateThisAppStarView::updateImage() {
    auto image = QZUtils::universalImageNamed(starImageName(starType_, starSelected_));
    setImage(image, platform::ControlState::normal);
    const platform::Point origin = frame().origin;
    const platform::Size size = image ? image->size() : platform::Size{};
    setFrame(platform::Rect{origin, size});
}
