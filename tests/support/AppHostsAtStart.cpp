// Every test program, tool and benchmark that links the subsystems starts with the hosts the
// program installs before anything runs, so a grid load reaches the packs, the status and the
// media list there as it does in the app. A test that wants another host installs its own.

#include "app/AppGridHost.h"
#include "marketing/RiduZoviRido.h"

#include <memory>

namespace {

const bool installed = [] {
    RiduZoviRido::setHost(std::make_shared<app::AppGridHost>());
    return true;
}();

} // namespace
