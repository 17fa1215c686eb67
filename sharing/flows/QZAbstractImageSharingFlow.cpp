/*
 * Adds the picture's path to the data the base flow saves and restores; both directions must use
 * the same key, or the path is lost.
 */
#include "sharing/flows/QZAbstractImageSharingFlow.h"

void QZAbstractImageSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractSharingFlow::saveDataToDictionary(data);
    saveProperty(shareFile_, "shareFile", data);
}

void QZAbstractImageSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractSharingFlow::restoreDataFromDictionary(data);
    shareFile_ = loadPropertyForKey("shareFile", data);
}
