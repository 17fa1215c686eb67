/*
 * Adds the link to the data the base flow saves and restores; a restore replaces whatever link was
 * set on the flow before.
 */
#include "sharing/flows/QZAbstractTextSharingFlow.h"

void QZAbstractTextSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractSharingFlow::saveDataToDictionary(data);
    saveProperty(shareLink_, "shareLink", data);
}

void QZAbstractTextSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractSharingFlow::restoreDataFromDictionary(data);
    shareLink_ = loadPropertyForKey("shareLink", data);
}
