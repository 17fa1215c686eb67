// The update banner and the rate dialog on every device: each of their pictures is found in the
// generated bundle under the name the device uses, and is shown at a size above zero.

#include "MarketingUiFixture.h"

#include "marketing/rate/QZRateThisAppView.h"
#include "marketing/news/QZUpdateAppBanner.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>

using namespace marketing_ui_test;
using platform::DeviceProfile;

namespace {

// Every picture a view shows: its image views and its buttons' images, with where they are.
void expectEveryPicture(const std::shared_ptr<platform::View>& view, const std::string& path, int& pictures) {
    // Returning here leaves out the whole subtree, so a picture inside a hidden view is neither
    // checked nor counted.
    if (view->isHidden())
        return;
    const auto size = view->bounds().size;
    // An image view directly inside a button is passed over, because the button branch below
    // counts that picture once already.
    if (auto imageView = std::dynamic_pointer_cast<platform::ImageView>(view);
        imageView && !std::dynamic_pointer_cast<platform::Button>(view->superview())) {
        ++pictures;
        EXPECT_TRUE(imageView->image()) << path << ": an image view without a picture";
        EXPECT_GT(size.width * size.height, 0) << path << ": an image view of no size";
    }
    if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) {
        // A transparent button that only takes touches (the banner's cover) shows no picture.
        if (button->imageForState(platform::ControlState::normal) ||
            button->backgroundImageForState(platform::ControlState::normal)) {
            ++pictures;
            EXPECT_GT(size.width * size.height, 0) << path << ": a button of no size";
        }
    }
    // The path grows by the child's index, so "banner/0/2" in a failure names the third child of
    // the banner's first child.
    int index = 0;
    for (const auto& sub : view->subviews())
        expectEveryPicture(sub, path + "/" + std::to_string(index++), pictures);
}

// The parameter reaches the fixture through deviceKind, so each test body runs once for every
// device listed at the end.
class DevicePicturesTest : public MarketingUiFixture,
                           public ::testing::WithParamInterface<DeviceProfile::Kind> {
protected:
    DeviceProfile::Kind deviceKind() const override { return GetParam(); }
};

TEST_P(DevicePicturesTest, TheUpdateBannerShowsEveryPicture) {
    // Without an update link in the grid the banner is refused, so the document has to be written
    // first.
    writeGrid({{"updateUrl", "https://update.example/app"}});
    ASSERT_TRUE(QZUpdateAppBanner::showUpdateBannerOnView(parent->view(), false, 0, 0));
    auto banner = QZUpdateAppBanner::getUpdateBannerView();
    ASSERT_TRUE(banner);
    const auto size = banner->bounds().size;
    EXPECT_GT(size.width * size.height, 0) << "a banner of no size";
    // The minimum count keeps the walk from passing on an empty tree: a picture that was never
    // created has no check of its own to fail.
    int pictures = 0;
    expectEveryPicture(banner, "banner", pictures);
    EXPECT_GE(pictures, 4) << "the background, the icon, the button and the arrow";
}

TEST_P(DevicePicturesTest, TheRateDialogShowsEveryPicture) {
    auto dialog = QZRateThisAppView::create();
    parent->view()->addSubview(dialog);
    int pictures = 0;
    expectEveryPicture(dialog, "dialog", pictures);
    ASSERT_TRUE(dialog->btnClose());
    // Needs its own check, because the walk passes over a button without images and a blank one
    // would merely lower the count.
    EXPECT_TRUE(dialog->btnClose()->imageForState(platform::ControlState::normal))
        << "the close button is blank";
    // One panel, one close button and five stars make 7.
    EXPECT_GE(pictures, 7) << "the panel, the close button and the five stars";
}

INSTANTIATE_TEST_SUITE_P(Devices, DevicePicturesTest,
                         ::testing::Values(DeviceProfile::Kind::RetinaPhone,
                                           DeviceProfile::Kind::RetinaPhone4Inch, DeviceProfile::Kind::Pad,
                                           DeviceProfile::Kind::RetinaPad),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique within the suite, so hyphens become
                             // underscores.
                             std::string name = DeviceProfile(info.param).modelIdentifier();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
