#include "sharing/QZTellyAgreementHelper.h"

#include "sharing/SharingGlobals.h"

#include "platform/foundation/UserDefaults.h"

void QZTellyAgreementHelper::clear() {
    ++SharingGlobals::shared().tellyAgreementClears;
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObject(kHasUserAgreedKey);
    defaults.synchronize();
}
