// The microphone popup's message, in English and German, on the phone and the tablet: every
// pixel of its text lies inside the bubble (none on its border or its tail), and none of the text
// is cut off.

#include "SceneTestSupport.h"

#include "scene/toys/QZMicWarningPopup.h"
#include "shell/widgets/QZLabel.h"

#include "platform/device/DeviceProfile.h"
#include "platform/testing/TextInk.h"
#include "platform/ui/UiState.h"

namespace scene_test {
namespace {

class MicPopupTextTest : public SceneTest {
protected:
    void TearDown() override {
        platform::DeviceProfile::resetCurrent();
        SceneTest::TearDown();
    }
};

TEST_F(MicPopupTextTest, EachMessageStaysInsideItsBubbleInEachLanguage) {
    // The machine's own fonts: the fitting is what is looked at.
    platform::setUiTextMeasurer(nullptr);
    using Kind = platform::DeviceProfile::Kind;
    for (const Kind kind : {Kind::RetinaPhone, Kind::Pad})
        for (const char* language : {"en", "de"})
            for (int state : {0, 1}) {
                SCOPED_TRACE(std::string(kind == Kind::Pad ? "ipad " : "iphone ") + language + " state " +
                             std::to_string(state));
                platform::DeviceProfile device(kind);
                device.setPreferredLanguages({language});
                platform::DeviceProfile::setCurrent(device);
                auto popup = QZMicWarningPopup::initWithState(state);
                window()->addSubview(popup);
                const auto ink = platform::testing::textInkOn(*popup->backgroundView(), *popup->messageLabel());
                EXPECT_GT(ink.inked, 200) << "no text shows: " << popup->messageLabel()->text();
                EXPECT_EQ(ink.offGround, 0) << "pixels (of " << ink.inked << ") of \"" << popup->messageLabel()->text()
                                            << "\" are on the bubble's border or past it";
                EXPECT_TRUE(ink.fits) << "\"" << popup->messageLabel()->text() << "\" is cut off";
                popup->removeFromSuperview();
            }
}

} // namespace
} // namespace scene_test
