#pragma once

// SimulatedDevice: what the program's simulated device does for its user, with or without a
// --simulators file. The mail, message and social compose sheets wait for the user's Send or
// Cancel unless the file scripts their answer, and a mail the user sends or saves is kept in the
// home ("Outbox/", "Drafts/"). The file's "microphone" sets what the device's settings hold for
// the microphone ("undetermined": the system asks the user at the app's first request, with
// "Don't Allow" and "OK"; "none": a headless device without a microphone, so the scene says to plug
// one in), and "h264": false makes it a device without the H.264 writer. Applied
// on the main thread once the home and the audio device are set up, before the launch.

#include <functional>

namespace platform {
struct SimulatorsFile;
} // namespace platform

class SimulatedDevice {
public:
    static void apply(const platform::SimulatorsFile* file);

    // The system's question about the microphone; answer runs with the user's choice.
    static void askForMicrophone(std::function<void(bool granted)> answer);
};
