// The microphone popup's message, in English and German, on the phone and the tablet: every
// pixel of its text lies inside the bubble (none on its border or its tail), and none of the text
// is cut off.

#include "SceneTestSupport.h"

#include "scene/toys/QZMicWarningPopup.h"
#include "shell/widgets/QZLabel.h"

#include "platform/testing/TextInk.h"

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
    using Kind = platform::DeviceProfile::Kind;
    platform::testing::forEachDeviceAndLanguage({Kind::RetinaPhone, Kind::Pad}, [&] {
        for (int state : {0, 1}) {
            SCOPED_TRACE(state);
            auto popup = QZMicWarningPopup::initWithState(state);
            window()->addSubview(popup);
            platform::testing::expectTextInside(*popup->backgroundView(), *popup->messageLabel());
            popup->removeFromSuperview();
        }
    });
}

} // namespace
} // namespace scene_test
