/*
 * Stores an offer's single string in an archive under one fixed key and registers the class by
 * name, so an unarchiver can find it.
 */
#include "store/offers/QZInventoryOffer.h"

#include "store/status/StatusCoding.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

void QZSpecialOffer::registerArchiveClasses() {
    platform::ClassRegistry::registerClass<QZSpecialOffer>("QZSpecialOffer");
}

void QZSpecialOffer::encodeWithCoder(platform::KeyedArchiver& coder) {
    StatusCoding::encodeString(coder, "addOnId", addOnId);
}

bool QZSpecialOffer::initWithCoder(platform::KeyedUnarchiver& coder) {
    addOnId = coder.decodeStringForKey("addOnId");
    // Reports success whatever the id decoded to.
    return true;
}
