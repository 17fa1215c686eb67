#pragma once

// Names the store shares with the rest of the app: notifications, item ids and catalogue pack ids.

// Posted (no object) after the no-ads upgrade was recorded.
inline constexpr char kUpgradePurchasedChangeUINotification[] = "upgradePurchasedChangeUI";

// Posted by the purchase manager (QZPurchaseManager) on the default centre.
// Object: the products by id (platform::StoreProductDictionary).
inline constexpr char kQZPurchaseProductDataDoneNotification[] = "qzpurchaseproductdatadone";
// Object: the error (platform::ErrorObject).
inline constexpr char kQZPurchaseProductDataFailedNotification[] = "qzpurchaseproductdatafailed";
inline constexpr char kQZPurchaseIAPSuccessNotification[] = "qzpurchaseiapsuccess";
inline constexpr char kQZPurchaseIAPFailNotification[] = "qzpurchaseiapfail";
// User info: {"count": restored transactions}.
inline constexpr char kQZPurchaseRestoreDoneNotification[] = "qzpurchaserestoredone";
inline constexpr char kQZPurchaseRestoreFailedNotification[] = "qzpurchaserestorefailed";

// Item ids of a pack.
inline constexpr char kItemToothpaste[] = "toothpaste";
inline constexpr char kItemAllItems[] = "allItems";
inline constexpr char kItemUnlockAllPuzzles[] = "unlockAllPuzzles";
inline constexpr char kItemCoins[] = "coins";

// Catalogue pack ids.
inline constexpr char kPackDaily[] = "daily";
inline constexpr char kPackDailyReminder[] = "dailyReminder";
inline constexpr char kPackNewsletter[] = "newsletter";
inline constexpr char kPackPushRegister[] = "pushRegister";
inline constexpr char kPackFBLike[] = "fbLike";
inline constexpr char kPackPush[] = "push";
inline constexpr char kPackFirstInstall[] = "firstInstallPack";
inline constexpr char kPackFBInvite[] = "fbInvite";
inline constexpr char kPackFreeToothpaste[] = "freetoothpastepack";

// Analytics reward names.
inline constexpr char kRewardNotification[] = "notification";
inline constexpr char kRewardTwoForOne[] = "2for1";
