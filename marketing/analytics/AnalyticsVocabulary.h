/*
 * Gives senders compile-time names, with one namespace for events and one for parameter keys, so a
 * mistyped constant fails to build while a mistyped literal would be logged as a different name.
 * The constants are inline constexpr char arrays, so a header included in many files still defines
 * each one once, and they convert to the std::string that QZAnalitics::event takes. The strings,
 * not the identifiers, are what gets logged, so a changed string is logged as another event or
 * key.
 */
#pragma once

// The analytics vocabulary of the whole app: every event name and parameter key that is logged
// through QZAnalitics or straight on the analytics client. Senders use these constants so a name
// is spelt once. Values are strings, except "price" of kInAppPurchase2for1Started and the
// one-time events' "seqID", which are numbers.

namespace analytics_event {

// Through the facade.
inline constexpr char kAppLaunched[] = "AppLaunched";
inline constexpr char kGridShow[] = "GridShow";
inline constexpr char kGridIconClicked[] = "GridIconClicked";
inline constexpr char kGridPageShown[] = "GridPageShown";
// This string is also the beginning of GridTellAFriendEmailSent, as SubscribeToNewsletter is of
// SubscribeToNewsletterMailSent and PuzzleGame of PuzzleGameSession. Compare whole names, since a
// prefix match would mix them.
inline constexpr char kGridTellAFriend[] = "GridTellAFriend";
inline constexpr char kGridTellAFriendEmailSent[] = "GridTellAFriendEmailSent";
inline constexpr char kGridClose[] = "GridClose";
inline constexpr char kPromoUrl[] = "PromoUrl";
inline constexpr char kNewsScreen[] = "NewsScreen";
// The two sms names start with a lower-case letter, unlike the other event names; that spelling is
// part of what is logged.
inline constexpr char kSmsOpened[] = "smsOpened";
inline constexpr char kSmsSend[] = "smsSend";
inline constexpr char kRewardStats[] = "RewardStats";
inline constexpr char kSubscribeToNewsletter[] = "SubscribeToNewsletter";
// Logged with kQuestionNum, whose value is the ask suffix: a string, although the key sounds like
// a number.
inline constexpr char kSubscribeToNewsletterMailSent[] = "SubscribeToNewsletterMailSent";
inline constexpr char kPushNotifications2[] = "PushNotifications2";
inline constexpr char kRate2RatingScr[] = "Rate2RatingScr";
inline constexpr char kRate2StoreScr[] = "Rate2StoreScr";
inline constexpr char kRate2CommentScr[] = "Rate2CommentScr";
inline constexpr char kVideoRecording[] = "VideoRecording";
inline constexpr char kUpgradeStarted[] = "UpgradeStarted";
inline constexpr char kUpgradeCompleted[] = "UpgradeCompleted";
inline constexpr char kAdsRemoved[] = "AdsRemoved";
inline constexpr char kInAppPurchase2for1Started[] = "InAppPurchase2for1Started";
inline constexpr char kInAppPurchase2for1Completed[] = "InAppPurchase2for1Completed";
inline constexpr char kAppCircleInstallApp[] = "AppCircleInstallApp";
inline constexpr char kInAppPurchaseStarted[] = "InAppPurchaseStarted";
inline constexpr char kInAppPurchaseCompleted[] = "InAppPurchaseCompleted";
inline constexpr char kVideoGalleryFlags[] = "VideoGalleryFlags";
inline constexpr char kToiletGame[] = "ToiletGame";
inline constexpr char kWheelOfFortune[] = "WheelOfFortune";
inline constexpr char kDailyReminderSet[] = "DailyReminderSet";
inline constexpr char kDailyReminderRewarded[] = "DailyReminderRewarded";
inline constexpr char kAboutScreen[] = "AboutScreen";
inline constexpr char kToothbrushTimer[] = "ToothbrushTimer";
inline constexpr char kShareMenuClicked[] = "ShareMenuClicked";
inline constexpr char kShareMenuCompleted[] = "ShareMenuCompleted";
inline constexpr char kPuzzleShared[] = "PuzzleShared";
inline constexpr char kPuzzleTileCompleted[] = "PuzzleTileCompleted";
inline constexpr char kFacebookLike[] = "FacebookLike";
inline constexpr char kInContextAdRequest[] = "InContextAdRequest";
inline constexpr char kUITouches[] = "UITouches";

// Straight on the analytics client.
inline constexpr char kChildMode[] = "ChildMode";
inline constexpr char kInAppFirstTime[] = "InAppFirstTime";
inline constexpr char kVideoGallery[] = "VideoGallery"; // a timed event
inline constexpr char kPuzzleGameSession[] = "PuzzleGameSession";
inline constexpr char kPuzzleGame[] = "PuzzleGame";
inline constexpr char kUnlockPuzzle[] = "UnlockPuzzle";

} // namespace analytics_event

namespace analytics_param {

inline constexpr char kLaunchedVia[] = "launchedVia";
// The same identifier exists in analytics_event, where its string starts with a capital C. The
// namespace decides which one is sent, and with both namespaces pulled into one scope the bare
// name is ambiguous.
inline constexpr char kChildMode[] = "childMode";
inline constexpr char kAppName[] = "appName";
// Written like an event name, but it is a parameter key and belongs in the dictionary.
inline constexpr char kGridGiftAnApp[] = "GridGiftAnApp";
inline constexpr char kGroup[] = "group";
inline constexpr char kAccepted[] = "accepted";
inline constexpr char kUrl[] = "url";
inline constexpr char kSelected[] = "selected";
inline constexpr char kSource[] = "source";
inline constexpr char kReward[] = "reward";
inline constexpr char kSubscribeMenu[] = "subscribeMenu";
inline constexpr char kQuestionNum[] = "questionNum";
inline constexpr char kSubscribed[] = "subscribed";
inline constexpr char kAction[] = "action";
inline constexpr char kRating[] = "rating";
inline constexpr char kDuration[] = "duration";
inline constexpr char kMethod[] = "method";
inline constexpr char kAppId[] = "appId";
inline constexpr char kRewardId[] = "rewardId";
inline constexpr char kPrice[] = "price"; // a number
inline constexpr char kPurchaseItem[] = "purchaseItem";
inline constexpr char kFlags[] = "flags";
inline constexpr char kChild[] = "child";
inline constexpr char kRegular[] = "regular";
inline constexpr char kDailyReward[] = "dailyReward";
inline constexpr char kPushReward[] = "pushReward";
inline constexpr char kHour[] = "hour";
// The value names what was clicked, as in AboutScreen with clicked set to website; there it is not
// a true or false flag.
inline constexpr char kClicked[] = "clicked";
inline constexpr char kTime[] = "time";
inline constexpr char kTile[] = "tile";
inline constexpr char kUserWillLike[] = "userWillLike";
inline constexpr char kTouches[] = "touches";
// logOneTimeEvent fills this with a 64-bit integer that starts at 0 and rises by one for each new
// name, so the third distinct event of a run carries 2.
inline constexpr char kSeqID[] = "seqID"; // a number
// The word is a C++ keyword, so it can appear only inside the string; the k prefix keeps the
// identifier legal.
inline constexpr char kSwitch[] = "switch";
inline constexpr char kFirstStart[] = "firstStart";
inline constexpr char kPurchaseOpen[] = "purchaseOpen";
inline constexpr char kTimeBeforeFirstPurchase1[] = "timeBeforeFirstPurchase1";
inline constexpr char kViews[] = "views";
inline constexpr char kTimeLog2[] = "timeLog2";
inline constexpr char kPiecesCompleted[] = "piecesCompleted";
inline constexpr char kToothpastes[] = "toothpastes";
inline constexpr char kWhere[] = "where";

} // namespace analytics_param
