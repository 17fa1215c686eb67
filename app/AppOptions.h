#pragma once

// AppOptions: the tuftin command line.
//
//   tuftin [--home DIR] [--bundle DIR] [--device iphone|iphone5|ipad] [--retina] [--headless]
//          [--mic IN.wav] [--speaker OUT.wav] [--script FILE] [--seconds N]
//          [--screenshot OUT.png] [--server URL] [--url URL] [--push FILE.json] [--ad-sim FILE.json]
//          [--store-dir DIR] [--service NAME=URL]... [--simulators FILE.json]
//
// --url and --push are the launch options a desktop would hand the app: the address it was
// opened with, and the payload of the push message that opened it.
//
// Values follow their option as the next argument or after "=". The 4-inch retina phone is the
// default device; "iphone" and "ipad" are non-retina unless --retina is given; "iphone5" is
// always retina.

#include "platform/device/DeviceProfile.h"

#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    std::string home;   // empty: Sandbox::defaultHome()
    std::string bundle; // empty: Bundle::defaultMainPath()
    std::string device; // "", "iphone", "iphone5" or "ipad"
    bool retina = false;
    bool headless = false;
    std::string mic;
    std::string speaker;
    std::string script;
    std::optional<double> seconds;
    std::string screenshot;
    std::string server;
    std::string url;
    std::string push;
    std::string adSim; // --ad-sim FILE: the ad networks' outcomes for the run
    std::string storeDir; // --store-dir DIR: the store simulator's folder (journal, "config.json")
    std::vector<std::string> services; // --service NAME=URL, repeatable: outside services' addresses
    std::string simulators; // --simulators FILE.json: the simulated device's accounts, sheets, mail...
    bool help = false;

    platform::DeviceProfile::Kind deviceKind() const;

    struct Parsed;
    // The options, or one line saying what is wrong (for an exit with code 2).
    static Parsed parse(const std::vector<std::string>& arguments);
    static const char* usage();
};

struct AppOptions::Parsed {
    std::optional<AppOptions> options;
    std::string error;
};
