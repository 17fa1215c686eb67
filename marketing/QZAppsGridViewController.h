#pragma once

// QZAppsGridViewController: the native grid screen: the grid's applications and a close button.
// It tells its delegate (the screen it was shown over) when it closes, when its page could not be
// loaded, and, in child mode, when a link was held back for the child-mode confirmation. Main
// thread only.

#include "shell/QZViewController.h"

#include <memory>
#include <string>
#include <vector>

class QZAppsGridViewController;

// What a grid screen (native or HTML) tells its presenter; the screen is handed over as itself.
class QZAppsGridViewControllerDelegate {
public:
    virtual ~QZAppsGridViewControllerDelegate() = default;
    virtual void appGridDidClose() {}
    // false: not implemented (the HTML grid then shows its own alert).
    virtual bool appGridDidFailToLoad(const std::shared_ptr<platform::ViewController>& grid) {
        (void)grid;
        return false;
    }
    virtual void appGridDidPreventLinkOpenWithUrl(const std::string& url,
                                                  const std::shared_ptr<platform::ViewController>& grid) {
        (void)url, (void)grid;
    }
};

class QZAppsGridViewController : public QZViewController {
public:
    static std::shared_ptr<QZAppsGridViewController> create(std::weak_ptr<QZAppsGridViewControllerDelegate> delegate,
                                                            bool canShowExternalLinks);

    void loadView() override;
    // The close button: dismisses the screen, then the delegate gets appGridDidClose.
    void close();
    // A tap on an item's link: held back for the delegate unless external links are allowed.
    void openLink(const std::string& url);
    // The page could not be loaded.
    void didFailToLoad();

    bool canShowExternalLinks() const { return canShowExternalLinks_; }
    const std::vector<std::string>& items() const { return items_; }
    std::string className() const override { return "QZAppsGridViewController"; }

private:
    std::weak_ptr<QZAppsGridViewControllerDelegate> delegate_;
    std::vector<std::string> items_;
    bool canShowExternalLinks_ = false;
    bool closing_ = false;
};
