#pragma once

// AdsHost: what the ad mediation asks of the libraries above it: whether the performance is
// being recorded (no premium ad shows over a recording). The application installs its own host
// before anything runs; until then the base answers as an app without a recorder.
//
// Main thread only. The installed host is kept for the run (install(nullptr) puts the base back).

#include "shell/InstalledHost.h"

#include <memory>

class AdsHost {
public:
    virtual ~AdsHost() = default;

    // The installed host, or the base.
    static AdsHost& shared() { return InstalledHost<AdsHost>::shared(); }
    // Null puts the base back.
    static void install(std::shared_ptr<AdsHost> host) { InstalledHost<AdsHost>::install(std::move(host)); }

    virtual bool isRecording() { return false; }
};
