#include "sharing/views/QZSharingAuthorizingView.h"

#include "sharing/core/QZSharingFlow.h"

void QZSharingAuthorizingView::updateView(const Flow& flow) { setCloseButtonShown(flow && flow->canCancelAuthorization()); }
