/*
 * Folds the installed flags of a class's entries into one state, so every entry must be fed in
 * before the first question about showing one.
 */
#include "marketing/grid/QZAppsGridAppClass.h"

#include "marketing/grid/QZAppsGridItem.h"

void QZAppsGridAppClass::setInstallStateForAppItem(const QZAppsGridItem& item) {
    if (item.isFreeApp())
        freeAppInstalled_ = item.isAppInstalled();
    else
        paidAppInstalled_ = item.isAppInstalled();
    if (item.isThisAppItem())
        thisAppClass_ = true;
}

bool QZAppsGridAppClass::shouldShowAppInGrid(const QZAppsGridItem& item) const {
    if (item.isFreeApp())
        return !paidAppInstalled_;
    return thisAppClass_ ? freeAppInstalled_ || paidAppInstalled_ : paidAppInstalled_;
}
