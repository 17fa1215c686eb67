#pragma once

// MediaPreviewViewController: the video gallery screen, pushed on the navigation controller by
// its delegate. So far a plain screen with a close button; closing it sends the delegate
// closeMediaView, which pops it. The gallery's content grows in place. Main thread only.

#include "shell/QZViewController.h"

#include <memory>

namespace platform {
class Button;
}

class MediaPreviewViewControllerDelegate {
public:
    virtual ~MediaPreviewViewControllerDelegate() = default;
    virtual void closeMediaView() {}
};

class MediaPreviewViewController : public QZViewController {
public:
    static constexpr const char* kCloseTitle = "Close";

    // The delegate is not retained.
    static std::shared_ptr<MediaPreviewViewController>
    initWithDelegate(std::weak_ptr<MediaPreviewViewControllerDelegate> delegate);

    std::shared_ptr<MediaPreviewViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // The close button's action: tells the delegate, which takes the screen away.
    void close();
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

    void loadView() override;
    std::string className() const override { return "MediaPreviewViewController"; }

private:
    std::weak_ptr<MediaPreviewViewControllerDelegate> delegate_;
    std::shared_ptr<platform::Button> closeButton_;
};
