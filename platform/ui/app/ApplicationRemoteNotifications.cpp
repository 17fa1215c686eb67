// The application's remote notifications: registration, and the types the user allows, which the
// system keeps across launches.

#include "platform/ui/app/Application.h"

#include "platform/ui/app/PushNotificationService.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"

namespace platform {

namespace {

constexpr char kStoreFileName[] = "RemoteNotifications.plist";
constexpr char kSetAsideSuffix[] = ".bad";
constexpr char kEnabledTypesKey[] = "enabledTypes";

// A missing file and an unreadable one both give 0. The unreadable one is also moved away, so the
// next read finds no file and returns without a warning.
unsigned readEnabledTypes(const std::string& path) {
    if (!FileSystem::exists(path))
        return 0;
    const auto value = PropertyList::readFile(path);
    const Dictionary* record = value ? value->dictionary() : nullptr;
    const Value* types = record ? record->find(kEnabledTypesKey) : nullptr;
    // A negative number counts as unreadable, since the cast below would turn -1 into a mask with
    // all its bits set. Zero is a valid stored value.
    if (!types || !types->isInt() || types->asInt() < 0) {
        const std::string aside = path + kSetAsideSuffix;
        // Clears the target name for the move, so only the latest bad file is kept.
        FileSystem::removeItem(aside);
        FileSystem::moveItem(path, aside);
        Log::warning(format("remote notification settings %s cannot be read; moved to %s", path, aside));
        return 0;
    }
    return static_cast<unsigned>(types->asInt());
}

} // namespace

std::string Application::remoteNotificationsStorePath() {
    return Sandbox::libraryPath() + "/" + kStoreFileName;
}

// The cached value is stored with the path it was read from. When the library path changes, the
// pair no longer matches and the file is read again.
unsigned Application::enabledRemoteNotificationTypes() const {
    const std::string path = remoteNotificationsStorePath();
    if (!enabledRemoteTypes_ || enabledRemoteTypes_->first != path)
        enabledRemoteTypes_ = std::pair{path, readEnabledTypes(path)};
    return enabledRemoteTypes_->second;
}

void Application::setEnabledRemoteNotificationTypes(unsigned types) {
    const std::string path = remoteNotificationsStorePath();
    // The cache is set before the write, so this run goes on with the new types even when saving
    // them fails.
    enabledRemoteTypes_ = std::pair{path, types};
    const Value record(Dictionary{{kEnabledTypesKey, static_cast<std::int64_t>(types)}});
    if (!PropertyList::writeFile(path, record, PropertyList::Format::Xml))
        Log::warning(format("remote notification settings not saved to %s", path));
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
    auto service = Services::get<PushNotificationService>();
    if (!service)
        return;
    // An application replaced meanwhile (tests) drops the answer.
    service->registerDevice(types, [weak = weak_from_this(), types](PushNotificationService::Answer answer) {
        auto self = std::static_pointer_cast<Application>(weak.lock());
        if (!self)
            return;
        const auto delegate = self->delegate_;
        if (const auto* token = std::get_if<Data>(&answer)) {
            // The types are stored only once a token arrives, so a failed registration leaves the
            // earlier ones in force. Storing comes before the delegate call, so a delegate that
            // asks for the enabled types sees the new value.
            self->setEnabledRemoteNotificationTypes(types);
            if (delegate)
                delegate->didRegisterForRemoteNotificationsWithDeviceToken(*self, *token);
        } else if (delegate) {
            delegate->didFailToRegisterForRemoteNotificationsWithError(*self, std::get<Error>(answer));
        }
    });
}

} // namespace platform
