// Every test program, tool and benchmark that links the subsystems starts with the hosts the
// program installs before anything runs, so a grid load reaches the packs, the status and the
// media list there, the shell reaches the grid, analytics and prompts, and the ads reach the
// recorder, as they do in the app. A test that wants another host installs its own.

#include "app/hosts/AppAdsHost.h"
#include "app/hosts/AppGridHost.h"
#include "app/hosts/AppShellHost.h"
#include "marketing/RiduZoviRido.h"

#include <memory>

namespace {

const bool installed = [] {
    RiduZoviRido::setHost(std::make_shared<app::AppGridHost>());
    ShellHost::install(std::make_shared<app::AppShellHost>());
    AdsHost::install(std::make_shared<app::AppAdsHost>());
    return true;
}();

} // namespace
