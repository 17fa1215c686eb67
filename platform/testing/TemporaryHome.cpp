/*
 * Points the sandbox home at a scratch folder and resets the standard defaults on entry and exit,
 * so tests don't share them.
 */
#include "platform/testing/TemporaryHome.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"

namespace platform::testing {

TemporaryHome::TemporaryHome() {
    Sandbox::setHome(folder_.path().string());
    UserDefaults::resetStandard();
}

TemporaryHome::~TemporaryHome() {
    UserDefaults::resetStandard();
    FileSystem::resetForTesting();
}

} // namespace platform::testing
