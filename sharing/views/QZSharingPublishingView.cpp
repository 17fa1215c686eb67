#include "sharing/views/QZSharingPublishingView.h"

#include "sharing/core/QZSharingFlow.h"

void QZSharingPublishingView::updateView(const Flow& flow) { setCloseButtonShown(flow && flow->canCancelPublishing()); }
