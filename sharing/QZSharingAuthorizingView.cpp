/*
 * Offers the close button only while a flow's authorization can be cancelled.
 */
#include "sharing/QZSharingAuthorizingView.h"

#include "sharing/QZSharingFlow.h"

void QZSharingAuthorizingView::updateView(const Flow& flow) { setCloseButtonShown(flow && flow->canCancelAuthorization()); }
