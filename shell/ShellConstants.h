#pragma once

// Names the shell shares with the rest of the app: notifications and user-defaults keys.

// Posted by a settings item after its new value is stored; the object is the item.
inline constexpr char kQZSettingChangedNotification[] = "qzsettingchanged";

// Settings keys: the user-defaults keys of the settings items.
inline constexpr char kSettingDailyReminderEnabled[] = "local_reminder_e";
inline constexpr char kSettingDailyReminderTime[] = "local_reminder";
inline constexpr char kSettingToothbrushTimer[] = "toothbrush_timer";
inline constexpr char kSettingLongerListen[] = "longer_silence_listen";
inline constexpr char kSettingUserRecordedVideos[] = "user_recorded_videos";
inline constexpr char kSettingGlendorToys[] = "glendor_toys";
inline constexpr char kSettingChildMode[] = "child_mode";
inline constexpr char kSettingClearLoginData[] = "clear_login_data";
inline constexpr char kSettingViolenceEnabled[] = "violence_enabled";
inline constexpr char kSettingDevelGae[] = "devel_gae";
inline constexpr char kSettingBuildInfo[] = "build_info";
inline constexpr char kSettingSendDevelLogs[] = "send_devel_logs";
inline constexpr char kSettingClickableButton[] = "clickable_button";

// Posted by the application delegate (no object) after the first grid load of a run, and after
// every grid load.
inline constexpr char kUpdateAppProviderOffersNotification[] = "qzn_updateAppProviderOffers";
inline constexpr char kGridHasBeenLoadedNotification[] = "qzn_gridHasBeenLoaded";

// User-defaults keys of the application delegate.
// The time of the last full-screen ad, seconds since 2001 (double).
inline constexpr char kDefaultsFullScreenAdTime[] = "fsats";
// A like of the maker's page waits for its reward (Boolean).
inline constexpr char kDefaultsFBLikePending[] = "fblp";

// The settings record: Documents/"appSettings.plist", the record under "settingsKey".
inline constexpr char kSettingsFileName[] = "appSettings.plist";
inline constexpr char kSettingsRootKey[] = "settingsKey";
