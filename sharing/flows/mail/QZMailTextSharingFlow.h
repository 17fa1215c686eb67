#pragma once

// QZMailTextSharingFlow: a mail carrying the published video's link ("MAIL"), without an
// attachment (see QZMailComposerSharingFlow). Main thread only.

#include "sharing/flows/QZAbstractTextSharingFlow.h"
#include "sharing/flows/mail/QZMailComposerSharingFlow.h"

class QZMailTextSharingFlow : public QZMailComposerSharingFlow<QZAbstractTextSharingFlow> {
public:
    std::string className() const override { return "QZMailTextSharingFlow"; }
};
