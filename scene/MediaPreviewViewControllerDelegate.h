#pragma once

// MediaPreviewViewControllerDelegate: what the video gallery page (sharing/gallery) tells the scene
// that opened it. Declared beside the scene, which implements it, so the scene needs no sharing
// header.

class MediaPreviewViewControllerDelegate {
public:
    virtual ~MediaPreviewViewControllerDelegate() = default;
    virtual void closeMediaView() {}
};
