#pragma once

// QZPuzzleGallerySharingFactory: makes the share screen of a puzzle picture: the picture
// destinations of the image flows (with the caption as the message to use), the application's
// sign-on manager, the puzzle analytics observer and the six share views. The share type stays a
// picture and no delegate is set; the caller sets the close block and the background and presents
// it. No state. Main thread only.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class QZSharingViewController;

class QZPuzzleGallerySharingFactory : public platform::Object {
public:
    static std::shared_ptr<QZPuzzleGallerySharingFactory> create() {
        return std::make_shared<QZPuzzleGallerySharingFactory>();
    }
    static std::shared_ptr<QZPuzzleGallerySharingFactory> factory() { return create(); }
    std::string className() const override { return "QZPuzzleGallerySharingFactory"; }

    virtual std::shared_ptr<QZSharingViewController> createSharingViewControllerWithMessage(const std::string& message,
                                                                                           const std::string& puzzleImagePath);
};
