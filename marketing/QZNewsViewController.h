#pragma once

// QZNewsViewController: the plain news screen: the item's title over the screen and a close
// button. Closing dismisses it and tells the news object. Main thread only.

#include "shell/QZViewController.h"

#include <memory>

namespace platform {
class Button;
}

class QZNewsItem;

class QZNewsViewController : public QZViewController {
public:
    static std::shared_ptr<QZNewsViewController> create(std::shared_ptr<QZNewsItem> item);

    void loadView() override;
    // The close button's action.
    void close();
    const std::shared_ptr<QZNewsItem>& item() const { return item_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

    std::string className() const override { return "QZNewsViewController"; }

private:
    std::shared_ptr<QZNewsItem> item_;
    std::shared_ptr<platform::Button> closeButton_;
    bool closing_ = false;
};
