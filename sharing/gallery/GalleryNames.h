#pragma once

// The video gallery's notification names, files and fixed texts, as the rest of the system and
// the maker's server know them.

namespace gallery {

// Default notification centre, main thread.
inline constexpr char kMediaThumbedNotification[] = "mediaThumbed";             // object: the MediaInfo
inline constexpr char kMediaThumbedDownNotification[] = "mediaThumbedDown";     // "videoId"
inline constexpr char kMediaFlaggedNotification[] = "mediaFlaggedAdInapropriate"; // "videoId"
inline constexpr char kMediaUnaccessibleNotification[] = "mediaUnaccesible";    // "videoId"
inline constexpr char kItemViewedNotification[] = "itemViewed";
inline constexpr char kVideoIdKey[] = "videoId";

// Documents/"myMediaList.plist", root "kMediaList".
inline constexpr char kMyMediaListFileName[] = "myMediaList.plist";
inline constexpr char kMyMediaListRootKey[] = "kMediaList";
// Caches/"YoutubeThumbPreview".
inline constexpr char kThumbnailFolderName[] = "YoutubeThumbPreview";
inline constexpr unsigned long long kThumbnailCacheLimit = 10'485'760;

// The vote report.
inline constexpr char kReportEventPath[] = "rest/parlane/v1/video/report-event";
inline constexpr char kReportService[] = "YouTube";
inline constexpr char kReportSalt[] = "k3m9qzv27xw";
inline constexpr double kReportTimeout = 60;

} // namespace gallery
