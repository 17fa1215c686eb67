/*
 * Checks the pictures of the built bundle against fixed tables of names and sizes. Most tests read
 * only the image header through headerOf, which reports a missing file and lets the test carry on
 * with a default header; the mask and digit strip tests decode the PNG and look at single pixels.
 * The tests share no state and read the bundle without changing it, so they can run in any order
 * once the bundle is built.
 */
#include "BundleFixture.h"

#include <cmath>

namespace resgen::testing {
namespace {

// The image names the screens load, transcribed from what each screen asks for: the phone name
// (written at 1x and "@2x") and the tablet name, or "" where a family has none.
struct Named {
    // Both names include the extension and are relative to the bundle folder. Neither is a null
    // pointer: an absent variant is "", because the test reads the first character without a null
    // check.
    const char* phone;
    const char* tablet;
};
// Tablet names are spelt out in full because they follow no single rule: pb-mask.png pairs with
// pb-maskIpad.png, facebook40.png with facebook50.png, and about_info_footer.png with
// about_footer_ipad.png. A new row needs a phone file at both scales, or "" in that column.
const Named kNames[] = {
    {"buybtn_background.png", "buybtn_background_ipad.png"},
    {"pb-layer1.png", "pb-layer1Ipad.png"},
    {"pb-layer2.png", "pb-layer2Ipad.png"},
    {"pb-mask.png", "pb-maskIpad.png"},
    {"addons-pb-layer1-list.png", ""},
    {"addons-pb-layer2-list.png", ""},
    {"addons-pb-mask.png", "addons-pb-mask_iPad.png"},
    {"addons-pb-layer1-detail.png", "addons-pb-layer1-detail_iPad.png"},
    {"addons-pb-layer2-detail.png", "addons-pb-layer2-detail_iPad.png"},
    {"pb-layer1-dravet.png", "pb-layer1-dravet_iPad.png"},
    {"pb-layer2-dravet.png", "pb-layer2-dravet_iPad.png"},
    {"percents-forRaising.png", "percents-forRaisingIpad.png"},
    {"niceButton.png", "niceButtonIpad.png"},
    {"niceButtonResizable.png", "niceButtonResizableIpad.png"},
    {"select_ON.png", "select_ON_iPad.png"},
    {"select_OFF.png", "select_OFF_iPad.png"},
    {"item_ON.png", "item_ON_iPad.png"},
    {"item_OFF.png", "item_OFF_iPad.png"},
    {"small_status_bg.png", ""},
    {"childlock_bubble.png", "childlock_bubble_ipad.png"},
    {"coin_balance.png", "coin_balance_ipad.png"},
    {"purchase_status_unit.png", "purchase_status_unit_ipad.png"},
    {"status_left.png", "status_left_ipad.png"},
    {"Icon-Small-50.png", ""},
    {"updatebanner_bg.png", "updatebanner_bg_ipad.png"},
    {"updatebanner_button.png", "updatebanner_button_ipad.png"},
    {"updatebanner_arrow.png", "updatebanner_arrow_ipad.png"},
    {"about_bg.png", "about_bg_ipad.png"},
    {"about_close_button.png", "about_close_button_ipad.png"},
    {"about_small_button.png", "about_small_button_ipad.png"},
    {"about_arrow.png", "about_arrow_ipad.png"},
    {"about_toys.png", "about_toys_ipad.png"},
    {"about_website.png", "about_website_ipad.png"},
    {"about_htp.png", "about_htp_ipad.png"},
    {"about_header.png", "about_header_ipad.png"},
    {"about_info_background.png", "about_info_background_ipad.png"},
    {"about_settings_background.png", "about_settings_background_ipad.png"},
    {"about_info_footer.png", "about_footer_ipad.png"},
    {"facebook40.png", "facebook50.png"},
    {"twitter40.png", "twitter50.png"},
    {"mail40.png", "mail50.png"},
    {"facebookT25.png", "facebookT25Ipad.png"},
    {"twitterT25.png", "twitterT25Ipad.png"},
    {"QZResources.bundle/images/close.png", "ButtonCloseIpad.png"},
    {"", "QZResources.bundle/images/ipad-close.png"},
    // the rate dialog and the update banner's own folder
    {"QZResources.bundle/rateapp/rateBg.png", "QZResources.bundle/rateapp/rateBg_ipad.png"},
    {"QZResources.bundle/rateapp/yellowBtn.png", "QZResources.bundle/rateapp/yellowBtn_ipad.png"},
    {"QZResources.bundle/rateapp/btn.png", "QZResources.bundle/rateapp/btn_ipad.png"},
    {"QZResources.bundle/rateapp/textField.png", "QZResources.bundle/rateapp/textField_ipad.png"},
    {"QZResources.bundle/rateapp/fullStar.png", "QZResources.bundle/rateapp/fullStar_ipad.png"},
    {"QZResources.bundle/rateapp/emptyStar.png", "QZResources.bundle/rateapp/emptyStar_ipad.png"},
    {"QZResources.bundle/rateapp/fullStar_happy.png", "QZResources.bundle/rateapp/fullStar_happy_ipad.png"},
    {"QZResources.bundle/rateapp/emptyStar_happy.png", "QZResources.bundle/rateapp/emptyStar_happy_ipad.png"},
    {"QZResources.bundle/rateapp/fullStar_sad.png", "QZResources.bundle/rateapp/fullStar_sad_ipad.png"},
    {"QZResources.bundle/rateapp/emptyStar_sad.png", "QZResources.bundle/rateapp/emptyStar_sad_ipad.png"},
    {"QZResources.bundle/rateapp/fullStar_neutral.png", "QZResources.bundle/rateapp/fullStar_neutral_ipad.png"},
    {"QZResources.bundle/rateapp/emptyStar_neutral.png", "QZResources.bundle/rateapp/emptyStar_neutral_ipad.png"},
    {"QZResources.bundle/updateBanner/updatebanner_bg.png", "QZResources.bundle/updateBanner/updatebanner_bg_ipad.png"},
    {"QZResources.bundle/updateBanner/updatebanner_button.png",
     "QZResources.bundle/updateBanner/updatebanner_button_ipad.png"},
    {"QZResources.bundle/updateBanner/updatebanner_arrow.png",
     "QZResources.bundle/updateBanner/updatebanner_arrow_ipad.png"},
    {"upgradeBackground.png", "upgradeBackgroundIpad.png"},
    {"upgradeBackground-568h.png", ""},
    {"noAd-surface.png", "noAd-surfaceiPad.png"},
    {"share_content_background.png", "share_content_background_ipad.png"},
    {"share_content_background_568h.png", ""},
    {"share_content_shade_portrait.png", "share_content_shade_ipad.png"},
    {"share_button.png", "share_button_ipad.png"},
    {"share_button_photos_icon.png", "share_button_photos_icon_ipad.png"},
    {"share_button_mail_icon.png", "share_button_mail_icon_ipad.png"},
    {"share_button_facebook_icon.png", "share_button_facebook_icon_ipad.png"},
    {"share_button_twitter_icon.png", "share_button_twitter_icon_ipad.png"},
    {"share_button_youtube_icon.png", "share_button_youtube_icon_ipad.png"},
    {"share_button_renren_icon.png", "share_button_renren_icon_ipad.png"},
    {"share_button_weibo_icon.png", "share_button_weibo_icon_ipad.png"},
    {"share_button_play_icon.png", "share_button_play_icon_ipad.png"},
    {"share_progress_facebook_logo.png", "share_progress_facebook_logo_ipad.png"},
    {"share_progress_youtube_logo.png", "share_progress_youtube_logo_ipad.png"},
    {"share_progress_photos_logo.png", "share_progress_photos_logo_ipad.png"},
    {"share_progress_mail_logo.png", "share_progress_mail_logo_ipad.png"},
    {"share_progress_twitter_logo.png", "share_progress_twitter_logo_ipad.png"},
    {"share_progress_renren_logo.png", "share_progress_renren_logo_ipad.png"},
    {"share_textfield_background.png", "share_textfield_background_ipad.png"},
    {"share_textview_background.png", "share_textview_background_ipad.png"},
    {"info.png", "info_ipad.png"},
    {"RecButton0.png", "RecButton0-120.png"},
    {"RecButton1.png", "RecButton1-120.png"},
    {"RecButton2.png", "RecButton2-120.png"},
    {"RecButton3.png", "RecButton3-120.png"},
    {"record_tray.png", "record_tray_ipad.png"},
    {"video.png", "video_ipad.png"},
    {"mic_popup.png", ""},
    {"mic_popup_button.png", ""},
    {"mic_character_icon.png", ""},
    {"mic_popup_cross.png", ""},
    {"toothbrush_0.png", "toothbrush_0_ipad.png"},
    {"toothbrush_ON.png", "toothbrush_ON_ipad.png"},
    {"toothbrush_3.png", "toothbrush_3_ipad.png"},
    {"hairdryer_0.png", "hairdryer_0_ipad.png"},
    {"hairdryer_ON.png", "hairdryer_ON_ipad.png"},
    {"hairdryer_1.png", "hairdryer_1_ipad.png"},
    {"shower_0.png", "shower_0_ipad.png"},
    {"shower_ON.png", "shower_ON_ipad.png"},
    {"shower_2.png", "shower_2_ipad.png"},
    {"toiletpaper_0.png", "toiletpaper_0_ipad.png"},
    {"toiletpaper_ON.png", "toiletpaper_ON_ipad.png"},
    {"toiletpaper_3.png", "toiletpaper_3_ipad.png"},
    {"tpb_layer1.png", "tpb_layer1_ipad.png"},
    {"tpb_layer2.png", "tpb_layer2_ipad.png"},
    {"tpb_B_layer2.png", "tpb_B_layer2_ipad.png"},
    {"tpb_C_layer2.png", "tpb_C_layer2_ipad.png"},
    {"tpb_layer_mask.png", "tpb_layer_mask_ipad.png"},
    {"tpb_red_line.png", "tpb_red_line_ipad.png"},
    {"tpb_red_line_B.png", "tpb_red_line_B_ipad.png"},
    {"tpb_red_line_C.png", "tpb_red_line_C_ipad.png"},
    {"top_darkness.png", "top_darkness_ipad.png"},
    {"bottom_darkness.png", "bottom_darkness_ipad.png"},
    {"title_bg.png", "title_bg_ipad.png"},
    {"meter_bg.png", "meter_bg_ipad.png"},
    {"meter_progress.png", "meter_progress_ipad.png"},
    {"meter_seconds_spinner.png", "meter_seconds_spinner_ipad.png"},
    {"general_popup.png", "general_popup_ipad.png"},
    {"toothpaste_icon.png", "toothpaste_icon_ipad.png"},
    {"childmode_instructions_bg.jpg", "childmode_instructions_bg_ipad.jpg"},
    {"childmode_instructions_Parlane.png", "childmode_instructions_Parlane_ipad.png"},
    {"childmode_instructions_toothpaste.png", "childmode_instructions_toothpaste_ipad.png"},
    {"toothpaste_buy.png", "toothpaste_buy_ipad.png"},
    {"stopwatch.png", "stopwatch_ipad.png"},
    {"videoAd.png", "videoAd_ipad.png"},
    {"puzzle_background.jpg", "puzzle_background_ipad.jpg"},
    {"puzzle_background-568h.jpg", ""},
};

// A missing file records a failure but does not end the test, so one run lists all the missing
// names. A file whose header cannot be read gives a default header without a message here; the
// caller's size check has to show it.
ImageCodec::Header headerOf(const std::string& name)
{
    auto bytes = readFile(bundleDir() + "/" + name);
    if (!bytes) {
        ADD_FAILURE() << "missing " << name;
        return {};
    }
    return ImageCodec::readHeader(*bytes).value_or(ImageCodec::Header{});
}

TEST(Images, EveryNameExistsInEachVariantAndRetinaIsTwiceTheSize)
{
    for (const Named& n : kNames) {
        // The first character of "" is its terminator, so a row without a phone name skips this
        // block.
        if (*n.phone) {
            SCOPED_TRACE(n.phone);
            auto one = headerOf(n.phone);
            // The "@2x" file is not listed in the table; its name is derived from the phone name,
            // and headerOf reports it if it is absent.
            auto two = headerOf(retinaName(n.phone));
            // Needed besides the comparison below, since a width of 0 is also twice 0.
            EXPECT_GT(one.width, 0);
            // Exact doubling, without rounding: a picture 25 wide at 1x must be 50 wide at 2x, and
            // 49 or 51 fails.
            EXPECT_EQ(two.width, 2 * one.width);
            EXPECT_EQ(two.height, 2 * one.height);
        }
        if (*n.tablet) {
            SCOPED_TRACE(n.tablet);
            // Tablet pictures are checked at one scale only, with no "@2x" partner and no fixed
            // ratio to the phone picture.
            EXPECT_GT(headerOf(n.tablet).width, 0);
        }
    }
    // These stand outside the table because each is checked under one exact name, with no "@2x"
    // file expected by this test.
    for (const char* exact : {"extractbackground_tuftin.jpg", "extractfigure1_tuftin.png", "extractfigure2_tuftin.png",
                              "mic_instruction_1_en_iphone.png", "mic_instruction_mirrow_4_en_ipad.png"})
        EXPECT_GT(headerOf(exact).width, 0) << exact;
}

// Holds sizes in pixels that are fixed one by one, then relations between pictures that have to
// change together. Resizing one picture of such a group means resizing the others too.
TEST(Images, PlannedSizesOfTheScreensHold)
{
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"info.png", 40, 40},           {"info_ipad.png", 80, 80},
        {"RecButton1.png", 60, 60},     {"RecButton1-120.png", 120, 120},
        {"video.png", 40, 40},          {"video_ipad.png", 80, 80},
        {"mic_character_icon.png", 88, 88},
        {"childmode_instructions_bg.jpg", 205, 268},
        {"childmode_instructions_bg_ipad.jpg", 433, 565},
        {"percents-forRaising@2x.png", 42, 1500},
        {"percents-forRaisingIpad.png", 42, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = headerOf(c.name);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
    }
    // Only the width of this picture is fixed, 60 on the phone and 120 on the tablet; its height
    // may change without failing here.
    EXPECT_EQ(headerOf("toothpaste_buy.png").width, 60);
    EXPECT_EQ(headerOf("toothpaste_buy_ipad.png").width, 120);
    // the record button's plate is as wide as the button
    EXPECT_EQ(headerOf("record_tray.png").width, 60);
    // Matches RecButton1-120.png, which the table above fixes at 120 wide, as the phone plate
    // matches the 60 of RecButton1.png.
    EXPECT_EQ(headerOf("record_tray_ipad.png").width, 120);
    // the start-up figures share one size
    auto one = headerOf("extractfigure1_tuftin.png"), two = headerOf("extractfigure2_tuftin.png");
    // Two missing files could compare equal here, but headerOf has by then recorded a failure for
    // each of them.
    EXPECT_EQ(one.width, two.width);
    EXPECT_EQ(one.height, two.height);
    // the progress bars: bar twice the mask's width, same height
    for (auto [bar, mask] : {std::pair{"pb-layer2.png", "pb-mask.png"}, std::pair{"pb-layer2Ipad.png", "pb-maskIpad.png"},
                             std::pair{"addons-pb-layer2-detail_iPad.png", "addons-pb-mask_iPad.png"}}) {
        // With a mask of width w the bar is 2w wide, so it can be shifted by anything from 0 to w
        // and still cover the whole mask.
        EXPECT_EQ(headerOf(bar).width, 2 * headerOf(mask).width) << bar;
        EXPECT_EQ(headerOf(bar).height, headerOf(mask).height) << bar;
    }
    // the gauge: background, fills and mask of one size
    for (const char* name : {"tpb_layer2.png", "tpb_B_layer2.png", "tpb_C_layer2.png", "tpb_layer_mask.png"}) {
        // Every picture is measured against tpb_layer1.png, which makes them all equal to one
        // another. Changing the size of the background therefore means changing the fills and the
        // mask as well.
        EXPECT_EQ(headerOf(name).width, headerOf("tpb_layer1.png").width) << name;
        EXPECT_EQ(headerOf(name).height, headerOf("tpb_layer1.png").height) << name;
    }
}

// Phone pictures are measured at 1x and need 40 pixels on their shorter side; tablet pictures need
// 80. The limits are minimums, so a larger picture passes.
TEST(Images, TapTargetsAreLargeEnough)
{
    for (const char* name : {"mic_popup_button.png", "about_close_button.png", "QZResources.bundle/images/close.png",
                             "stopwatch.png", "toothpaste_buy.png", "videoAd.png", "info.png", "RecButton0.png",
                             "video.png"}) {
        auto h = headerOf(name);
        // The smaller side decides: 60 by 40 passes, 60 by 39 does not, however wide the picture
        // is.
        EXPECT_GE(std::min(h.width, h.height), 40) << name;
    }
    for (const char* name : {"about_close_button_ipad.png", "ButtonCloseIpad.png",
                             "QZResources.bundle/images/ipad-close.png", "stopwatch_ipad.png",
                             "toothpaste_buy_ipad.png", "videoAd_ipad.png", "info_ipad.png", "RecButton0-120.png",
                             "video_ipad.png"}) {
        auto h = headerOf(name);
        // Twice the phone limit, in line with pairs such as info.png at 40 and info_ipad.png at
        // 80.
        EXPECT_GE(std::min(h.width, h.height), 80) << name;
    }
}

// The masks have one grey channel in which 0 lets the picture through and 255 hides it. A mask
// drawn the other way round would fail at both sampled points.
TEST(Images, MasksAreGreyAndShowWhereTheyAreBlack)
{
    for (const char* name : {"pb-mask.png", "pb-mask@2x.png", "pb-maskIpad.png", "addons-pb-mask.png",
                             "addons-pb-mask_iPad.png", "tpb_layer_mask.png", "tpb_layer_mask_ipad.png"}) {
        SCOPED_TRACE(name);
        auto pixels = ImageCodec::decodePng(*readFile(bundleDir() + "/" + name));
        // Ends the test if the PNG does not decode, since the lines below read through the result.
        ASSERT_TRUE(pixels);
        // The checks below read one byte per pixel. With more channels they would look at the
        // first one only and could pass on a picture that is not grey.
        ASSERT_EQ(pixels->channels, 1);
        // the middle shows (0), the outer corner hides (255)
        EXPECT_EQ(*pixels->at(pixels->width / 2, pixels->height / 2), 0);
        // Exactly 255 is asked for, so a corner that is only nearly white fails. Just the top left
        // corner is sampled.
        EXPECT_EQ(*pixels->at(0, 0), 255);
    }
    // the gauge's mask leaves the 9 pt (18 pt) margin hidden
    auto gauge = ImageCodec::decodePng(*readFile(bundleDir() + "/tpb_layer_mask.png"));
    // A margin of 9 covers rows 0 to 8, so row 8 is the last hidden one. Row 9, the first inside,
    // is left unchecked, and row 10 has to be fully open.
    EXPECT_EQ(*gauge->at(gauge->width / 2, 8), 255);
    EXPECT_EQ(*gauge->at(gauge->width / 2, 10), 0);
    auto tablet = ImageCodec::decodePng(*readFile(bundleDir() + "/tpb_layer_mask_ipad.png"));
    // The same check at double size: a margin of 18 covers rows 0 to 17, row 18 is left out, and
    // row 19 is open. Changing the margin means moving these row numbers too.
    EXPECT_EQ(*tablet->at(tablet->width / 2, 17), 255);
    EXPECT_EQ(*tablet->at(tablet->width / 2, 19), 0);
}

// A strip is one column of 15 rows of equal height, with each glyph starting at the top left of
// its row. Every pixel of a row is counted as inside or outside the glyph's box, so a glyph that
// is missing, too large or shifted into the gap shows up with its row number.
TEST(Images, DigitStripsPutEachGlyphInItsRow)
{
    struct Case {
        const char* name;
        // All in pixels of the named file. The pitch is the distance from one row's top to the
        // next and includes the empty gap below the glyph; wideWidth replaces glyphWidth in one
        // row.
        int pitch, glyphWidth, glyphHeight, wideWidth;
    };
    // The 1x strip has exactly half of each measure: 100 to 50, 36 to 18, 56 to 28 and 42 to 21.
    // All three therefore go through the same loop.
    for (const Case& c : {Case{"percents-forRaising@2x.png", 100, 36, 56, 42},
                          Case{"percents-forRaisingIpad.png", 100, 36, 56, 42},
                          Case{"percents-forRaising.png", 50, 18, 28, 21}}) {
        SCOPED_TRACE(c.name);
        auto pixels = ImageCodec::decodePng(*readFile(bundleDir() + "/" + c.name));
        ASSERT_TRUE(pixels);
        // 15 rows of 100 give 1500, and 15 of 50 give 750. Asserted before the loop, because the
        // loop reads rows up to that height.
        ASSERT_EQ(pixels->height, 15 * c.pitch);
        for (int row = 0; row < 15; ++row) {
            // Counted afresh for each row, so paint in one row cannot make up for an empty one
            // elsewhere.
            int inside = 0, outside = 0;
            // Row 11, counted from 0, holds the wide glyph. In the larger strips its 42 pixels are
            // the full width of the picture, so only the gap below it can count as outside.
            int width = row == 11 ? c.wideWidth : c.glyphWidth;
            for (int y = row * c.pitch; y < (row + 1) * c.pitch; ++y)
                for (int x = 0; x < pixels->width; ++x) {
                    // Index 3 is the alpha byte of a four-channel pixel. Values up to 64 count as
                    // unpainted, so a faint edge may reach past the box without failing.
                    bool painted = pixels->at(x, y)[3] > 64;
                    // For row 2 at a pitch of 100 and a height of 56, the box covers y 200 to 255;
                    // y 256 to 299 is the gap and has to stay empty.
                    bool inGlyph = y < row * c.pitch + c.glyphHeight && x < width;
                    (inGlyph ? inside : outside) += painted;
                }
            // Any painted pixel is enough. This shows that the row is not blank, not that the
            // right glyph is in it.
            EXPECT_GT(inside, 0) << "row " << row;
            // A single pixel outside the box fails the row, which keeps a neighbour's glyph from
            // showing when one row is cut out of the strip.
            EXPECT_EQ(outside, 0) << "row " << row;
        }
    }
}

} // namespace
} // namespace resgen::testing
