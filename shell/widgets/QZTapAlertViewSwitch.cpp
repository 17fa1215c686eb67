/*
 * Makes shared switches, which hold no tag object until setTagObject is called.
 */
#include "shell/widgets/QZTapAlertViewSwitch.h"

std::shared_ptr<QZTapAlertViewSwitch> QZTapAlertViewSwitch::create(const platform::Rect& frame) {
    return std::make_shared<QZTapAlertViewSwitch>(frame);
}
