/*
 * Archives a QZSpecialOffer as its addOnId alone.
 */
#include "store/QZInventoryOffer.h"

#include "store/StatusCoding.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/KeyedUnarchiver.h"

void QZSpecialOffer::registerArchiveClasses() {
    platform::ClassRegistry::registerClass<QZSpecialOffer>("QZSpecialOffer");
}

void QZSpecialOffer::encodeWithCoder(platform::KeyedArchiver& coder) {
    StatusCoding::encodeString(coder, "addOnId", addOnId);
}

bool QZSpecialOffer::initWithCoder(platform::KeyedUnarchiver& coder) {
    // The result is stored unchecked and the load succeeds either way, so an absent id does not
    // reject the offer.
    addOnId = coder.decodeStringForKey("addOnId");
    return true;
}
