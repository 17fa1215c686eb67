#pragma once

// QZUIDeviceHardware: the device's hardware model identifier and its device code.

#include <string>

class QZUIDeviceHardware {
public:
    // The model identifier of the device profile; "f" when the platform reports none.
    static std::string platform();
    // 1..9 for the models of the table, 0 for any other model.
    static int platformString();
};
