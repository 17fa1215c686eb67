#pragma once

// Names the marketing library shares with the rest of the app: notifications and user-defaults keys.

// Posted (no object) at the end of every grid load cycle, and at start-up when no fetch starts.
inline constexpr char kQZGridHasBeenLoadedNotification[] = "QZGridHasBeenLoaded";

// User-defaults keys.
// The launch count (integer).
inline constexpr char kDefaultsSessionCount[] = "qzer_sct";
// The last pop-up of any kind, seconds since 2001 (double).
inline constexpr char kDefaultsPopUpTime[] = "popupTime";
