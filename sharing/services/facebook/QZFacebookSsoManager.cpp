/*
 * Keeps the names of the last share and link flows in step between the user defaults and memory,
 * and wipes them with the session. Saving writes the store first and then the member; loading only
 * returns what the store holds and leaves the members to the caller. Both flows go through the
 * same two file-local functions and differ only by key.
 */
#include "sharing/services/facebook/QZFacebookSsoManager.h"

#include "sharing/SharingGlobals.h"

#include "sharing/flows/QZSharingFlowClasses.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/files/UserDefaults.h"

std::shared_ptr<QZFacebookSsoManager> QZFacebookSsoManager::create() {
    ++SharingGlobals::shared().facebookSessionManagersMade;
    return std::make_shared<QZFacebookSsoManager>();
}

void QZFacebookSsoManager::clearSessionData() {
    ++SharingGlobals::shared().facebookSessionClears;
    sessionManager_->logout();
    clearLastFlowClass();
    clearLastLinkFlowClass();
    singleSignOn_ = false;
}

namespace {

std::optional<std::string> loadClass(const char* key) {
    // Registration comes before the isRegistered check below; otherwise a good stored name could
    // load as none.
    QZSharingFlowClasses::registerAll();
    const auto value = platform::UserDefaults::standard().objectForKey(key);
    if (!value || !value->isString() || !platform::ClassRegistry::isRegistered(*value->string()))
        return std::nullopt;
    return *value->string();
}

void saveClass(const char* key, const std::optional<std::string>& className) {
    auto& defaults = platform::UserDefaults::standard();
    if (className)
        defaults.setString(key, *className);
    else
        defaults.removeObject(key);
    defaults.synchronize();
}

} // namespace

std::optional<std::string> QZFacebookSsoManager::loadLastFlowClass() const { return loadClass(kLastFlowClassKey); }

void QZFacebookSsoManager::saveLastFlowClass(std::optional<std::string> className) {
    // The store is written before the move, which leaves className without a usable value.
    saveClass(kLastFlowClassKey, className);
    lastFlowClass_ = std::move(className);
}

std::optional<std::string> QZFacebookSsoManager::loadLastLinkFlowClass() const {
    return loadClass(kLastLinkFlowClassKey);
}

void QZFacebookSsoManager::saveLastLinkFlowClass(std::optional<std::string> className) {
    saveClass(kLastLinkFlowClassKey, className);
    lastLinkFlowClass_ = std::move(className);
}
