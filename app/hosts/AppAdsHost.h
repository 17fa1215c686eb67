#pragma once

// The ad mediation's host in the running app: the recording state is the shared recorder's.
// Main thread only; holds nothing.

#include "ads/AdsHost.h"

namespace app {

class AppAdsHost final : public AdsHost {
public:
    bool isRecording() override;
};

} // namespace app
