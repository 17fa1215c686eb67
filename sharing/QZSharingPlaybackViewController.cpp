#include "sharing/QZSharingPlaybackViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

std::shared_ptr<QZSharingPlaybackViewController> QZSharingPlaybackViewController::create() {
    auto playback = std::make_shared<QZSharingPlaybackViewController>();
    playback->animationView_ = platform::ImageView::create(platform::Screen::mainScreen().bounds());
    return playback;
}
