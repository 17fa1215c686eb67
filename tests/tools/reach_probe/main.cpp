// reach_probe: prints the live reachability status the Linux backend reads from the kernel's
// default route ("none", "wifi" or "cellular") and exits.

#include "platform/net/LinuxReachabilityBackend.h"

#include <cstdio>
#include <string>

int main() {
    platform::LinuxReachabilityBackend backend;
    std::string name(platform::networkStatusName(backend.currentStatus()));
    std::printf("%s\n", name.c_str());
    return 0;
}
