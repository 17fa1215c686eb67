#pragma once

// QZAppsGridTableViewController: one page of the native grid: the page group's title over a
// table that does not scroll, whose rows hold three tiles each (four on a phone in landscape, at
// most two rows there). Its entries are the page's visible entries, fixed at creation. It forwards
// its tiles' close requests to the grid screen and composes their tell-a-friend mail, presented
// by the grid screen when that is a view controller.
//
// Main thread only. The delegate is not retained.

#include "marketing/gridui/QZAppsGridItemView.h"

#include "platform/messageui/MailComposeViewController.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Label;
}

class QZAppsGridGroup;
class QZAppsGridItem;

class QZAppsGridTableViewControllerDelegate {
public:
    virtual ~QZAppsGridTableViewControllerDelegate() = default;
    virtual void closeGridView() {}
};

class QZAppsGridTableViewController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public platform::MailComposeViewControllerDelegate,
                                      public platform::AlertViewDelegate,
                                      public QZAppsGridItemViewDelegate {
public:
    static constexpr double kMailDismissDelay = 0.5;
    static constexpr const char* kCellIdentifier = "Cell";

    // initWithPage:andAppsGridGroup:
    static std::shared_ptr<QZAppsGridTableViewController> create(int page, const std::shared_ptr<QZAppsGridGroup>& group);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Lays the title and table out for a tablet, or for the phone orientation given.
    void repositionUIAccordingToInterfaceOrientation(platform::InterfaceOrientation orientation);
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;

    // Table answers.
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   platform::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView& tableView, platform::IndexPath indexPath) override;

    // Tiles.
    void closeGridView() override;
    void sendTellAFriendEmail(const std::shared_ptr<QZAppsGridItem>& item) override;
    void mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                        platform::MailComposeResult result,
                                        const std::optional<platform::Error>& error) override;
    void sendMailDismissMailDialog(const std::shared_ptr<platform::MailComposeViewController>& composer);

    const std::vector<std::shared_ptr<QZAppsGridItem>>& gridItems() const { return gridItems_; }
    int page() const { return page_; }
    int rowItems() const { return rowItems_; }
    bool isHorizontalUI() const { return isHorizontalUI_; }
    bool didAppear() const { return didAppear_; }
    const std::string& color() const { return color_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return lblTitle_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    std::shared_ptr<QZAppsGridTableViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZAppsGridTableViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string className() const override { return "QZAppsGridTableViewController"; }

private:
    void showAlert(const std::string& title, const std::string& message);

    std::vector<std::shared_ptr<QZAppsGridItem>> gridItems_;
    std::shared_ptr<platform::TableView> tableView_;
    bool didAppear_ = false;
    std::weak_ptr<QZAppsGridTableViewControllerDelegate> delegate_;
    int rowItems_ = 3;
    bool isHorizontalUI_ = false;
    double currTime_ = 0;
    std::shared_ptr<platform::Label> lblTitle_;
    std::string color_;
    int page_ = 0;
    std::shared_ptr<platform::AlertView> alert_;
};
