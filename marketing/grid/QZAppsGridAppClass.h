#pragma once

// QZAppsGridAppClass: the free and the paid edition of one app among a group's entries, so that
// only the fitting edition is shown. Lives while one group is parsed. Main thread only.

#include "platform/core/Object.h"

#include <string>

class QZAppsGridItem;

class QZAppsGridAppClass : public platform::Object {
public:
    std::string className() const override { return "QZAppsGridAppClass"; }

    bool paidAppInstalled() const { return paidAppInstalled_; }
    bool freeAppInstalled() const { return freeAppInstalled_; }
    // This application is one of the class's apps.
    bool thisAppClass() const { return thisAppClass_; }

    // The item's installed state becomes that of its edition (each call overwrites); this
    // application's own entry marks the class as its own.
    void setInstallStateForAppItem(const QZAppsGridItem& item);
    // Free edition: shown while the paid one is not installed. Paid edition: shown once it is
    // installed, or, in this application's class, once either edition is.
    bool shouldShowAppInGrid(const QZAppsGridItem& item) const;

private:
    bool paidAppInstalled_ = false;
    bool freeAppInstalled_ = false;
    bool thisAppClass_ = false;
};
