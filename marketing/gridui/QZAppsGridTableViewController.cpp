/*
 * Shows one page of the grid as a title over a table whose rows hold several tiles each. create
 * gathers the visible entries and fixes the number of columns; the table callbacks then cut that
 * list into rows for QZAppsGridRowCell. The controller is also the tiles' delegate: it passes
 * close requests on to its own delegate and composes the tell-a-friend mail itself. The mail's
 * result comes back to it for an alert and the delayed dismissal of the composer.
 */
#include "marketing/gridui/QZAppsGridTableViewController.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/grid/QZAppsGridGroup.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/gridui/QZAppsGridRowCell.h"
#include "marketing/detail/GridScreenSupport.h"

#include "shell/net/QZHttpProxyHelper.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/views/Label.h"

#include <algorithm>

using marketing::detail::isPadIdiom;

namespace {

std::string localized(const std::string& text) { return platform::Bundle::main().localizedString(text); }

// Fills each "%@" of the format with the next argument, in order.
std::string fillFormat(std::string format, const std::vector<std::string>& arguments) {
    // The format is scanned once and arguments are copied unscanned, so a "%@" inside an argument
    // stays as it is. Missing arguments become empty text and surplus ones are ignored.
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // The length test keeps a "%" at the very end from reading past the string; such a lone
        // sign is copied as ordinary text.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            out += next < arguments.size() ? arguments[next++] : std::string();
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace

// The label and table are made here, before any view is loaded, because the repositioning below
// already sets their frames. A null group gives an empty title and colour.
std::shared_ptr<QZAppsGridTableViewController>
QZAppsGridTableViewController::create(int page, const std::shared_ptr<QZAppsGridGroup>& group) {
    auto controller = std::make_shared<QZAppsGridTableViewController>();
    controller->page_ = page;
    controller->currTime_ = platform::Clock::shared().now();
    controller->color_ = group ? group->color().value_or("") : "";
    controller->lblTitle_ = platform::Label::create();
    controller->lblTitle_->setText(group ? group->title().value_or("") : "");
    controller->tableView_ = platform::TableView::create();
    controller->tableView_->setScrollEnabled(false);
    const auto orientation = platform::Application::shared().statusBarOrientation();
    controller->repositionUIAccordingToInterfaceOrientation(orientation);
    controller->isHorizontalUI_ = marketing::detail::isPhoneLandscape();
    // This must match the tile count that QZAppsGridRowCell derives from the same flag. If the
    // rows were cut to four entries for cells of three tiles, every fourth entry would vanish.
    controller->rowItems_ = controller->isHorizontalUI_ ? 4 : 3;
    // Hidden and null entries are dropped before rows are counted, so they leave no gaps. A page
    // without a list gives an empty table.
    if (auto items = QZAppsGrid::sharedAppsGrid()->getGridItemsForPage(page))
        for (const auto& item : *items)
            if (item && !item->isAppHidden())
                controller->gridItems_.push_back(item);
    controller->tableView_->setDataSource(controller);
    controller->tableView_->setTableDelegate(controller);
    return controller;
}

void QZAppsGridTableViewController::loadView() {
    setView(platform::View::create({0, 0, isPadIdiom() ? 540.0 : 282.0, isPadIdiom() ? 620.0 : 344.0}));
}

void QZAppsGridTableViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::Color::clear());
    const bool pad = isPadIdiom();
    lblTitle_->setTextColor(platform::Color::white());
    lblTitle_->setBackgroundColor(platform::Color::clear());
    lblTitle_->setTextAlignment(platform::TextAlignment::center);
    lblTitle_->setNumberOfLines(2);
    lblTitle_->setLineBreakMode(platform::LineBreakMode::wordWrap);
    lblTitle_->setAdjustsFontSizeToFitWidth(true);
    lblTitle_->setFont(platform::Font::boldSystemFont(pad ? 40 : 25));
    lblTitle_->setShadowColor(platform::Color::black());
    lblTitle_->setShadowOffset({1, 1});
    tableView_->setBackgroundColor(platform::Color::clear());
    tableView_->setRowHeight(QZAppsGridRowCell::heightForRow());
    // Taps belong to the buttons inside the tiles, so the rows themselves are not selectable.
    tableView_->setAllowsSelection(false);
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::none);
    view()->addSubview(lblTitle_);
    view()->addSubview(tableView_);
}

// The orientation may have changed since create. Only the frames are redone here; the number of
// columns stays as it was chosen at creation.
void QZAppsGridTableViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    repositionUIAccordingToInterfaceOrientation(platform::Application::shared().statusBarOrientation());
}

void QZAppsGridTableViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    didAppear_ = true;
}

// On a tablet the layout ignores the orientation. On a phone the table begins 5 points above the
// title's lower edge, at 55 against 60 in portrait and 25 against 30 in landscape.
void QZAppsGridTableViewController::repositionUIAccordingToInterfaceOrientation(
    platform::InterfaceOrientation orientation) {
    platform::Rect title, table;
    if (isPadIdiom()) {
        title = {60, 10, 420, 87};
        table = {0, 97, 540, 385};
    } else if (platform::isLandscape(orientation)) {
        title = {0, 0, 402, 30};
        table = {0, 25, 402, 288};
    } else {
        title = {0, 0, 282, 60};
        table = {0, 55, 282, 305};
    }
    lblTitle_->setFrame(title);
    tableView_->setFrame(table);
}

// A phone may turn any way, while a tablet is held to the portrait orientations.
bool QZAppsGridTableViewController::shouldAutorotateToInterfaceOrientation(
    platform::InterfaceOrientation orientation) const {
    return !isPadIdiom() || !platform::isLandscape(orientation);
}

int QZAppsGridTableViewController::numberOfRowsInSection(platform::TableView&, int) {
    const int count = static_cast<int>(gridItems_.size());
    // Rounds up so that a partly filled last row counts: 7 entries in threes give (7 + 2) / 3 = 3
    // rows. In phone landscape 9 entries would need 3 rows of four, but the cap leaves 2, which
    // show the first 8.
    const int rows = (count + rowItems_ - 1) / rowItems_;
    return isHorizontalUI_ ? std::min(rows, 2) : rows;
}

std::shared_ptr<platform::TableViewCell>
QZAppsGridTableViewController::cellForRowAtIndexPath(platform::TableView& tableView, platform::IndexPath indexPath) {
    // The cast gives null both when no cell is waiting for reuse and when one of another class
    // comes back; either way a new cell is made with this controller as the tiles' delegate.
    auto cell = std::dynamic_pointer_cast<QZAppsGridRowCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = QZAppsGridRowCell::create(platform::TableViewCellStyle::defaultStyle, kCellIdentifier,
                                         weakAs<QZAppsGridTableViewController>(), isHorizontalUI_);
    std::vector<std::shared_ptr<QZAppsGridItem>> row;
    // The second limit cuts the last row short. With 7 entries in threes, row 2 covers indexes 6
    // to 8 but receives only entry 6, and setItems hides the other two tiles.
    for (int i = indexPath.row * rowItems_; i < (indexPath.row + 1) * rowItems_ && i < static_cast<int>(gridItems_.size()); ++i)
        row.push_back(gridItems_[static_cast<std::size_t>(i)]);
    cell->setItems(row);
    return cell;
}

std::optional<double> QZAppsGridTableViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                              platform::IndexPath) {
    return QZAppsGridRowCell::heightForRow();
}

void QZAppsGridTableViewController::closeGridView() {
    if (auto d = delegate())
        d->closeGridView();
}

void QZAppsGridTableViewController::sendTellAFriendEmail(const std::shared_ptr<QZAppsGridItem>& item) {
    if (!item)
        return;
    auto grid = QZAppsGrid::sharedAppsGrid();
    // Counted before the mail check, so the tap is recorded even when no mail can be sent.
    grid->didClickOnGridItemTellAFriendIcon();
    if (!platform::MailComposeViewController::canSendMail()) {
        showAlert("Error", "Cannot send email, you do not have configured mail client");
        return;
    }
    auto composer = platform::MailComposeViewController::create();
    composer->setMailComposeDelegate(weakAs<QZAppsGridTableViewController>());
    composer->setSubject("Check out " + item->getLongAppTitle());
    const std::string icon = QZHttpProxyHelper::getUrl(item->iconURL().value_or(""));
    const std::string store = item->appStoreURL().value_or("");
    // With promotional HTML from the grid, that text follows the icon unchanged. Otherwise the
    // body is made of the icon, the app's title and a link, for which the store address is passed
    // twice: once as the target and once as the visible text.
    if (auto rich = grid->promoHTML())
        composer->setMessageBody(fillFormat("<p><img src=\"%@\"></p>%@", {icon, *rich}), true);
    else
        composer->setMessageBody(
            fillFormat("<p><img src=\"%@\">%@</p><p><a href=\"%@\">%@</a></p>", {icon, item->getLongAppTitle(), store, store}),
            true);
    if (isPadIdiom())
        composer->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
    else
        composer->setModalTransitionStyle(platform::ModalTransitionStyle::flipHorizontal);
    // The delegate presents the composer if it is itself a view controller; with no delegate, or
    // one of another kind, this controller does.
    if (auto presenter = std::dynamic_pointer_cast<platform::ViewController>(delegate()))
        presenter->presentViewController(composer, true);
    else
        presentViewController(composer, true);
}

// Only a sent mail is reported to the grid. Every result, including a cancelled one, goes on to
// the dismissal at the end, since the composer does not close by itself.
void QZAppsGridTableViewController::mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                                                   platform::MailComposeResult result,
                                                                   const std::optional<platform::Error>& error) {
    switch (result) {
    case platform::MailComposeResult::cancelled:
        break;
    case platform::MailComposeResult::saved:
        showAlert("Info", "Mail was saved to drafts folder.");
        break;
    case platform::MailComposeResult::sent:
        QZAppsGrid::sharedAppsGrid()->didSendTellAFriendEMail();
        showAlert("Info", "Mail was sent.");
        break;
    case platform::MailComposeResult::failed:
        // Built here and not through showAlert because the error's description is joined on after
        // translation; showAlert would look up the whole joined text as a single key.
        alert_ = platform::AlertView::create(
            localized("Error"),
            localized("Mail was not sent. Error:") + " " + (error ? error->localizedDescription() : std::string("(null)")),
            weakAs<QZAppsGridTableViewController>(), localized("OK"));
        alert_->show();
        break;
    }
    sendMailDismissMailDialog(controller.sharedAs<platform::MailComposeViewController>());
}

void QZAppsGridTableViewController::sendMailDismissMailDialog(
    const std::shared_ptr<platform::MailComposeViewController>& composer) {
    if (!composer)
        return;
    // The block holds the composer, so it still exists when the delay is over. The wait lets the
    // result's alert come up first.
    platform::RunLoop::main().performAfterDelay(shared_from_this(), kMailDismissDelay, [composer] {
        composer->dismissViewControllerAnimated(false);
    });
}

// Both texts serve as lookup keys for the translation, so they must be fixed strings. Keeping the
// alert in alert_ holds it after this method returns, until the next alert replaces it.
void QZAppsGridTableViewController::showAlert(const std::string& title, const std::string& message) {
    alert_ = platform::AlertView::create(localized(title), localized(message), weakAs<QZAppsGridTableViewController>(),
                                         localized("OK"));
    alert_->show();
}
