/*
 * Holds the list of pictures the program draws, one row per picture, and turns that list into the
 * concrete image files to produce. A row joins a phone name and size, a tablet name and size, a
 * file format and the painter with its arguments. imageTable hands out the rows as they stand,
 * while imageFiles expands them for the chosen device families, using retinaName to name the
 * double-resolution phone copies. Each resulting file entry points back to its row, so the painter
 * and its arguments are looked up there and not copied. The rows are constant and the functions
 * keep no state between calls, so they can be called in any order and repeatedly.
 */
#include "resources/ResourceTables.h"

#include "resources/detail/painters/GalleryPainters.h"
#include "resources/detail/painters/KittenPictures.h"
#include "resources/detail/painters/PaperPainters.h"
#include "resources/detail/painters/RatePainters.h"
#include "resources/detail/painters/SharePainters.h"
#include "resources/detail/painters/PuzzlePainters.h"
#include "resources/detail/painters/ToiletPainters.h"
#include "resources/detail/painters/UiPainters.h"
#include "resources/detail/painters/UpgradePainters.h"
#include "resources/detail/painters/WheelPainters.h"

namespace resgen {

namespace {

// Short names for the format column, so that a row fits on one or two lines. The columns are
// positional: a row that needs a flag but no text must still write {} in the text place, as the
// extractfigure rows do, or the flag would land in the wrong field. Trailing columns that a row
// leaves out take their defaults. An empty name together with a {} size means that the device
// family gets no file of its own from that row; small_status_bg.png, for example, has no tablet
// picture.
constexpr auto Png = ImageFormat::Png;
// JPEG has no alpha channel, so this format suits only pictures that fill their whole rectangle,
// such as room backgrounds, puzzle tiles and paper textures. A picture that must let the screen
// behind it show through needs Png. In the rows below the name's extension agrees with this
// column, .jpg for Jpeg and .png for Png, and a change to one has to be made to the other as well.
constexpr auto Jpeg = ImageFormat::Jpeg;
constexpr auto Mask = ImageFormat::GreyMask;

// phone name, tablet name, phone size, tablet size, format, painter, param, text, flags
const ImageSpec kImages[] = {
    // start-up screen; the figures' plain names hold double-resolution pixels
    {"extractbackground_tuftin.jpg", "", {640, 1136}, {}, Jpeg, paintRoomPicture, 0, {}, kExact},
    {"extractfigure1_tuftin.png", "", {440, 520}, {}, Png, paintStartupFigure, 0, {}, kExact},
    {"extractfigure2_tuftin.png", "", {440, 520}, {}, Png, paintStartupFigure, 1, {}, kExact},
    {"buybtn_background.png", "buybtn_background_ipad.png", {60, 60}, {120, 120}, Png, paintPanel, 1},

    // store: pack buttons, the purchase screen's bars and pack pictures
    {"buttonBuy.png", "buttonBuyIpad.png", {278, 129}, {556, 258}, Png, paintPanel, 1},
    {"badge.png", "badgeIpad.png", {80, 40}, {160, 80}, Png, paintPanel, 5},
    {"BadgeNoAds.png", "BadgeNoAdsIpad.png", {50, 24}, {100, 48}, Png, paintBadge, kSymbolCross},
    {"plusSign.png", "plusSignIpad.png", {20, 20}, {40, 40}, Png, paintBadge, kSymbolText, "+"},
    {"top_bar.png", "top_bar_iPad.png", {320, 52}, {768, 110}, Png, paintPanel, 1},
    {"item_top_bar_close.png", "", {44, 44}, {}, Png, paintBadge, kSymbolClose, {}, kTapTarget},
    {"", "top_bar_close_iPad.png", {}, {87, 87}, Png, paintBadge, kSymbolClose, {}, kTapTarget},
    {"header-navigation-label.png", "header-navigation-label_ipad.png", {320, 40}, {768, 80}, Png, paintPanel, 5},
    // the notifications guide: its header and settings pictures of our own design
    {"header-navigation.png", "header-navigationIpad.png", {320, 50}, {768, 103}, Png, paintPanel, 1},
    {"red_1.png", "red_1Ipad.png", {320, 200}, {768, 300}, Png, paintNotificationStep, 1},
    {"red_2.png", "red_2Ipad.png", {320, 180}, {768, 250}, Png, paintNotificationStep, 2},
    {"red_3.png", "", {320, 180}, {}, Png, paintNotificationStep, 3},
    {"NotificationsIphone.png", "NotificationsIpad.png", {320, 180}, {768, 250}, Png, paintNotificationStep, 4},
    {"purchase_pack_button_background.png", "purchase_pack_button_background_ipad.png", {305, 120}, {737, 274},
     Png, paintPackButton, 0},
    {"purchase_pack_unit.png", "purchase_pack_unit_ipad.png", {24, 22}, {48, 44}, Png, paintBadge, kSymbolToothpaste},
    {"purchase_pack_offerwall.jpg", "purchase_pack_offerwall_ipad.jpg", {104, 104}, {227, 227}, Jpeg, paintBadge, kSymbolGlobe},
    {"purchase_pack_toothpaste_small.jpg", "purchase_pack_toothpaste_small_ipad.jpg", {104, 104}, {227, 227}, Jpeg,
     paintBadge, kSymbolToothpaste},
    {"purchase_pack_toothpaste_medium.jpg", "purchase_pack_toothpaste_medium_ipad.jpg", {104, 104}, {227, 227}, Jpeg,
     paintBadge, kSymbolToothpaste},
    {"purchase_pack_toothpaste_big.jpg", "purchase_pack_toothpaste_big_ipad.jpg", {104, 104}, {227, 227}, Jpeg,
     paintBadge, kSymbolToothpaste},
    {"purchase_pack_unlock_all_puzzles.jpg", "purchase_pack_unlock_all_puzzles_ipad.jpg", {104, 104}, {227, 227},
     Jpeg, paintBadge, kSymbolQuestion},
    {"purchase_pack_infinity.jpg", "purchase_pack_infinity_ipad.jpg", {104, 104}, {227, 227}, Jpeg, paintBadge,
     kSymbolText, "8"},
    {"purchase_pack_newsletter.jpg", "purchase_pack_newsletter_ipad.jpg", {104, 104}, {227, 227}, Jpeg, paintBadge,
     kSymbolInfo},
    {"purchase_pack_push_notification.jpg", "purchase_pack_push_notification_ipad.jpg", {104, 104}, {227, 227},
     Jpeg, paintBadge, kSymbolArrow},
    {"purchase_pack_fblike.jpg", "purchase_pack_fblike_ipad.jpg", {104, 104}, {227, 227}, Jpeg, paintBadge,
     kSymbolCheck},
    {"purchase_pack_fbinvite.jpg", "purchase_pack_fbinvite_ipad.jpg", {104, 104}, {227, 227}, Jpeg, paintBadge,
     kSymbolText, "+1"},
    {"purchase_pack_restore.jpg", "purchase_pack_restore_ipad.jpg", {104, 104}, {227, 227}, Jpeg, paintBadge,
     kSymbolArrow},
    {"purchase_pack_time_notification.jpg", "purchase_pack_time_notification_ipad.jpg", {104, 104}, {227, 227},
     Jpeg, paintBadge, kSymbolStopwatch},
    {"purchase_pack_videoad.jpg", "purchase_pack_videoad_ipad.jpg", {104, 104}, {227, 227}, Jpeg, paintBadge,
     kSymbolPlay},

    // progress bars: frame, bar (twice the mask's width, filled half first), mask
    {"pb-layer1.png", "pb-layer1Ipad.png", {180, 30}, {360, 60}, Png, paintProgressBar, 0},
    {"pb-layer2.png", "pb-layer2Ipad.png", {308, 10}, {616, 20}, Png, paintProgressBar, 10},
    {"pb-mask.png", "pb-maskIpad.png", {154, 10}, {308, 20}, Mask, paintProgressBar, 20},
    {"addons-pb-layer1-list.png", "", {150, 14}, {}, Png, paintProgressBar, 1},
    {"addons-pb-layer2-list.png", "", {300, 14}, {}, Png, paintProgressBar, 11},
    {"addons-pb-mask.png", "addons-pb-mask_iPad.png", {150, 14}, {300, 28}, Mask, paintProgressBar, 21},
    {"addons-pb-layer1-detail.png", "addons-pb-layer1-detail_iPad.png", {150, 14}, {300, 28}, Png,
     paintProgressBar, 3},
    {"addons-pb-layer2-detail.png", "addons-pb-layer2-detail_iPad.png", {300, 14}, {600, 28}, Png,
     paintProgressBar, 13},
    {"pb-layer1-dravet.png", "pb-layer1-dravet_iPad.png", {150, 14}, {300, 28}, Png, paintProgressBar, 4},
    {"pb-layer2-dravet.png", "pb-layer2-dravet_iPad.png", {300, 14}, {600, 28}, Png, paintProgressBar, 14},
    // digit strip: 15 rows at pitch 50 (100), glyphs 18 x 28 (36 x 56), row 11 21 (42) wide
    {"percents-forRaising.png", "percents-forRaisingIpad.png", {21, 750}, {42, 1500}, Png, paintDigitStrip},

    // add-on store counter and the app-install offer screen (its layout's pictures are our own)
    {"coinStatus-on-item-select-v.png", "coinStatus-on-item-select-vIpad.png", {135, 29}, {270, 58}, Png, paintPanel, 1},
    {"appCircleOfferBackground.png", "appCircleOfferBackgroundIpad.png", {320, 480}, {768, 1024}, Png, paintPanel, 1},
    {"appCircleOfferClose.png", "appCircleOfferCloseIpad.png", {44, 44}, {88, 88}, Png, paintBadge, kSymbolClose, {},
     kTapTarget},
    {"appCircleOfferRefresh.png", "appCircleOfferRefreshIpad.png", {44, 44}, {88, 88}, Png, paintBadge, kSymbolArrow,
     {}, kTapTarget},
    {"appCircleOfferInstall.png", "appCircleOfferInstallIpad.png", {200, 50}, {400, 100}, Png, paintButton, 3},
    {"appCircleOfferItem.png", "appCircleOfferItemIpad.png", {48, 48}, {96, 96}, Png, paintBadge, kSymbolToothpaste},

    // small controls
    {"niceButton.png", "niceButtonIpad.png", {200, 44}, {300, 66}, Png, paintButton, 3},
    {"niceButtonResizable.png", "niceButtonResizableIpad.png", {60, 44}, {60, 66}, Png, paintButton, 3},
    {"select_ON.png", "select_ON_iPad.png", {30, 30}, {60, 60}, Png, paintBadge, kSymbolCheck},
    {"select_OFF.png", "select_OFF_iPad.png", {30, 30}, {60, 60}, Png, paintBadge, kSymbolCheckOff},
    {"item_ON.png", "item_ON_iPad.png", {44, 44}, {88, 88}, Png, paintBadge, kSymbolCheck},
    {"item_OFF.png", "item_OFF_iPad.png", {44, 44}, {88, 88}, Png, paintBadge, kSymbolCheckOff},
    {"small_status_bg.png", "", {30, 20}, {}, Png, paintPanel, 5},
    {"childlock_bubble.png", "childlock_bubble_ipad.png", {260, 60}, {520, 120}, Png, paintPanel, 1},
    {"coin_balance.png", "coin_balance_ipad.png", {30, 30}, {60, 60}, Png, paintBadge, kSymbolCoin},
    {"purchase_status_unit.png", "purchase_status_unit_ipad.png", {30, 30}, {60, 60}, Png, paintBadge,
     kSymbolToothpaste},
    {"status_left.png", "status_left_ipad.png", {40, 30}, {80, 60}, Png, paintPanel, 1},
    {"Icon-Small-50.png", "", {50, 50}, {}, Png, paintKittenFace, 1},
    {"updatebanner_bg.png", "updatebanner_bg_ipad.png", {320, 60}, {768, 120}, Png, paintPanel, 2},
    {"updatebanner_button.png", "updatebanner_button_ipad.png", {100, 40}, {200, 80}, Png, paintButton, 0},
    {"updatebanner_arrow.png", "updatebanner_arrow_ipad.png", {20, 20}, {40, 40}, Png, paintBadge, kSymbolArrow},

    // about screens
    {"about_bg.png", "about_bg_ipad.png", {320, 480}, {540, 620}, Png, paintPanel, 7},
    {"about_close_button.png", "about_close_button_ipad.png", {40, 40}, {80, 80}, Png, paintBadge, kSymbolClose,
     {}, kTapTarget},
    // The two panels (0, then 5 below) end before the column starts (115 / 150); the column's three buttons
    // end above the footer (3.5-inch phone: 115 + 3 x 84 <= 370, tablet: 150 + 3 x 100 <= 460 in the scroll view).
    {"about_small_button.png", "about_small_button_ipad.png", {300, 50}, {500, 70}, Png, paintPanel, 4},
    {"about_arrow.png", "about_arrow_ipad.png", {14, 20}, {28, 40}, Png, paintBadge, kSymbolArrow},
    {"about_toys.png", "about_toys_ipad.png", {300, 84}, {500, 100}, Png, paintBigAboutButton, kSymbolToys},
    {"about_website.png", "about_website_ipad.png", {300, 84}, {500, 100}, Png, paintBigAboutButton, kSymbolGlobe},
    {"about_htp.png", "about_htp_ipad.png", {300, 84}, {500, 100}, Png, paintBigAboutButton, kSymbolQuestion},
    {"about_header.png", "about_header_ipad.png", {320, 50}, {768, 100}, Png, paintPanel, 6},
    {"about_info_background.png", "about_info_background_ipad.png", {320, 480}, {540, 620}, Png, paintPanel, 7},
    {"about_settings_background.png", "about_settings_background_ipad.png", {300, 100}, {500, 180}, Png,
     paintPanel, 4},
    {"about_info_footer.png", "about_footer_ipad.png", {320, 40}, {540, 60}, Png, paintPanel, 6},
    // share badges: plain words, no outside logos
    {"facebook40.png", "facebook50.png", {40, 40}, {50, 50}, Png, paintBadge, kSymbolText, "Share"},
    {"twitter40.png", "twitter50.png", {40, 40}, {50, 50}, Png, paintBadge, kSymbolText, "Post"},
    {"mail40.png", "mail50.png", {40, 40}, {50, 50}, Png, paintBadge, kSymbolText, "Mail"},
    {"facebookT25.png", "facebookT25Ipad.png", {25, 25}, {50, 50}, Png, paintBadge, kSymbolText, "Share"},
    {"twitterT25.png", "twitterT25Ipad.png", {25, 25}, {50, 50}, Png, paintBadge, kSymbolText, "Post"},
    {"QZResources.bundle/images/close.png", "ButtonCloseIpad.png", {40, 40}, {80, 80}, Png, paintBadge,
     kSymbolClose, {}, kTapTarget},
    {"", "QZResources.bundle/images/ipad-close.png", {}, {80, 80}, Png, paintBadge, kSymbolClose, {}, kTapTarget},
    // the share views: panel, column shade, destination button, destination badges, link header plates
    {"share_content_background.png", "share_content_background_ipad.png", {320, 480}, {620, 760}, Png,
     paintSharePanel, 0},
    {"share_content_background_568h.png", "", {320, 568}, {}, Png, paintSharePanel, 1},
    {"share_content_shade_portrait.png", "share_content_shade_ipad.png", {280, 340}, {400, 520}, Png,
     paintShareShade},
    {"share_button.png", "share_button_ipad.png", {244, 44}, {332, 74}, Png, paintShareButton},
    {"share_button_photos_icon.png", "share_button_photos_icon_ipad.png", {30, 30}, {50, 50}, Png, paintShareBadge, 0},
    {"share_button_mail_icon.png", "share_button_mail_icon_ipad.png", {30, 30}, {50, 50}, Png, paintShareBadge, 1, "@"},
    {"share_button_facebook_icon.png", "share_button_facebook_icon_ipad.png", {30, 30}, {50, 50}, Png,
     paintShareBadge, 2, "Fb"},
    {"share_button_twitter_icon.png", "share_button_twitter_icon_ipad.png", {30, 30}, {50, 50}, Png,
     paintShareBadge, 3, "Tw"},
    {"share_button_youtube_icon.png", "share_button_youtube_icon_ipad.png", {30, 30}, {50, 50}, Png,
     paintShareBadge, 4, "Yt"},
    {"share_button_renren_icon.png", "share_button_renren_icon_ipad.png", {30, 30}, {50, 50}, Png, paintShareBadge,
     5, "Rr"},
    {"share_button_weibo_icon.png", "share_button_weibo_icon_ipad.png", {30, 30}, {50, 50}, Png, paintShareBadge, 6,
     "Sw"},
    {"share_button_play_icon.png", "share_button_play_icon_ipad.png", {30, 30}, {50, 50}, Png, paintShareBadge, 7},
    {"share_progress_facebook_logo.png", "share_progress_facebook_logo_ipad.png", {140, 44}, {240, 80}, Png,
     paintSharePlate, 2, "Facebook"},
    {"share_progress_youtube_logo.png", "share_progress_youtube_logo_ipad.png", {140, 44}, {240, 80}, Png,
     paintSharePlate, 4, "YouTube"},
    // the message editors' text boxes and the progress views' plates
    {"share_progress_photos_logo.png", "share_progress_photos_logo_ipad.png", {140, 44}, {240, 80}, Png,
     paintSharePlate, 0, "Photos"},
    {"share_progress_mail_logo.png", "share_progress_mail_logo_ipad.png", {140, 44}, {240, 80}, Png,
     paintSharePlate, 1, "Mail"},
    {"share_progress_twitter_logo.png", "share_progress_twitter_logo_ipad.png", {140, 44}, {240, 80}, Png,
     paintSharePlate, 3, "Twitter"},
    {"share_progress_renren_logo.png", "share_progress_renren_logo_ipad.png", {140, 44}, {240, 80}, Png,
     paintSharePlate, 5, "Renren"},
    {"share_textfield_background.png", "share_textfield_background_ipad.png", {260, 32}, {460, 50}, Png,
     paintShareTextBox},
    {"share_textview_background.png", "share_textview_background_ipad.png", {260, 110}, {460, 130}, Png,
     paintShareTextBox},

    // the news dialog: backgrounds per device and orientation, its action and close buttons
    {"", "QZResources.bundle/images/splash-advert-form.jpg", {}, {540, 620}, Jpeg, paintPanel, 7},
    {"QZResources.bundle/images/wealth-splash-background.png", "", {320, 480}, {}, Png, paintPanel, 7},
    {"QZResources.bundle/images/New-Splash-LANDSCAPE.png", "", {480, 320}, {}, Png, paintPanel, 7},
    // the news screen's action button: its title is white, so the button is dark enough to read it on
    {"QZResources.bundle/images/Yes.png", "QZResources.bundle/images/YesIpad.png", {200, 44}, {300, 80}, Png,
     paintButton, 4, {}, kTapTarget},
    {"QZResources.bundle/images/YesL.png", "", {228, 44}, {}, Png, paintButton, 4, {}, kTapTarget},
    {"QZResources.bundle/images/qznewsClose.png", "QZResources.bundle/images/qznewsCloseIpad.png", {40, 40}, {80, 80},
     Png, paintBadge, kSymbolClose, {}, kTapTarget},

    // the native cross-promotion grid
#define QZIMG "QZResources.bundle/images/"
    {QZIMG "grid-bg-default.png", "", {320, 480}, {}, Png, paintGridBackground, 0},
    {"", QZIMG "ipad-grid-bg-default.jpg", {}, {540, 620}, Jpeg, paintGridBackground, 0},
    {QZIMG "grid-bg-blue.png", "", {320, 480}, {}, Png, paintGridBackground, 1},
    {"", QZIMG "ipad-grid-bg-blue.jpg", {}, {540, 620}, Jpeg, paintGridBackground, 1},
    {QZIMG "grid-bg-red.png", "", {320, 480}, {}, Png, paintGridBackground, 2},
    {"", QZIMG "ipad-grid-bg-red.jpg", {}, {540, 620}, Jpeg, paintGridBackground, 2},
    {QZIMG "grid-bg-default-landscape.png", "", {480, 320}, {}, Png, paintGridBackground, 0},
    {QZIMG "grid-bg-blue-landscape.png", "", {480, 320}, {}, Png, paintGridBackground, 1},
    {QZIMG "grid-bg-red-landscape.png", "", {480, 320}, {}, Png, paintGridBackground, 2},
    {QZIMG "arrow-left.png", QZIMG "ipad-arrow-left.png", {60, 60}, {120, 120}, Png, paintBadge, kSymbolText, "<",
     kTapTarget},
    {QZIMG "arrow-right.png", QZIMG "ipad-arrow-right.png", {60, 60}, {120, 120}, Png, paintBadge, kSymbolText, ">",
     kTapTarget},
    {QZIMG "dot-blank-black.png", QZIMG "ipad-dot-blank-black.png", {13, 13}, {19, 19}, Png, paintGridDot, 0},
    {QZIMG "dot-full-black.png", QZIMG "ipad-dot-full-black.png", {13, 13}, {19, 19}, Png, paintGridDot, 1},
    {QZIMG "install.png", QZIMG "install-iPad.png", {30, 30}, {60, 60}, Png, paintBadge, kSymbolCheck},
    // the grid tile leaves its gift or send button at most 37 points (72 on tablets) beside the icon
    {QZIMG "gift.png", QZIMG "gift-iPad.png", {36, 36}, {72, 72}, Png, paintBadge, kSymbolText, "Gift"},
    {QZIMG "send.png", QZIMG "send-iPad.png", {36, 36}, {72, 72}, Png, paintBadge, kSymbolText, "Send"},
    {QZIMG "percents-forRaising.png", QZIMG "percents-forRaisingIpad.png", {18, 500}, {36, 1000}, Png,
     paintDigitStrip, 1},
#undef QZIMG

    // scene buttons
    {"info.png", "info_ipad.png", {40, 40}, {80, 80}, Png, paintBadge, kSymbolInfo, {}, kTapTarget},
    {"RecButton0.png", "RecButton0-120.png", {60, 60}, {120, 120}, Png, paintRecButton, 0, {}, kTapTarget},
    {"RecButton1.png", "RecButton1-120.png", {60, 60}, {120, 120}, Png, paintRecButton, 1, {}, kTapTarget},
    {"RecButton2.png", "RecButton2-120.png", {60, 60}, {120, 120}, Png, paintRecButton, 2, {}, kTapTarget},
    {"RecButton3.png", "RecButton3-120.png", {60, 60}, {120, 120}, Png, paintRecButton, 3, {}, kTapTarget},
    {"record_tray.png", "record_tray_ipad.png", {60, 80}, {120, 145}, Png, paintPanel, 4},
    {"video.png", "video_ipad.png", {40, 40}, {80, 80}, Png, paintBadge, kSymbolCamera, {}, kTapTarget},

    // microphone popup and help pictures
    {"mic_popup.png", "", {300, 110}, {}, Png, paintPanel, 3},
    {"mic_popup_button.png", "", {100, 40}, {}, Png, paintButton, 3, {}, kTapTarget},
    {"mic_character_icon.png", "", {88, 88}, {}, Png, paintKittenFace, 0},
    {"mic_popup_cross.png", "", {88, 88}, {}, Png, paintBadge, kSymbolCross},
    {"mic_instruction_1_en_iphone.png", "mic_instruction_1_en_ipad.png", {280, 180}, {460, 280}, Png, paintMicStep, 1,
     {}, kExact},
    {"mic_instruction_2_en_iphone.png", "mic_instruction_2_en_ipad.png", {280, 180}, {460, 280}, Png, paintMicStep, 2,
     {}, kExact},
    {"mic_instruction_3_en_iphone.png", "mic_instruction_3_en_ipad.png", {280, 180}, {460, 280}, Png, paintMicStep, 3,
     {}, kExact},
    {"mic_instruction_mirrow_4_en_iphone.png", "mic_instruction_mirrow_4_en_ipad.png", {280, 180}, {460, 280}, Png,
     paintMicStep, 4, {}, kExact},

    // care buttons: light off, lit, three blink steps
#define RESGEN_CARE(stem, type)                                                                                      \
    {stem "_0.png", stem "_0_ipad.png", {60, 60}, {120, 120}, Png, paintCareButton, type * 10 + 0, {}, kTapTarget},   \
        {stem "_ON.png", stem "_ON_ipad.png", {60, 60}, {120, 120}, Png, paintCareButton, type * 10 + 4, {},          \
         kTapTarget},                                                                                                \
        {stem "_1.png", stem "_1_ipad.png", {60, 60}, {120, 120}, Png, paintCareButton, type * 10 + 1, {}, kTapTarget}, \
        {stem "_2.png", stem "_2_ipad.png", {60, 60}, {120, 120}, Png, paintCareButton, type * 10 + 2, {}, kTapTarget}, \
        {stem "_3.png", stem "_3_ipad.png", {60, 60}, {120, 120}, Png, paintCareButton, type * 10 + 3, {}, kTapTarget}
    RESGEN_CARE("toothbrush", 0),
    RESGEN_CARE("hairdryer", 1),
    RESGEN_CARE("shower", 2),
    RESGEN_CARE("toiletpaper", 3),
#undef RESGEN_CARE
    {"wheel_button.png", "wheel_button_ipad.png", {60, 60}, {120, 120}, Png, paintBadge, kSymbolWheel, {}, kTapTarget},

    // work gauge: background, fills and mask of one size, margin 9 (18)
    {"tpb_layer1.png", "tpb_layer1_ipad.png", {40, 200}, {80, 400}, Png, paintGauge, 0},
    {"tpb_layer2.png", "tpb_layer2_ipad.png", {40, 200}, {80, 400}, Png, paintGauge, 1},
    {"tpb_B_layer2.png", "tpb_B_layer2_ipad.png", {40, 200}, {80, 400}, Png, paintGauge, 2},
    {"tpb_C_layer2.png", "tpb_C_layer2_ipad.png", {40, 200}, {80, 400}, Png, paintGauge, 3},
    {"tpb_layer_mask.png", "tpb_layer_mask_ipad.png", {40, 200}, {80, 400}, Mask, paintGauge, 4},
    {"tpb_red_line.png", "tpb_red_line_ipad.png", {40, 6}, {80, 12}, Png, paintGauge, 5},
    {"tpb_red_line_B.png", "tpb_red_line_B_ipad.png", {40, 6}, {80, 12}, Png, paintGauge, 6},
    {"tpb_red_line_C.png", "tpb_red_line_C_ipad.png", {40, 6}, {80, 12}, Png, paintGauge, 7},

    // toothbrush timer panel
    {"top_darkness.png", "top_darkness_ipad.png", {4, 80}, {4, 160}, Png, paintShade, 0},
    {"bottom_darkness.png", "bottom_darkness_ipad.png", {4, 80}, {4, 160}, Png, paintShade, 1},
    {"title_bg.png", "title_bg_ipad.png", {240, 50}, {480, 100}, Png, paintPanel, 0},
    {"meter_bg.png", "meter_bg_ipad.png", {300, 81}, {600, 162}, Png, paintMeter, 0},
    {"meter_progress.png", "meter_progress_ipad.png", {215, 81}, {430, 162}, Png, paintMeter, 1},
    {"meter_seconds_spinner.png", "meter_seconds_spinner_ipad.png", {24, 24}, {48, 48}, Png, paintMeter, 2},

    // reward bubble, overlays, store and scene extras
    // tall enough that the amount, centred 17.5 (35) below the middle, clears the "FREE" line above it
    {"general_popup.png", "general_popup_ipad.png", {240, 170}, {480, 340}, Png, paintPanel, 3},
    {"toothpaste_icon.png", "toothpaste_icon_ipad.png", {50, 60}, {100, 120}, Png, paintToothpaste, 0},
    {"childmode_instructions_bg.jpg", "childmode_instructions_bg_ipad.jpg", {205, 268}, {433, 565}, Jpeg,
     paintPanel, 0},
    {"childmode_instructions_Parlane.png", "childmode_instructions_Parlane_ipad.png", {80, 80}, {160, 160}, Png,
     paintKittenFace, 2},
    {"childmode_instructions_toothpaste.png", "childmode_instructions_toothpaste_ipad.png", {80, 80}, {160, 160}, Png,
     paintToothpaste, 2},
    {"toothpaste_buy.png", "toothpaste_buy_ipad.png", {60, 60}, {120, 120}, Png, paintToothpaste, 1, {}, kTapTarget},
    {"stopwatch.png", "stopwatch_ipad.png", {50, 50}, {100, 100}, Png, paintBadge, kSymbolStopwatch, {}, kTapTarget},
    {"videoAd.png", "videoAd_ipad.png", {60, 50}, {120, 100}, Png, paintBadge, kSymbolPlay, {}, kTapTarget},
    {"puzzle_background.jpg", "puzzle_background_ipad.jpg", {320, 480}, {768, 1024}, Jpeg, paintRoomPicture, 1},
    {"puzzle_background-568h.jpg", "", {320, 568}, {}, Jpeg, paintRoomPicture, 1},

    // the no-ads upgrade screen: backgrounds over the scene picture (tall phone: 44 pt lower) and the badge
    {"upgradeBackground.png", "upgradeBackgroundIpad.png", {320, 480}, {540, 620}, Png, paintUpgradeBackground, 0},
    {"upgradeBackground-568h.png", "", {320, 568}, {}, Png, paintUpgradeBackground, 44},
    {"noAd-surface.png", "noAd-surfaceiPad.png", {120, 120}, {170, 170}, Png, paintNoAdsRibbon},
    // puzzle pages: the part tiles (black parts on white, boxes at the pages' origins), grid, frame,
    // page buttons, the unlock popup; the scene's puzzle button pieces; the gallery page controls
    {"Puzzle_Closed_01.jpg", "Puzzle_Closed_01_ipad.jpg", {128, 128}, {273, 273}, Jpeg, paintPuzzleTile, 0},
    {"Puzzle_Closed_02.jpg", "Puzzle_Closed_02_ipad.jpg", {101, 128}, {214, 273}, Jpeg, paintPuzzleTile, 1},
    {"Puzzle_Closed_03.jpg", "Puzzle_Closed_03_ipad.jpg", {128, 101}, {272, 215}, Jpeg, paintPuzzleTile, 2},
    {"Puzzle_Closed_04.jpg", "Puzzle_Closed_04_ipad.jpg", {101, 127}, {215, 272}, Jpeg, paintPuzzleTile, 3},
    {"Puzzle_Closed_05.jpg", "Puzzle_Closed_05_ipad.jpg", {155, 127}, {331, 272}, Jpeg, paintPuzzleTile, 4},
    {"Puzzle_Closed_06.jpg", "Puzzle_Closed_06_ipad.jpg", {100, 128}, {213, 273}, Jpeg, paintPuzzleTile, 5},
    {"Puzzle_Closed_07.jpg", "Puzzle_Closed_07_ipad.jpg", {101, 100}, {215, 213}, Jpeg, paintPuzzleTile, 6},
    {"Puzzle_Closed_08.jpg", "Puzzle_Closed_08_ipad.jpg", {155, 100}, {331, 213}, Jpeg, paintPuzzleTile, 7},
    {"Puzzle_Closed_09.jpg", "Puzzle_Closed_09_ipad.jpg", {100, 128}, {213, 272}, Jpeg, paintPuzzleTile, 8},
    {"Puzzle_Grid.png", "Puzzle_Grid_ipad.png", {306, 354}, {650, 752}, Png, paintPuzzleGrid, 0},
    {"puzzle_frame.png", "puzzle_frame_ipad.png", {316, 316}, {672, 672}, Png, paintPuzzleFrame, 0},
    {"puzzle_game_button.png", "puzzle_game_button_ipad.png", {150, 46}, {300, 92}, Png, paintPuzzlePageButton, 0, {},
     kTapTarget},
    {"puzzle_unlock_button.png", "puzzle_unlock_button_ipad.png", {150, 46}, {300, 92}, Png, paintPuzzlePageButton, 1,
     {}, kTapTarget},
    {"puzzle_unlockall_button.png", "puzzle_unlockall_button_ipad.png", {150, 46}, {300, 92}, Png,
     paintPuzzlePageButton, 2, {}, kTapTarget},
    {"puzzle_unlock_popup.png", "puzzle_unlock_popup_ipad.png", {260, 210}, {554, 420}, Png, paintPuzzleUnlockPopup, 0},
    // the gallery's share button, top left beside the close button
    {"puzzle_share_button.png", "puzzle_share_button_ipad.png", {60, 60}, {90, 90}, Png, paintPuzzleShareButton, 0, {},
     kTapTarget},
#define TUFTIN_PUZZLE_PIECE(p, f)                                                                                      \
    {"puzzle" #p "_" #f ".png", "puzzle" #p "_" #f "_ipad.png", {60, 60}, {120, 120}, Png, paintPuzzleButtonPiece,      \
     p * 10 + f, {}, kTapTarget}
#define TUFTIN_PUZZLE_PIECES(p)                                                                                        \
    TUFTIN_PUZZLE_PIECE(p, 1), TUFTIN_PUZZLE_PIECE(p, 2), TUFTIN_PUZZLE_PIECE(p, 3), TUFTIN_PUZZLE_PIECE(p, 4),          \
        TUFTIN_PUZZLE_PIECE(p, 5), TUFTIN_PUZZLE_PIECE(p, 6), TUFTIN_PUZZLE_PIECE(p, 7)
    TUFTIN_PUZZLE_PIECES(1),
    TUFTIN_PUZZLE_PIECES(2),
    TUFTIN_PUZZLE_PIECES(3),
    TUFTIN_PUZZLE_PIECES(4),
#undef TUFTIN_PUZZLE_PIECES
#undef TUFTIN_PUZZLE_PIECE
    {"prev_arrow_.png", "prev_arrow_iPad.png", {44, 54}, {88, 100}, Png, paintPageArrow, 0, {}, kTapTarget},
    {"next_arrow_.png", "next_arrow_iPad.png", {44, 54}, {88, 100}, Png, paintPageArrow, 1, {}, kTapTarget},
    {"pagination_tray.png", "pagination_tray_ipad.png", {180, 44}, {380, 92}, Png, paintPaginationTray, 0},
    // the jigsaw game's shelf and its banner of a solved picture
    {"pieces_shelf.png", "pieces_shelf_ipad.png", {320, 100}, {768, 200}, Png, paintPiecesShelf, 0},
    {"puzzle_game_hooray.png", "puzzle_game_hooray_ipad.png", {280, 80}, {560, 160}, Png, paintHoorayBanner, 0},
    {"1star.png", "1stars_ipad.png", {120, 40}, {240, 80}, Png, paintPageStars, 1},
    {"2stars.png", "2stars_ipad.png", {120, 40}, {240, 80}, Png, paintPageStars, 2},
    {"3stars.png", "3stars_ipad.png", {120, 40}, {240, 80}, Png, paintPageStars, 3},

    // video gallery: header, close, row background, vote and report buttons, ratio thumb, tabs, promotion button
    {"mediaHeader.png", "mediaHeaderIpad.png", {320, 72}, {768, 145}, Png, paintGalleryArt, kGalleryHeader},
    {"mediaClose.png", "mediaCloseIpad.png", {60, 40}, {120, 80}, Png, paintGalleryArt, kGalleryClose},
    {"movie-background.png", "movie-backgroundIpad.png", {320, 120}, {768, 320}, Png, paintGalleryArt, kGalleryRow},
    {"thumbs-up-button.png", "thumbs-up-buttonIpad.png", {40, 40}, {70, 70}, Png, paintGalleryArt, kGalleryThumbUp},
    {"thumbs-down-button.png", "thumbs-down-buttonIpad.png", {40, 40}, {70, 70}, Png, paintGalleryArt,
     kGalleryThumbDown},
    {"report-button.png", "report-buttonIpad.png", {40, 40}, {70, 70}, Png, paintGalleryArt, kGalleryReport},
    {"mini-thumb.png", "mini-thumbIpad.png", {19, 17}, {39, 31}, Png, paintGalleryArt, kGalleryMiniThumb},
    {"media-button-1.png", "media-button-1Ipad.png", {84, 60}, {190, 120}, Png, paintGalleryArt, kGalleryTab, "1"},
    {"media-button-2.png", "media-button-2Ipad.png", {84, 60}, {190, 120}, Png, paintGalleryArt, kGalleryTab, "2"},
    {"media-button-3.png", "media-button-3Ipad.png", {60, 60}, {130, 120}, Png, paintGalleryArt, kGalleryTab, "3"},
    {"media-button-1-press.png", "media-button-1-pressIpad.png", {84, 60}, {190, 120}, Png, paintGalleryArt,
     kGalleryTabPressed, "1"},
    {"media-button-2-press.png", "media-button-2-pressIpad.png", {84, 60}, {190, 120}, Png, paintGalleryArt,
     kGalleryTabPressed, "2"},
    {"media-button-3-press.png", "media-button-3-pressIpad.png", {60, 60}, {130, 120}, Png, paintGalleryArt,
     kGalleryTabPressed, "3"},
    {"mediaOkButton.png", "mediaOkButtonIpad.png", {80, 30}, {160, 60}, Png, paintGalleryArt, kGalleryOkButton},

    // toilet paper: 50 pictures (index in param) and the roll's end ring, plain names for both families
    {"ToiletPaper_01_1.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 0, {}, kExact},
    {"ToiletPaper_02_1.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 1, {}, kExact},
    {"ToiletPaper_03_1.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 2, {}, kExact},
    {"ToiletPaper_04_1.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 3, {}, kExact},
    {"ToiletPaper_05_1.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 4, {}, kExact},
    {"ToiletPaper_06_1.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 5, {}, kExact},
    {"ToiletPaper_07_1.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 6, {}, kExact},
    {"ToiletPaper_08_1.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 7, {}, kExact},
    {"ToiletPaper_09_1.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 8, {}, kExact},
    {"ToiletPaper_10_1.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 9, {}, kExact},
    {"ToiletPaper_01_2.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 10, {}, kExact},
    {"ToiletPaper_02_2.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 11, {}, kExact},
    {"ToiletPaper_03_2.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 12, {}, kExact},
    {"ToiletPaper_04_2.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 13, {}, kExact},
    {"ToiletPaper_05_2.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 14, {}, kExact},
    {"ToiletPaper_06_2.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 15, {}, kExact},
    {"ToiletPaper_07_2.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 16, {}, kExact},
    {"ToiletPaper_08_2.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 17, {}, kExact},
    {"ToiletPaper_09_2.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 18, {}, kExact},
    {"ToiletPaper_10_2.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 19, {}, kExact},
    {"ToiletPaper_01_3.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 20, {}, kExact},
    {"ToiletPaper_02_3.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 21, {}, kExact},
    {"ToiletPaper_03_3.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 22, {}, kExact},
    {"ToiletPaper_04_3.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 23, {}, kExact},
    {"ToiletPaper_05_3.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 24, {}, kExact},
    {"ToiletPaper_06_3.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 25, {}, kExact},
    {"ToiletPaper_07_3.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 26, {}, kExact},
    {"ToiletPaper_08_3.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 27, {}, kExact},
    {"ToiletPaper_09_3.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 28, {}, kExact},
    {"ToiletPaper_10_3.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 29, {}, kExact},
    {"ToiletPaper_01_4.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 30, {}, kExact},
    {"ToiletPaper_02_4.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 31, {}, kExact},
    {"ToiletPaper_03_4.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 32, {}, kExact},
    {"ToiletPaper_04_4.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 33, {}, kExact},
    {"ToiletPaper_05_4.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 34, {}, kExact},
    {"ToiletPaper_06_4.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 35, {}, kExact},
    {"ToiletPaper_07_4.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 36, {}, kExact},
    {"ToiletPaper_08_4.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 37, {}, kExact},
    {"ToiletPaper_09_4.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 38, {}, kExact},
    {"ToiletPaper_10_4.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 39, {}, kExact},
    {"ToiletPaper_01_5.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 40, {}, kExact},
    {"ToiletPaper_02_5.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 41, {}, kExact},
    {"ToiletPaper_03_5.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 42, {}, kExact},
    {"ToiletPaper_04_5.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 43, {}, kExact},
    {"ToiletPaper_05_5.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 44, {}, kExact},
    {"ToiletPaper_06_5.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 45, {}, kExact},
    {"ToiletPaper_07_5.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 46, {}, kExact},
    {"ToiletPaper_08_5.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 47, {}, kExact},
    {"ToiletPaper_09_5.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 48, {}, kExact},
    {"ToiletPaper_10_5.jpg", "", {256, 256}, {}, Jpeg, paintToiletPaper, 49, {}, kExact},
    {"rola_vrh_256.jpg", "", {256, 256}, {}, Jpeg, paintCardboardRing, 0, {}, kExact},
    {"rola_vrh_512.jpg", "", {512, 512}, {}, Jpeg, paintCardboardRing, 0, {}, kExact},
    // the toilet game's length and time counter: a light card, as the counters' figures are dark
    {"tolilet_bg.png", "tolilet_bg_ipad.png", {200, 40}, {400, 80}, Png, paintPanel, 0},
    {"toiletScene.jpg", "toiletScene_ipad.jpg", {320, 480}, {768, 1024}, Jpeg, paintToiletScene},
    {"handle.png", "handle_ipad.png", {40, 60}, {80, 120}, Png, paintRollHandle},
    {"ButtonRefreshOneArrow0.png", "ButtonRefreshOneArrow0Ipad.png", {40, 40}, {80, 80}, Png, paintRefreshArrow, 0,
     {}, kTapTarget},
    {"ButtonRefreshOneArrow1.png", "ButtonRefreshOneArrow1Ipad.png", {40, 40}, {80, 80}, Png, paintRefreshArrow, 1,
     {}, kTapTarget},
    {"ButtonRefreshOneArrow2.png", "ButtonRefreshOneArrow2Ipad.png", {40, 40}, {80, 80}, Png, paintRefreshArrow, 2,
     {}, kTapTarget},
    // the wheel of fortune: the room (one picture for every device), face, slices by prize value,
    // rim shadow, pointer hub and its glow, result popups, digits and plus sign
    {"wheel_background_ipad.jpg", "", {768, 1024}, {}, Jpeg, paintWheelRoom, 0, {}, kExact},
    {"bg.png", "bgIpad.png", {316, 316}, {632, 632}, Png, paintWheelFace, 0},
#define RESGEN_SLICE(v)                                                                                              \
    {"RouletteSlice_0" #v ".png", "RouletteSliceIpad_0" #v ".png", {78, 150}, {156, 300}, Png, paintWheelSlice, v}
    RESGEN_SLICE(0), RESGEN_SLICE(1), RESGEN_SLICE(2), RESGEN_SLICE(3), RESGEN_SLICE(4), RESGEN_SLICE(5),
    RESGEN_SLICE(6), RESGEN_SLICE(7), RESGEN_SLICE(8), RESGEN_SLICE(9), RESGEN_SLICE(10), RESGEN_SLICE(11),
    RESGEN_SLICE(12), RESGEN_SLICE(13), RESGEN_SLICE(14), RESGEN_SLICE(15), RESGEN_SLICE(16), RESGEN_SLICE(17),
    RESGEN_SLICE(18), RESGEN_SLICE(19), RESGEN_SLICE(20), RESGEN_SLICE(25), RESGEN_SLICE(30), RESGEN_SLICE(50),
    RESGEN_SLICE(100), RESGEN_SLICE(6666),
#undef RESGEN_SLICE
    {"Roulette_Shadow.png", "Roulette_ShadowIpad.png", {336, 336}, {672, 672}, Png, paintWheelShadow, 0},
    {"RouletteSlice_Middle.png", "RouletteSliceIpad_Middle.png", {80, 116}, {160, 240}, Png, paintWheelPointer, 0},
    {"RouletteSlice_Middle_shine.png", "RouletteSliceIpad_Middle_shine.png", {80, 116}, {160, 240}, Png,
     paintWheelPointer, 1},
    {"bad_popup.png", "bad_popup_ipad.png", {260, 300}, {520, 600}, Png, paintWheelPopup, 0},
    {"good_popup.png", "good_popup_ipad.png", {280, 300}, {570, 600}, Png, paintWheelPopup, 1},
    {"num_1.png", "num_1_ipad.png", {30, 44}, {60, 88}, Png, paintWheelFigure, 0, "1"},
    {"num_2.png", "num_2_ipad.png", {30, 44}, {60, 88}, Png, paintWheelFigure, 0, "2"},
    {"num_3.png", "num_3_ipad.png", {30, 44}, {60, 88}, Png, paintWheelFigure, 0, "3"},
    {"num_4.png", "num_4_ipad.png", {30, 44}, {60, 88}, Png, paintWheelFigure, 0, "4"},
    {"num_5.png", "num_5_ipad.png", {30, 44}, {60, 88}, Png, paintWheelFigure, 0, "5"},
    {"num_6.png", "num_6_ipad.png", {30, 44}, {60, 88}, Png, paintWheelFigure, 0, "6"},
    {"num_7.png", "num_7_ipad.png", {30, 44}, {60, 88}, Png, paintWheelFigure, 0, "7"},
    {"num_8.png", "num_8_ipad.png", {30, 44}, {60, 88}, Png, paintWheelFigure, 0, "8"},
    {"tuftin_plus.png", "tuftin_plus_ipad.png", {34, 44}, {68, 88}, Png, paintWheelFigure, 0, "+"},
    // the offline house-ad banners, one per device and scale, in each language's folder
    // clang-format off
#define RESGEN_HOUSE_BANNER(language, caption)                                                                   \
    {language ".lproj/tuftin-offline-320x50.jpg", "", {320, 50}, {}, Jpeg, paintHouseBanner, 0, caption, kExact}, \
    {language ".lproj/tuftin-offline-640x100.jpg", "", {640, 100}, {}, Jpeg, paintHouseBanner, 0, caption, kExact}, \
    {language ".lproj/tuftin-offline-728x90.jpg", "", {728, 90}, {}, Jpeg, paintHouseBanner, 0, caption, kExact}, \
    {language ".lproj/tuftin-offline-1456x180.jpg", "", {1456, 180}, {}, Jpeg, paintHouseBanner, 0, caption, kExact}
    RESGEN_HOUSE_BANNER("en", "Brush with Tuftin!\nTap to start the toothbrush timer"),
    RESGEN_HOUSE_BANNER("de", "Z\u00e4hneputzen mit Tuftin!\nTippe, um die Zahnputz-Uhr zu starten"),
#undef RESGEN_HOUSE_BANNER
    // clang-format on
    // rate dialog: five stars fit the panel (300 points, 600 on tablets)
#define RESGEN_RATE(name) "QZResources.bundle/rateapp/" name ".png", "QZResources.bundle/rateapp/" name "_ipad.png"
    {RESGEN_RATE("rateBg"), {300, 300}, {600, 600}, Png, paintPanel, 1},
    {RESGEN_RATE("yellowBtn"), {120, 44}, {240, 88}, Png, paintButton, 2},
    {RESGEN_RATE("btn"), {120, 44}, {240, 88}, Png, paintButton, 3},
    {RESGEN_RATE("textField"), {225, 100}, {450, 200}, Png, paintPanel, 4},
    {RESGEN_RATE("emptyStar"), {56, 56}, {112, 112}, Png, paintRateStar, 0},
    {RESGEN_RATE("fullStar"), {56, 56}, {112, 112}, Png, paintRateStar, 1},
    {RESGEN_RATE("emptyStar_happy"), {56, 56}, {112, 112}, Png, paintRateStar, 2},
    {RESGEN_RATE("fullStar_happy"), {56, 56}, {112, 112}, Png, paintRateStar, 3},
    {RESGEN_RATE("emptyStar_sad"), {56, 56}, {112, 112}, Png, paintRateStar, 4},
    {RESGEN_RATE("fullStar_sad"), {56, 56}, {112, 112}, Png, paintRateStar, 5},
    {RESGEN_RATE("emptyStar_neutral"), {56, 56}, {112, 112}, Png, paintRateStar, 6},
    {RESGEN_RATE("fullStar_neutral"), {56, 56}, {112, 112}, Png, paintRateStar, 7},
#undef RESGEN_RATE
    // the update banner's own folder: the title takes the upper half, so the background is tall enough
    // for the button to stand below it (5 + 90 / 2 <= 90 - 40; 10 + 180 / 2 <= 180 - 80)
    {"QZResources.bundle/updateBanner/updatebanner_bg.png", "QZResources.bundle/updateBanner/updatebanner_bg_ipad.png",
     {320, 90}, {768, 180}, Png, paintPanel, 2},
    {"QZResources.bundle/updateBanner/updatebanner_button.png", "QZResources.bundle/updateBanner/updatebanner_button_ipad.png",
     {100, 40}, {200, 80}, Png, paintButton, 0},
    {"QZResources.bundle/updateBanner/updatebanner_arrow.png", "QZResources.bundle/updateBanner/updatebanner_arrow_ipad.png",
     {20, 20}, {40, 40}, Png, paintBadge, kSymbolArrow},
    {"QZAds.bundle/ad_label.png", "QZAds.bundle/ad_label_ipad.png", {24, 13}, {36, 19}, Png, paintBadge, kSymbolText,
     "Ad"},
};

} // namespace

// Gives read access to the rows in their written order. The span doesn't own them; it looks at an
// array with static storage, so it stays valid for the whole run and may be kept. The param column
// has no common meaning, since each painter reads it in its own way. Some rows pack two values
// into it: the care buttons use type * 10 + state, so hairdryer_ON.png (type 1, state 4) carries
// 14, and puzzle2_7.png carries 27. The paper pictures count through their sets of ten, so
// ToiletPaper_03_2.jpg has (2 - 1) * 10 + (3 - 1) = 12.
std::span<const ImageSpec> imageTable()
{
    // The span takes its length from the array's type, so a row can be added or removed without a
    // count to update. The array itself is in the unnamed namespace, which makes this the way for
    // other source files to reach the whole table. The pointers that imageFiles stores refer to
    // these same elements, so a file entry can be matched to its row by address.
    return kImages;
}

std::string retinaName(std::string_view name)
{
    size_t dot = name.rfind('.');
    // The position of the dot is also the number of characters before it, so it serves directly as
    // the length. For "badge.png" the dot is at 5 and this copies the five letters of "badge",
    // along with any folder path that comes before them.
    std::string out(name.substr(0, dot));
    out += "@2x";
    // This part starts at the dot itself and not after it, so the extension comes with its
    // separator and none has to be added: ".png" for "badge.png".
    out += name.substr(dot);
    return out;
}

std::vector<ImageFile> imageFiles(bool phone, bool tablet)
{
    // The entries hold pointers into the constant table and not into this vector, so those
    // pointers stay good when the vector grows and moves its contents, and also after it is
    // returned.
    std::vector<ImageFile> files;
    // Turns a length in points into whole pixels. The cast cuts off the fraction, so adding 0.5
    // first rounds to the nearest pixel, with halves going up: 13 at scale 2 gives 26.5 and then
    // 26, while a length of 20.25 at scale 2 would give 41.0 and then 41. This holds for lengths
    // of zero or more, which is what the table contains; for negative values the cut towards zero
    // would round differently.
    auto px = [](double v, double scale) { return static_cast<int>(v * scale + 0.5); };
    // The loop variable must stay a reference. Its address goes into every entry made below, and
    // the address of a per-row copy would be left dangling as soon as the loop moved on to the
    // next row.
    for (const ImageSpec& spec : kImages) {
        // An exact row names a picture whose pixel size is final, and this has two effects below.
        // It gets no @2x copy, and if it has no tablet name its phone file is also used for
        // tablets. The bit is masked out and not compared with the whole value, so a row may carry
        // other flags beside it. The tap target flag makes no difference to which files are listed
        // or to their sizes.
        bool exact = (spec.flags & kExact) != 0;
        // Plain exact images serve both families.
        if (!spec.phoneName.empty() && (phone || (exact && spec.tabletName.empty() && tablet))) {
            // Three rows show who gets here when only tablets are wanted. ToiletPaper_01_1.jpg
            // does, as it is exact and has no tablet name. mic_instruction_1_en_iphone.png
            // doesn't, because it is exact but has a tablet picture of its own.
            // small_status_bg.png doesn't, because it isn't exact, so a tablet-only run has no
            // file from that row. With both families wanted, a shared picture is still added just
            // once. It is marked Device::Phone even when it is there for tablets, so that mark
            // tells which columns of the row the size came from, not who uses the file.
            files.push_back({std::string(spec.phoneName), px(spec.phone.w, 1), px(spec.phone.h, 1), &spec,
                             Device::Phone, 1});
            // The double copy has its own name, twice the pixels and scale 2, but points to the
            // same row, so both sizes come from one painter with the same arguments. Exact rows
            // are left out because their size is already the final one: extractfigure1_tuftin.png
            // stays at 440 x 520 and gets no 880 x 1040 partner.
            if (!exact)
                files.push_back({retinaName(spec.phoneName), px(spec.phone.w, 2), px(spec.phone.h, 2), &spec,
                                 Device::Phone, 2});
        }
        // This is a separate test and not an else, because one row can supply both families. The
        // tablet size is read from its own column and not worked out from the phone size, as the
        // two often have different proportions: top_bar.png is 320 x 52, but its tablet picture is
        // 768 x 110 and not 640 x 104. Tablet pictures come at scale 1 only, with no @2x copy,
        // whether the row is exact or not. A row with an empty phone name, such as the one for
        // top_bar_close_iPad.png, gives this single entry.
        if (!spec.tabletName.empty() && tablet)
            files.push_back({std::string(spec.tabletName), px(spec.tablet.w, 1), px(spec.tablet.h, 1), &spec,
                             Device::Tablet, 1});
    }
    return files;
}

} // namespace resgen
