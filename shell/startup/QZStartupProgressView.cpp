/*
 * Creates the plain base view under shared ownership, with no build step.
 */
#include "shell/startup/QZStartupProgressView.h"

std::shared_ptr<QZStartupProgressView> QZStartupProgressView::create(const platform::Rect& frame) {
    return std::make_shared<QZStartupProgressView>(frame);
}
