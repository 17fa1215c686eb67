/*
 * Builds and runs a square panel that asks for a star rating and then branches to a store
 * invitation or a comment form. setup lays down the background, the close button and the stars
 * screen; the other two screens are built when userRatedAppWithStars first leads to them. Button
 * actions and keyboard notifications come back through weak handles, so neither keeps the panel
 * alive. lastStarRating_ carries the choice from the stars to the later steps, and keyboardHeight_
 * carries the keyboard's size to the code that positions the panel. The exits meet in closeView,
 * which reports to the delegate and leaves taking the panel off the screen to others.
 */
#include "marketing/rate/QZRateThisAppView.h"

#include "marketing/analytics/QZAnalitics.h"
#include "marketing/rate/QZRateThisApp.h"
#include "marketing/rate/QZRateThisAppCommentTextField.h"
#include "marketing/rate/QZRateThisAppStarView.h"
#include "marketing/rate/QZRateThisAppViewControllerDelegate.h"
#include "marketing/gridui/QZTBLabel.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/QZBaseViewController.h"
#include "shell/foundation/QZUtils.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/UiState.h"

namespace {

using platform::Font;
using platform::Rect;

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// Phone or tablet value.
double bySize(double phone, double tablet) {
    return isTablet() ? tablet : phone;
}

std::string localized(const std::string& english) {
    return platform::Bundle::main().localizedString(english);
}

// Centres the view at (mid-x, mid-y times the factor) of the screen, on whole points.
void placeAt(platform::View& view, const Rect& screen, double factor) {
    // Factors run from the top edge: on the 300-point phone panel midY is 150, so 0.5 gives a
    // centre at 75, 1 at 150 and 1.5 at 225. The size must be set beforehand, since only the
    // centre is chosen here.
    view.setCenter({screen.midX(), screen.midY() * factor});
    view.setFrame(view.frame().integral());
}

// The text is the English wording, which doubles as the key for the localized lookup, so changing
// a literal at a call site also changes which translation is found.
std::shared_ptr<QZTBLabel> whiteLabel(double width, double height, const std::string& text) {
    auto label = QZTBLabel::create(Rect::make(0, 0, width, height));
    label->setText(localized(text));
    label->setTextColor(platform::Color::white());
    label->setBackgroundColor(platform::Color::clear());
    label->setTextAlignment(platform::TextAlignment::center);
    label->setShadowColor(platform::Color::black());
    label->setShadowOffset({1, 1});
    return label;
}

// The fit comes last because it depends on the frame, the translated text, the wrapping and the
// starting font; setting any of these afterwards would leave the size fitted to old values.
std::shared_ptr<QZTBLabel> wrappedLabel(double width, double height, const std::string& text, const Font& font) {
    auto label = whiteLabel(width, height, text);
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::LineBreakMode::wordWrap);
    label->setFont(font);
    label->adjustFontSizeToFit();
    return label;
}

} // namespace

// The list is empty if the comment screen was never built. The observer blocks hold only weak
// handles, so removing them here clears the registrations rather than guarding against a freed
// panel.
QZRateThisAppView::~QZRateThisAppView() {
    for (auto token : keyboardObservers_)
        platform::NotificationCenter::defaultCenter().removeObserver(token);
}

// setup takes shared and weak handles to the panel through sharedAs, so it has to run after
// make_shared has established an owner and cannot move into a constructor.
std::shared_ptr<QZRateThisAppView> QZRateThisAppView::create() {
    auto panel = std::make_shared<QZRateThisAppView>();
    panel->setup();
    return panel;
}

// Names are relative to the rateapp folder. The result can be null, which buttonWithText allows
// for with a default size.
std::shared_ptr<platform::Image> QZRateThisAppView::universalImageNamed(const std::string& name) {
    return QZUtils::universalImageNamed("QZResources.bundle/rateapp/" + name);
}

void QZRateThisAppView::setup() {
    const double side = bySize(kPhoneSide, kTabletSide);
    // The frame comes first because the background and each later screen take their size from
    // bounds().
    setFrame(Rect::make(0, 0, side, side));
    backView_ = platform::ImageView::createWithImage(universalImageNamed("rateBg.png"));
    backView_->setFrame(bounds());
    addSubview(backView_);

    btnClose_ = platform::Button::create(platform::ButtonType::custom);
    // The platform's named image: the tablet's name is its own file, not a device variant.
    auto closeImage = imageNamed(isTablet() ? "QZResources.bundle/images/ipad-close.png"
                                            : "QZResources.bundle/images/close.png");
    btnClose_->setImage(closeImage, platform::ControlState::normal);
    // Without a picture the button still gets a 40 by 40 touch area, so the dialog can be closed.
    // With that size its origin is (260, 3) on a phone, from 300 - 40 - 0, and (557, 19) on a
    // tablet, from 600 - 40 - 3.
    const platform::Size closeSize = closeImage ? closeImage->size() : platform::Size{40, 40};
    btnClose_->setFrame(Rect::make(side - closeSize.width - bySize(0, 3), bySize(3, 19), closeSize.width,
                                   closeSize.height));
    // The panel owns the button and the button owns its action, so a strong capture would form a
    // cycle and the destructor would not run.
    std::weak_ptr<QZRateThisAppView> weak = sharedAs<QZRateThisAppView>();
    btnClose_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->userClickedCloseButton();
    });
    addSubview(btnClose_);
    // Runs last because it brings btnClose_ to the front, which needs the button to be in place.
    showRateAppView();
}

// The new screen fills the panel and lands above everything added before, the close button
// included. Whoever calls this must therefore bring btnClose_ to the front afterwards, as the
// three show methods do.
std::shared_ptr<platform::View> QZRateThisAppView::newScreen() {
    auto screen = platform::View::create(bounds());
    addSubview(screen);
    return screen;
}

// Compares against the member pointers, so a new screen must be stored in its member before it is
// passed here. Screens not built yet are null and are skipped.
void QZRateThisAppView::showOnly(const std::shared_ptr<platform::View>& screen) {
    for (const auto& each : {viewRateApp_, viewRateAppInStore_, viewRateComment_})
        if (each)
            each->setHidden(each != screen);
}

std::shared_ptr<platform::Button> QZRateThisAppView::buttonWithText(const std::string& text,
                                                                    const std::string& imageName) {
    auto button = platform::Button::create(platform::ButtonType::custom);
    const std::string title = localized(text);
    button->setTitle(title, platform::ControlState::normal);
    auto image = universalImageNamed(imageName);
    button->setBackgroundImage(image, platform::ControlState::normal);
    button->setTitleColor(platform::Color::black(), platform::ControlState::normal);
    const Font font = Font::systemFont(bySize(25, 40));
    auto label = button->titleLabel();
    label->setFont(font);
    // The picture sets the button's size; the default applies when it is missing. A tenth of the
    // width is kept free on each side: 120 points give insets of 12 and leave 96 for the title.
    const platform::Size size = image ? image->size() : platform::Size{120, 44};
    const double inset = size.width / 10;
    button->setTitleEdgeInsets({0, inset, 0, inset});
    button->setFrame(Rect::make(0, 0, size.width, size.height));
    // The largest size at which the title stands on one line in the label's width.
    const double width = size.width - 2 * inset;
    // Measures the translated title, since a translation may be longer than the English. The
    // search starts from the 25 or 40 point font and is given a lower bound of at least 1, even if
    // the label's minimum is 0.
    const double fitted = platform::TextLayout::fitFontSize(
        title, font, {width, platform::TextLayoutOptions::kUnlimited}, platform::LineBreakMode::clip, 1,
        platform::uiTextMeasurer(), std::max(1.0, label->minimumFontSize()));
    label->setFont(Font::systemFont(fitted));
    return button;
}

// A second call only switches visibility, so the stars already chosen and the button's state
// survive.
void QZRateThisAppView::showRateAppView() {
    if (viewRateApp_) {
        showOnly(viewRateApp_);
        return;
    }
    viewRateApp_ = newScreen();
    const Rect screen = viewRateApp_->frame();
    std::weak_ptr<QZRateThisAppView> weak = sharedAs<QZRateThisAppView>();

    starsView_ = QZRateThisAppStarsView::initWithStars(5);
    starsView_->setDelegate(std::weak_ptr<QZRateThisAppStarsViewDelegate>(sharedAs<QZRateThisAppView>()));
    placeAt(*starsView_, screen, 1);
    viewRateApp_->addSubview(starsView_);

    viewRateAppButton_ = buttonWithText("OK", "yellowBtn.png");
    // Stays hidden until starsSelectionChanged reports a star, so "OK" cannot be pressed while
    // lastStarRating_ is still 0. userClickedCloseButton also reads this hidden state to tell
    // whether a star was picked.
    viewRateAppButton_->setHidden(true);
    viewRateAppButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->userRatedApp();
    });
    placeAt(*viewRateAppButton_, screen, 1.5);
    viewRateApp_->addSubview(viewRateAppButton_);

    // The title takes its width from the row of stars, which is why the stars are created first.
    auto title = wrappedLabel(starsView_->frame().width(), screen.height() / 3, "How much do you like this app?",
                              Font::boldSystemFont(bySize(24, 45)));
    placeAt(*title, screen, 0.5);
    viewRateApp_->addSubview(title);
    showOnly(viewRateApp_);
    bringSubviewToFront(btnClose_);
}

void QZRateThisAppView::showRateAppInStoreView() {
    if (viewRateAppInStore_) {
        showOnly(viewRateAppInStore_);
        return;
    }
    viewRateAppInStore_ = newScreen();
    showOnly(viewRateAppInStore_);
    const Rect screen = viewRateAppInStore_->frame();

    // The star is only decoration beside the text, so it takes no touches. Its size is read before
    // the label is built because both the label's height and its position depend on it.
    auto star = QZRateThisAppStarView::starWithType(QZRateThisAppStarView::kHappy, true);
    star->setUserInteractionEnabled(false);
    const platform::Size starSize = star->frame().size;

    auto thanks = whiteLabel(screen.width() * 0.75, starSize.height, "Thanks!");
    thanks->setNumberOfLines(1);
    thanks->setLineBreakMode(platform::LineBreakMode::clip);
    thanks->setFont(Font::boldSystemFont(bySize(34, 55)));
    thanks->sizeToFit();
    // Shifting the label left by half the star's width centres the pair rather than the text. With
    // midX 150, a 40-point star and a 100-point label, the label spans 80 to 180 and the star 180
    // to 220, so the middle of both is 150.
    thanks->setCenter({screen.midX() - starSize.width / 2, screen.midY() * 0.5});
    thanks->setFrame(thanks->frame().integral());
    const Rect label = thanks->frame();
    // Uses the label's frame after rounding, so the star starts at its right edge and shares its
    // bottom edge.
    star->setFrame(Rect::make(label.maxX(), label.maxY() - starSize.height, starSize.width, starSize.height)
                       .integral());
    viewRateAppInStore_->addSubview(thanks);
    viewRateAppInStore_->addSubview(star);

    auto invitation = wrappedLabel(screen.width() * 0.75, screen.height() / 4, "Can you also rate it on the App Store?",
                                   Font::systemFont(bySize(25, 45)));
    placeAt(*invitation, screen, 0.95);
    viewRateAppInStore_->addSubview(invitation);

    auto rate = buttonWithText("RATE", "yellowBtn.png");
    std::weak_ptr<QZRateThisAppView> weak = sharedAs<QZRateThisAppView>();
    rate->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->userRateAppInStore();
    });
    placeAt(*rate, screen, 1.5);
    viewRateAppInStore_->addSubview(rate);
    bringSubviewToFront(btnClose_);
}

void QZRateThisAppView::showRateComment() {
    if (viewRateComment_) {
        showOnly(viewRateComment_);
        return;
    }
    viewRateComment_ = newScreen();
    showOnly(viewRateComment_);
    const Rect screen = viewRateComment_->frame();
    std::weak_ptr<QZRateThisAppView> weak = sharedAs<QZRateThisAppView>();

    auto question = wrappedLabel(screen.width() * 0.75, screen.height() / 5,
                                 "Please let us know what you didn\u2019t like:", Font::systemFont(bySize(25, 45)));
    placeAt(*question, screen, 0.5);
    viewRateComment_->addSubview(question);

    auto field = platform::ImageView::createWithImage(universalImageNamed("textField.png"));
    field->setFrame(Rect::make(0, 0, screen.width() * 0.75, screen.height() / 3));
    placeAt(*field, screen, 1.05);
    viewRateComment_->addSubview(field);

    // The text view is laid over the picture as a sibling and inset so that the border stays
    // visible. On a phone the picture is 225 by 100 points before rounding, which leaves 221 by 92
    // for the text.
    const double dx = bySize(2, 5), dy = bySize(4, 5);
    const Rect area = field->frame();
    viewRateCommentText_ = QZRateThisAppCommentTextField::create(
        Rect::make(area.minX() + dx, area.minY() + dy, area.width() - 2 * dx, area.height() - 2 * dy));
    viewRateCommentText_->setTextDelegate(std::shared_ptr<platform::TextViewDelegate>(sharedAs<QZRateThisAppView>()));
    viewRateCommentText_->setFont(Font::systemFont(bySize(16, 30)));
    viewRateCommentText_->setTextColor(platform::Color::grey(0.83));
    viewRateCommentText_->setBackgroundColor(platform::Color::clear());
    viewRateCommentText_->setScrollEnabled(true);
    viewRateComment_->addSubview(viewRateCommentText_);

    viewRateCommentButton_ = buttonWithText("SEND", "btn.png");
    // Starts disabled because the field is empty; textViewDidChange enables it.
    viewRateCommentButton_->setEnabled(false);
    viewRateCommentButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto self = weak.lock())
            self->userSendComment();
    });
    placeAt(*viewRateCommentButton_, screen, 1.6);
    viewRateComment_->addSubview(viewRateCommentButton_);
    bringSubviewToFront(btnClose_);

    // Registered before becomeFirstResponder below, so the first keyboard it brings up already
    // moves the panel. The early return at the top keeps a later visit from registering the pair
    // again.
    auto& center = platform::NotificationCenter::defaultCenter();
    keyboardObservers_.push_back(
        center.addObserver(platform::kKeyboardWillShowNotification, nullptr, [weak](const platform::Notification& n) {
            auto self = weak.lock();
            const auto rect = platform::Keyboard::boundsFromUserInfo(n.userInfo);
            // A notification without usable bounds counts as height 0.
            if (self)
                self->keyboardWillShow(rect ? rect->height() : 0);
        }));
    keyboardObservers_.push_back(
        center.addObserver(platform::kKeyboardWillHideNotification, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock())
                self->keyboardWillHide();
        }));
    // On a phone in landscape the keyboard would cover the field: the user opens it by a tap.
    if (!isiPhoneLandscape())
        viewRateCommentText_->becomeFirstResponder();
}

// The index counts from 0, so the fifth star arrives as 4 and is kept as 5.
void QZRateThisAppView::starsSelectionChanged(int index) {
    viewRateAppButton_->setHidden(false);
    lastStarRating_ = index + 1;
}

void QZRateThisAppView::userRatedApp() {
    userRatedAppWithStars(lastStarRating_);
}

// The rating is logged and saved before the next screen appears, so it is kept even if the user
// closes that screen. 5 leads to the store invitation and 1 to 4 to the comment form; 0 or less,
// which can only come from a direct call or an unset rating, ends the dialog as not rated.
void QZRateThisAppView::userRatedAppWithStars(int stars) {
    rateEvent("Rate2RatingScr", platform::Dictionary{{"action", "rate"}, {"rating", std::to_string(stars)}});
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger(QZRateThisApp::kStarsKey, stars);
    defaults.synchronize();
    if (stars >= 5)
        showRateAppInStoreView();
    else if (stars >= 1)
        showRateComment();
    else
        closeView(false);
}

// Nothing here opens the store: passing true tells the delegate that the user agreed.
void QZRateThisAppView::userRateAppInStore() {
    rateEvent("Rate2StoreScr", platform::Dictionary{{"action", "rate"}});
    closeView(true);
}

// The delegate may let go of the panel during its callback, so a local owner keeps the members
// valid for the steps that follow. The text is handed over before closeView, while the dialog is
// still up.
void QZRateThisAppView::userSendComment() {
    auto keepAlive = sharedAs<QZRateThisAppView>();
    if (auto delegate = delegate_.lock())
        delegate->sendRateComment(viewRateCommentText_->text(), lastStarRating_);
    rateEvent("Rate2CommentScr", platform::Dictionary{{"action", "sent"}});
    closeView(false);
}

// showOnly leaves one screen visible, so the order of the tests does not matter. On the stars
// screen a visible "OK" button means a star was chosen but not confirmed, which is logged as
// "rated but closed".
void QZRateThisAppView::userClickedCloseButton() {
    auto keepAlive = sharedAs<QZRateThisAppView>();
    auto visible = [](const std::shared_ptr<platform::View>& screen) { return screen && !screen->isHidden(); };
    if (visible(viewRateApp_))
        rateEvent("Rate2RatingScr",
                  platform::Dictionary{{"action", viewRateAppButton_->isHidden() ? "close" : "rated but closed"}});
    else if (visible(viewRateAppInStore_))
        rateEvent("Rate2StoreScr", platform::Dictionary{{"action", "close"}});
    else if (visible(viewRateComment_))
        rateEvent("Rate2CommentScr", platform::Dictionary{{"action", "close"}});
    closeView(false);
}

// The keyboard is dismissed first, while the text view is still on the panel, and the delegate
// hears afterwards. The text view is null unless the comment screen was built.
void QZRateThisAppView::closeView(bool rated) {
    if (viewRateCommentText_ && viewRateCommentText_->isFirstResponder())
        viewRateCommentText_->resignFirstResponder();
    if (auto delegate = delegate_.lock())
        delegate->rateDialogFinished(rated);
}

void QZRateThisAppView::rateEvent(const std::string& name, const platform::Dictionary& args) {
    QZAnalitics::event(name, args);
}

// Any character counts, so a single space enables "SEND", and deleting the whole text disables it
// again.
void QZRateThisAppView::textViewDidChange(platform::TextView& view) {
    if (viewRateCommentButton_)
        viewRateCommentButton_->setEnabled(!view.text().empty());
}

// Starting from the current state lets a hide that follows quickly on a show turn the panel round
// where it is, instead of jumping to the end of the first movement.
void QZRateThisAppView::animateToParentFrame() {
    std::weak_ptr<QZRateThisAppView> weak = sharedAs<QZRateThisAppView>();
    platform::View::animate(kKeyboardAnimationDuration, 0, platform::View::kAnimationBeginFromCurrentState, [weak] {
        if (auto self = weak.lock())
            self->parentFrameChanged();
    });
}

// The fraction is dropped: 216.5 is stored as 216. The height must be stored before the animation,
// whose block reads it.
void QZRateThisAppView::keyboardWillShow(double height) {
    keyboardHeight_ = static_cast<int>(height);
    animateToParentFrame();
}

void QZRateThisAppView::keyboardWillHide() {
    keyboardHeight_ = 0;
    animateToParentFrame();
}

// Works from the screen's centre each time, not from the panel's present position, so repeated
// calls do not add up. A height of 216 lifts the panel by 108; on a phone in landscape 162 lifts
// it by 113, which is 108 + 5.
void QZRateThisAppView::parentFrameChanged() {
    const int lift = isiPhoneLandscape() ? static_cast<int>(keyboardHeight_ * 2.0 / 3.0 + 5) : keyboardHeight_ / 2;
    const platform::Point centre = QZBaseViewController::currentOrientationScreenFrame().center();
    setCenter({centre.x, centre.y - lift});
    setFrame(frame().integral());
}

// Only gives up the focus. The height returns to 0 and the panel sinks when the hide notification
// reaches keyboardWillHide.
void QZRateThisAppView::parentFrameTouchBegan() {
    if (keyboardHeight_ > 0 && viewRateCommentText_)
        viewRateCommentText_->resignFirstResponder();
}

// A touch on the panel itself gets the same treatment as one its parent reports.
void QZRateThisAppView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    (void)touches;
    (void)event;
    parentFrameTouchBegan();
}

// Goes by the status bar's orientation, so it follows how the interface is laid out, not how the
// device is held.
bool QZRateThisAppView::isiPhoneLandscape() {
    return platform::isLandscape(platform::Application::shared().statusBarOrientation()) && !isTablet();
}
