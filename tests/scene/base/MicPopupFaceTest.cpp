// The microphone popup's kitten face is round on a clear ground: past the face, the popup shows
// the bubble drawn under it (its border whole), not a square of the face's own background.

#include "SceneTestSupport.h"

#include "scene/toys/QZMicWarningPopup.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/ui/Compositor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace scene_test {
namespace {

class MicPopupFaceTest : public SceneTest {};

int channelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16, 24})
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return most;
}

TEST_F(MicPopupFaceTest, TheBubbleShowsWholeAroundTheRoundFace) {
    const auto face = imageNamed("mic_character_icon.png");
    ASSERT_TRUE(face) << "the face's picture is in the bundle";
    const int w = face->pixelWidth(), h = face->pixelHeight();
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        EXPECT_EQ(face->pixelAt(x, y) >> 24, 0u) << "corner " << x << "," << y << " is clear";
    EXPECT_EQ(face->pixelAt(w / 2, h / 2) >> 24, 0xffu) << "the face itself is opaque";

    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        auto popup = QZMicWarningPopup::initWithState(state);
        window()->addSubview(popup);
        const auto& bubble = popup->backgroundView();
        std::shared_ptr<platform::View> icon;
        for (const auto& sub : bubble->subviews())
            if (auto view = std::dynamic_pointer_cast<platform::ImageView>(sub);
                view && view != popup->crossView() && view->frame().origin == platform::Point{6, 6})
                icon = view;
        ASSERT_TRUE(icon) << "the face is on the bubble";
        // The warning's cross is drawn over the face on purpose; only the face is looked at.
        if (popup->crossView())
            popup->crossView()->setHidden(true);
        const auto with = platform::Compositor::renderView(*bubble, 2);
        icon->setHidden(true);
        const auto without = platform::Compositor::renderView(*bubble, 2);
        ASSERT_TRUE(with && without);

        // Where the face's picture is clear the popup shows what the bubble shows there; where it
        // is not, the bubble beneath is its light inside, never its border.
        const platform::Rect square = icon->frame();
        const double faceScale = face->pixelWidth() / square.width();
        int clear = 0, differ = 0, onBorder = 0;
        for (int py = static_cast<int>(square.minY() * 2); py < static_cast<int>(square.maxY() * 2); ++py)
            for (int px = static_cast<int>(square.minX() * 2); px < static_cast<int>(square.maxX() * 2); ++px) {
                const int fx = static_cast<int>((px / 2.0 - square.minX()) * faceScale);
                const int fy = static_cast<int>((py / 2.0 - square.minY()) * faceScale);
                const std::uint32_t under = without->pixelAt(px, py);
                if (face->pixelAt(fx, fy) >> 24 == 0) {
                    ++clear;
                    differ += channelDifference(with->pixelAt(px, py), under) > 8;
                    continue;
                }
                const int darkest = std::min({(under >> 16) & 0xff, (under >> 8) & 0xff, under & 0xff});
                onBorder += darkest < 200;
            }
        EXPECT_GT(clear, 400) << "the face's picture is clear around the face";
        EXPECT_EQ(differ, 0) << "of " << clear << " pixels around the face";
        EXPECT_EQ(onBorder, 0) << "pixels of the face over the bubble's border or past it";
        popup->removeFromSuperview();
    }
}

} // namespace
} // namespace scene_test
