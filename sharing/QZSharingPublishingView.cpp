/*
 * Offers the close button only while a flow's publishing can be cancelled.
 */
#include "sharing/QZSharingPublishingView.h"

#include "sharing/QZSharingFlow.h"

void QZSharingPublishingView::updateView(const Flow& flow) { setCloseButtonShown(flow && flow->canCancelPublishing()); }
