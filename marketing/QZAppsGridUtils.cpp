/*
 * Shows a tap alert sized to a given view, with background art chosen for tablet or phone, and
 * fades it in. The alert is returned at once, while the fade still runs.
 */
#include "marketing/QZAppsGridUtils.h"

#include "shell/ImageExtras.h"
#include "shell/QZTapAlertView.h"

#include "platform/device/DeviceProfile.h"

std::shared_ptr<QZTapAlertView>
QZAppsGridUtils::showAppGridTapAlertView(const std::string& message,
                                         const std::shared_ptr<platform::View>& view) {
    if (!view)
        return nullptr;
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    auto art = imageNamed(tablet ? "updatebanner_bg_ipad.png" : "updatebanner_bg.png");
    auto alert = QZTapAlertView::create(view->bounds(), message, art, platform::Color::white(), {0, 0});
    // Made transparent before it is attached, so the fade starts from nothing.
    alert->setAlpha(0);
    view->addSubview(alert);
    // Held weakly, so the animation does not keep a dismissed alert alive.
    platform::View::animate(kFadeInDuration, [weak = std::weak_ptr<QZTapAlertView>(alert)] {
        if (auto a = weak.lock())
            a->setAlpha(1);
    });
    return alert;
}
