#pragma once

// Names the character subsystem shares with the rest of the app.

// Posted after the wallet changed; the object is the new balance (a number).
inline constexpr char kBalanceChangedNotification[] = "balanceChanged";
// Posted after a pack was credited or taken back; the object is the pack.
inline constexpr char kDidPurchasePackNotification[] = "didPurchasePack";

// The status archive: Documents/"characterStatus.plist", root object under "characterStatus".
inline constexpr char kCharacterStatusFileName[] = "characterStatus.plist";
inline constexpr char kCharacterStatusRootKey[] = "characterStatus";
