// The marketing library's entry points the application calls while it launches.

#include "marketing/tembrel/QZTembrel.h"

#include "marketing/RiduZoviRido.h"

void QZTembrel::setPushNotificationPayload(const platform::Dictionary& payload) {
    RiduZoviRido::sharedRiduZoviRido()->setPushNotificationPayload(payload);
}
