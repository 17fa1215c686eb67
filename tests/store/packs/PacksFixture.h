#pragma once

// A temporary home on the manual clock whose cached grid ("Grid2.json" in Documents) a test
// writes from a fixture file or a JSON text, the device family to build the table for, and the
// product table made as the app makes it. Every piece of process-wide state is put back.

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "store/StoreConstants.h"
#include "store/StoreGlobals.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"

#include <memory>
#include <optional>
#include <string>

namespace packs_test {

inline constexpr char kPhoneSmall[] = "com.pelmora.mirrow.toothpastesmallpack";
inline constexpr char kPhoneMedium[] = "com.pelmora.mirrow.toothpastemediumpack";
inline constexpr char kPhoneBig[] = "com.pelmora.mirrow.toothpastebigpack";
inline constexpr char kPhoneInfinite[] = "com.pelmora.mirrow.toothpasteinfinitepack";
inline constexpr char kPhonePuzzles[] = "com.pelmora.mirrow.unlockallpuzzles";
inline constexpr char kTabletSmall[] = "com.pelmora.mirrowipad.toothpastesmallpack";
inline constexpr char kTabletBig[] = "com.pelmora.mirrowipad.toothpastebigpack";

enum class Device { Phone, Tablet, TabletWithoutIdiom };

class PacksFixture : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        clock().setNow(415706400);
    }
    void TearDown() override {
        StoreGlobals::resetForTesting();
        resetMarketingStateForTesting();
        home_.reset();
        platform::DeviceProfile::resetCurrent();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }

    static void useDevice(Device device) {
        platform::DeviceProfile profile(device == Device::Phone ? platform::DeviceProfile::Kind::RetinaPhone4Inch
                                                                : platform::DeviceProfile::Kind::RetinaPad);
        if (device == Device::TabletWithoutIdiom)
            profile.setOffers(platform::DeviceProfile::kUserInterfaceIdiom, false);
        platform::DeviceProfile::setCurrent(profile);
    }
    static std::string fixture(const std::string& name) {
        return platform::FileSystem::readText(std::string(TUFTIN_STORE_FIXTURES) + "/" + name).value_or("");
    }
    // The cached grid document, as the grid saves it; the shared grid reads it anew.
    static void writeGrid(const std::string& json) {
        platform::FileSystem::createDirectories(platform::Sandbox::documentsPath());
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), json));
        resetMarketingStateForTesting();
    }
    // A later grid of the same run, loaded as the grid loads its cache.
    static void loadGrid(const std::string& json) {
        platform::FileSystem::createDirectories(platform::Sandbox::documentsPath());
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), json));
        ASSERT_TRUE(RiduZoviRido::sharedRiduZoviRido()->loadCachedGrid());
    }
    static std::shared_ptr<TuftinPurchasePacks> table() { return std::make_shared<TuftinPurchasePacks>(); }

    std::optional<platform::testing::TemporaryHome> home_;
};

} // namespace packs_test
